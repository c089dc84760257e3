/*
 * Maps a CSV header's names to the 17 satellite columns and reads the file's rows by those names.
 * NamedColumns::read parses the header with a CsvRecord that keeps every field, then decides the
 * form. When the form is named, neededFields() gives the header fields to keep, in increasing
 * order, to the CsvRecord inside NamedRows. NamedRows joins lines for open quoted values and hands
 * each record to NamedColumns::take. KeyedRecord collects the same texts key by key for keyed
 * forms and checks them with columnWithLineBreak.
 */
#include "named_columns.h"

#include "errors.h"
#include "line_reader.h"
#include "record_texts.h"

#include <algorithm>
#include <new>
#include <utility>

namespace varnholt {

namespace {

    // The standard header's text, up to and including its 17th name.
    std::string standardHeader()
    {
        std::string text;
        for (const std::string_view name : columnNames) {
            if (!text.empty())
                text += ',';
            text += name;
        }
        return text;
    }

    std::string_view trimBlanks(std::string_view text) noexcept
    {
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            return {};
        // For example, " \tA B \t" gives "A B"; blanks inside the text stay.
        return text.substr(first, text.find_last_not_of(" \t") - first + 1);
    }

} // namespace

std::optional<std::size_t> columnIndex(std::string_view name) noexcept
{
    for (std::size_t k = 0; k < columnNames.size(); ++k)
        if (columnNames[k] == name)
            return k;
    return std::nullopt;
}

CsvRecord::CsvRecord(std::vector<std::size_t> kept)
    : m_all(false)
    , m_kept(std::move(kept))
{
}

bool CsvRecord::start(std::string_view line, int lineNumber)
{
    m_text.clear();
    m_fields.clear();
    m_count = 0;
    m_inQuotes = false;
    m_lineNumber = lineNumber;
    startField();
    return scan(line);
}

bool CsvRecord::resume(std::string_view line)
{
    // The line feed goes into the open quoted field's text, and only if that field is kept.
    keepText("\n");
    return scan(line);
}

void CsvRecord::startField() noexcept
{
    // Since m_kept is increasing, only its next entry can match. With kept {1, 4}, fields 0, 2 and
    // 3 are skipped, and every field after 4 is skipped too, once m_fields.size() reaches 2.
    m_keeping = m_all || (m_fields.size() < m_kept.size() && m_kept[m_fields.size()] == m_count);
    m_fieldStart = m_text.size();
}

void CsvRecord::endField()
{
    if (m_keeping)
        m_fields.push_back({ m_fieldStart, m_text.size() - m_fieldStart });
    ++m_count;
    startField();
}

// For example, a,"b,""c""",d gives a, then b,"c", then d. An empty line gives one empty field, and
// "a," gives two fields, the second empty.
bool CsvRecord::scan(std::string_view line)
{
    std::size_t i = 0;
    for (;;) {
        if (m_inQuotes) {
            const std::size_t quote = line.find('"', i);
            if (quote == std::string_view::npos) {
                keepText(line.substr(i));
                return false;
            }
            keepText(line.substr(i, quote - i));
            i = quote + 1;
            if (i < line.size() && line[i] == '"') {
                keepText("\"");
                ++i;
                continue;
            }
            m_inQuotes = false;
            // A closing quote at the line's end ends the record.
            if (i == line.size()) {
                endField();
                return true;
            }
            if (line[i] != ',')
                throw ConversionError("Line " + std::to_string(m_lineNumber) + ": column "
                        + std::to_string(m_count + 1) + " has text after its closing quote",
                    m_lineNumber);
            endField();
            ++i;
            continue;
        }
        // Only a quote at a field's very start opens quoting; a quote later in an unquoted field
        // is kept as text.
        if (i < line.size() && line[i] == '"') {
            m_inQuotes = true;
            ++i;
            continue;
        }
        const std::size_t comma = line.find(',', i);
        if (comma == std::string_view::npos) {
            keepText(line.substr(i));
            endField();
            return true;
        }
        keepText(line.substr(i, comma - i));
        endField();
        i = comma + 1;
    }
}

NamedColumns::Form NamedColumns::read(std::string_view header)
{
    if (header.starts_with(utf8ByteOrderMark))
        header.remove_prefix(utf8ByteOrderMark.size());
    const bool positionalHeader = header.starts_with(csvHeader);
    static const std::string standard = standardHeader();
    // The comma check stops a longer last name, such as MEAN_MOTION_DDOTX, from passing as the
    // standard header.
    if (header.starts_with(standard)
        && (header.size() == standard.size() || header[standard.size()] == ','))
        return Form::positional;

    CsvRecord names;
    try {
        // start's result is not used: a quoted field still open at the header's end never ends, so
        // names.size() does not count it.
        names.start(header, 1);
    } catch (const ConversionError &) {
        // A header no RFC 4180 reader reads names nothing.
        return positionalHeader ? Form::positional : Form::unknown;
    }
    m_fieldOf.fill(absent);
    std::optional<std::size_t> twice;
    std::size_t named = 0;
    for (std::size_t field = 0; field < names.size(); ++field) {
        const std::optional<std::size_t> column = columnIndex(trimBlanks(names[field]));
        if (!column)
            continue;
        if (m_fieldOf[*column] != absent) {
            // The first field naming a column stays that column's field. twice keeps the repeated
            // column that comes earliest in columnNames' order, whatever the header's order.
            twice = twice ? std::min(*twice, *column) : *column;
            continue;
        }
        m_fieldOf[*column] = field;
        // named counts distinct columns found, EPHEMERIS_TYPE among them.
        ++named;
    }
    std::optional<std::size_t> missing;
    for (std::size_t k = 0; k < columnNames.size() && !missing; ++k)
        if (k != optionalColumn && m_fieldOf[k] == absent)
            missing = k;

    // A header that begins like csvHeader falls back to positional instead of throwing. Any other
    // header with fewer than two names is no satellite header, checked before either error; a
    // repeated name is reported before a missing one.
    if (positionalHeader) {
        if (missing || twice)
            return Form::positional;
    } else {
        if (named < 2)
            return Form::unknown;
        if (twice)
            throw ConversionError(
                "The header has two " + std::string(columnNames[*twice]) + " columns", 1);
        if (missing)
            throw ConversionError(
                "The header has no " + std::string(columnNames[*missing]) + " column", 1);
    }
    m_fieldsNeeded = 0;
    std::size_t needed = 0;
    for (std::size_t k = 0; k < columnNames.size(); ++k)
        if (k != optionalColumn) {
            m_fieldsNeeded = std::max(m_fieldsNeeded, m_fieldOf[k] + 1);
            m_neededColumns[needed++] = k;
        }
    // Sorting by field puts the columns in the order CsvRecord keeps them, so record[k] in take
    // belongs to m_neededColumns[k]. The fields are distinct, because each header field maps to
    // one column at most and repeats are skipped.
    std::sort(m_neededColumns.begin(), m_neededColumns.end(),
        [this](std::size_t a, std::size_t b) { return m_fieldOf[a] < m_fieldOf[b]; });
    return Form::named;
}

std::vector<std::size_t> NamedColumns::neededFields() const
{
    std::vector<std::size_t> fields;
    for (const std::size_t column : m_neededColumns)
        fields.push_back(m_fieldOf[column]);
    return fields;
}

void NamedColumns::take(const CsvRecord &record, RowColumns::Texts &texts) const
{
    const int line = record.lineNumber();
    // If the record reaches m_fieldsNeeded, it reaches every needed field, so all 16 record[k]
    // below exist. The record must have been built with neededFields().
    if (record.size() < m_fieldsNeeded) {
        // The column of the first field the record does not reach.
        std::size_t first = absent;
        // The needed column whose field is smallest at or past the record's end is the first one
        // missing. One always exists here, since size() < m_fieldsNeeded.
        for (std::size_t k = 0; k < columnNames.size(); ++k)
            if (k != optionalColumn && m_fieldOf[k] >= record.size()
                && (first == absent || m_fieldOf[k] < m_fieldOf[first]))
                first = k;
        throw ConversionError("Line " + std::to_string(line) + " has only "
                + std::to_string(record.size()) + (record.size() == 1 ? " column; " : " columns; ")
                + std::string(columnNames[first]) + " is column "
                + std::to_string(m_fieldOf[first] + 1),
            line);
    }
    texts[optionalColumn] = {};
    for (std::size_t k = 0; k < m_neededColumns.size(); ++k)
        texts[m_neededColumns[k]] = record[k];
}

NamedRows::NamedRows(LineReader &reader, const NamedColumns &columns)
    : m_reader(reader)
    , m_columns(columns)
    , m_record(columns.neededFields())
{
    // A single line over the limit makes the reader throw LineTooLong, which next() turns into the
    // record-too-long error.
    m_reader.setLineLimit(recordLimit);
}

bool NamedRows::next(RowColumns::Texts &texts)
{
    try {
        if (!readRecord())
            return false;
    } catch (const LineReader::LineTooLong &) {
        tooLong();
    } catch (const std::bad_alloc &) {
        throw outOfMemoryError(m_line);
    }
    m_columns.take(m_record, texts);
    return true;
}

bool NamedRows::readRecord()
{
    std::string_view line;
    do {
        // Set before each read, so after blank lines it holds the record's first line, and it
        // already names the line if that read throws.
        m_line = m_reader.lineNumber() + 1;
        if (!m_reader.next(line))
            return false;
    } while (isBlankRow(line));
    std::size_t bytes = line.size();
    // A quoted value may go on over the next lines, unless it is needed.
    for (bool complete = m_record.start(line, m_line); !complete;
         complete = m_record.resume(line)) {
        if (!m_reader.next(line))
            throw ConversionError(
                "Line " + std::to_string(m_line) + " has a quoted value that the file ends in",
                m_line);
        // Checked after the next line is read, so a file ending inside any quoted value gives the
        // end-of-file message rather than this one.
        if (m_record.openFieldKept())
            throw ConversionError(lineBreakMessage("Line " + std::to_string(m_line),
                                      m_columns.columnOfNeeded(m_record.keptCount())),
                m_line);
        // The 1 counts the line feed that joins the lines. Lines of 600 KiB and 500 KiB make
        // 1,126,401 bytes, which is above recordLimit's 1,048,576.
        bytes += 1 + line.size();
        if (bytes > recordLimit)
            tooLong();
    }
    return true;
}

void NamedRows::tooLong() const
{
    throw ConversionError(
        "Line " + std::to_string(m_line) + ": the record is longer than 1 MiB", m_line);
}

std::optional<std::size_t> columnWithLineBreak(const RowColumns::Texts &texts) noexcept
{
    // A plain look at each byte: the texts are short, and a library search
    // for either of two bytes costs more than the look.
    const auto isLineEnd = [](char c) { return c == '\n' || c == '\r'; };
    // Columns are tried in columnNames' order, so the first broken one in that order is named, not
    // the first in the file.
    for (std::size_t k = 0; k < texts.size(); ++k)
        if (k != optionalColumn && std::any_of(texts[k].begin(), texts[k].end(), isLineEnd))
            return k;
    return std::nullopt;
}

std::string lineBreakMessage(std::string_view where, std::size_t column)
{
    return std::string(where) + ": " + std::string(columnNames[column]) + " holds a line break";
}

bool isTleTheory(std::string_view theory) noexcept
{
    // Matched exactly, case counting, with no blanks taken off.
    return theory == "SGP4" || theory == "SGP/SGP4";
}

void KeyedRecord::set(
    std::size_t column, std::string_view text, const std::string &record, int line)
{
    if (m_seen[column])
        throw ConversionError(record + " has " + std::string(columnNames[column]) + " twice", line);
    m_seen[column] = true;
    m_values[column].assign(text);
}

void KeyedRecord::take(const TakeRecord &take, const std::string &record, int line)
{
    for (std::size_t k = 0; k < columnNames.size(); ++k) {
        if (k != optionalColumn && !m_seen[k])
            throw ConversionError(record + " has no " + std::string(columnNames[k]), line);
    }
    // Missing keys are reported before any line break, in columnNames' order. m_texts then points
    // into m_values, so the texts passed to take change with the next set of a column; an unset
    // column, which can only be EPHEMERIS_TYPE, gives an empty text.
    for (std::size_t k = 0; k < columnNames.size(); ++k)
        m_texts[k] = m_seen[k] ? std::string_view(m_values[k]) : std::string_view();
    if (const std::optional<std::size_t> broken = columnWithLineBreak(m_texts))
        throw ConversionError(lineBreakMessage(record, *broken), line);
    take(m_texts, line);
}

} // namespace varnholt
