/*
 * Turns the node stream of an XmlReader into OMM records. readXmlRecords opens a reader on the
 * line source and drives OmmRecords::read, which sends each start tag, end tag and text node to
 * its handler until the document ends. start counts element depth, begins a record at an <omm>
 * standing at depth 1 or 2, and marks which open elements hold fields; a column-named or theory
 * element directly inside such an element opens a field. Its text gathers in m_text until its end
 * tag, when finishField trims it into the KeyedRecord or the theory, and the <omm>'s end tag hands
 * the record to take, or to otherTheory when its theory has no TLE form.
 */
#include "xml_records.h"

#include "errors.h"
#include "named_columns.h"
#include "xml_reader.h"

#include <array>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace varnholt {

namespace {

    // The theory element is matched like a column but kept out of the KeyedRecord: it only decides
    // where the record goes.
    constexpr std::string_view theoryName = "MEAN_ELEMENT_THEORY";

    bool isBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // Removes XML blanks from both ends, so " SGP4\n" gives "SGP4" and an all-blank text gives an
    // empty one.
    std::string_view trimmed(std::string_view text) noexcept
    {
        while (!text.empty() && isBlank(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && isBlank(text.back()))
            text.remove_suffix(1);
        return text;
    }

    // The elements whose children are a record's fields.
    bool holdsFields(std::string_view name) noexcept
    {
        // Only these parents make their children fields; a column-named element anywhere else in a
        // record is passed over.
        return name == "metadata" || name == "meanElements" || name == "tleParameters";
    }

    // The XML reader's nodes, turned into records. Depth 1 is the root's
    // content; a record's <omm> stands at depth 1 (a lone one) or 2 (in an <ndm>).
    class OmmRecords {
    public:
        // Only references are kept, so the reader and both callbacks must outlive this object.
        OmmRecords(XmlReader &xml, const TakeRecord &take, const OtherTheory &otherTheory)
            : m_xml(xml)
            , m_take(take)
            , m_otherTheory(otherTheory)
        {
        }

        // Returns the number of <omm> records begun once the reader reports the end; errors from
        // next() pass straight through.
        int read()
        {
            for (;;) {
                switch (m_xml.next()) {
                case XmlReader::Node::elementStart:
                    start();
                    break;
                case XmlReader::Node::elementEnd:
                    end();
                    break;
                case XmlReader::Node::text:
                    // Text outside an open field (blanks between tags, data of elements that are
                    // not fields) is dropped.
                    if (m_field != noField)
                        addText(m_xml.text());
                    break;
                case XmlReader::Node::end:
                    return m_record;
                }
            }
        }

        /// The line of the record being read, or of the node read last between records.
        int line() const noexcept { return m_ommDepth > 0 ? m_recordLine : m_xml.line(); }

    private:
        // Both markers are negative, so neither can be mistaken for a column index held in
        // m_field.
        static constexpr int noField = -1;
        static constexpr int theoryField = -2;

        void start()
        {
            // Counted before any check, so the root element is at depth 1 and its children at
            // depth 2.
            ++m_depth;
            const std::string_view name = m_xml.localName();
            // A root <omm> is itself a record; an <ndm> root only sets the depth, and its children
            // are looked at below.
            if (m_depth == 1) {
                if (name == "omm")
                    beginRecord();
                else if (name != "ndm")
                    throw ConversionError("The XML's root element is <" + std::string(name)
                            + "> (line " + std::to_string(m_xml.line()) + "), not <ndm> or <omm>",
                        m_xml.line());
                return;
            }
            // A field is open and another element starts inside it: a field must hold text only.
            if (m_field != noField)
                throw ConversionError(m_recordText + ": " + std::string(fieldName())
                        + " holds an element <" + std::string(name) + ">, not a text",
                    m_recordLine);
            // Between records only an <omm> directly under the <ndm> begins one; any other
            // element, and everything inside it at greater depth, falls through here and is
            // skipped.
            if (m_ommDepth < 0) {
                if (m_depth == 2 && name == "omm")
                    beginRecord();
                return;
            }
            const auto depth = static_cast<std::size_t>(m_depth);
            // Looks at the parent's flag: with a lone <omm> at depth 1 and <metadata> at 2, an
            // <OBJECT_NAME> at depth 3 reads m_holdsFields[2]. Past the array's 16 slots it reads
            // false, so deeper fields are passed over.
            const bool inFields = depth - 1 < m_holdsFields.size() && m_holdsFields[depth - 1];
            // Each sibling overwrites its depth's slot, so the flag always describes the element
            // open there now.
            if (depth < m_holdsFields.size())
                m_holdsFields[depth] = holdsFields(name);
            if (!inFields)
                return;
            // Column names are tried first, then the theory; any other element inside a field
            // holder is passed over.
            if (const std::optional<std::size_t> column = columnIndex(name))
                m_field = static_cast<int>(*column);
            else if (name == theoryName)
                m_field = theoryField;
            else
                return;
            // The field ends only at the end tag at this depth.
            m_fieldDepth = m_depth;
            m_text.clear();
        }

        void end()
        {
            // The field closes before the record so that its text is stored before the record is
            // handed on; the depth drops last, matching the depth start() counted for this
            // element.
            if (m_field != noField && m_depth == m_fieldDepth)
                finishField();
            if (m_depth == m_ommDepth)
                finishRecord();
            --m_depth;
        }

        void addText(std::string_view text)
        {
            // Checked before appending, so the text gathered across several text nodes never grows
            // past recordLimit.
            if (m_text.size() + text.size() > recordLimit)
                throw ConversionError(
                    m_recordText + ": " + std::string(fieldName()) + " is longer than 1 MiB",
                    m_recordLine);
            m_text += text;
        }

        void beginRecord()
        {
            // Records count from 1; all per-record state is reset here, and a theory left from the
            // previous record is ignored because m_theoryGiven is cleared.
            ++m_record;
            m_recordText = "Record " + std::to_string(m_record);
            m_recordLine = m_xml.line();
            m_ommDepth = m_depth;
            m_keyed.clear();
            m_holdsFields.fill(false);
            m_theoryGiven = false;
        }

        void finishField()
        {
            const std::string_view text = trimmed(m_text);
            if (m_field == theoryField) {
                // An empty theory says nothing: the record is read as SGP4's.
                m_theory.assign(text);
                m_theoryGiven = !text.empty();
            } else {
                const auto column = static_cast<std::size_t>(m_field);
                // The record's name and line go along so that messages about this value can name
                // them.
                m_keyed.set(column, text, m_recordText, m_recordLine);
            }
            // Back to noField so later text is dropped and the next field element may open.
            m_field = noField;
        }

        void finishRecord()
        {
            // Cleared first, so line() gives the reader's line and the following elements count as
            // between records, even when take or otherTheory throws.
            m_ommDepth = -1;
            // Only a given, non-empty theory that isTleTheory refuses sends the record to
            // otherTheory; its fields are not handed to take.
            if (m_theoryGiven && !isTleTheory(m_theory)) {
                m_otherTheory(m_recordLine);
                return;
            }
            m_keyed.take(m_take, m_recordText, m_recordLine);
        }

        std::string_view fieldName() const noexcept
        {
            // Valid only while a field is open: m_field then holds theoryField or a column index.
            return m_field == theoryField ? theoryName
                                          : columnNames[static_cast<std::size_t>(m_field)];
        }

        XmlReader &m_xml;
        const TakeRecord &m_take;
        const OtherTheory &m_otherTheory;
        int m_depth = 0; // elements open
        int m_ommDepth = -1; // the depth of the record's <omm>, or -1 between records
        int m_record = 0; // records begun, counted from 1
        std::string m_recordText; // "Record 5", for messages
        int m_recordLine = 0;
        int m_field = noField; // the column of the field being read, or theoryField
        // Meaningful only while m_field is not noField.
        int m_fieldDepth = 0;
        // Whether the element open at each depth (the first few) holds fields.
        std::array<bool, 16> m_holdsFields {};
        std::string m_text; // the field's text so far
        KeyedRecord m_keyed;
        bool m_theoryGiven = false;
        // Read only when m_theoryGiven is set; its storage is reused from record to record.
        std::string m_theory;
    };

} // namespace

// Only a bad_alloc thrown while reading becomes outOfMemoryError, carrying records.line(): the
// open record's <omm> line, or the last node's line between records.
int readXmlRecords(LineReader &source, const TakeRecord &take, const OtherTheory &otherTheory)
{
    const std::unique_ptr<XmlReader> xml = openXmlReader(source);
    OmmRecords records(*xml, take, otherTheory);
    try {
        return records.read();
    } catch (const std::bad_alloc &) {
        throw outOfMemoryError(records.line());
    }
}

} // namespace varnholt
