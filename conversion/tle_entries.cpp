#include "tle_entries.h"

#include "errors.h"
#include "field_text.h"
#include "line_reader.h"
#include "named_columns.h"
#include "record_texts.h"
#include "tle_layout.h"

#include <algorithm>
#include <new>
#include <string>

namespace varnholt {

namespace {

    constexpr std::size_t lineLength = tle::lineLength;
    constexpr tle::FieldPlace catalogue = tle::place(1, tle::Field::catalogueNumber);
    static_assert(tle::place(2, tle::Field::catalogueNumber).column == catalogue.column);

    bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

    std::string lineText(int line) { return "Line " + std::to_string(line); }

    // The catalogue number of the five columns `field`, as KeptEntry holds it.
    std::string_view catalogueNumber(std::string_view field, int line)
    {
        static constexpr std::string_view letters = "ABCDEFGHJKLMNPQRSTUVWXYZ";
        const bool lettered = letters.find(field[0]) != std::string_view::npos
            && std::all_of(field.begin() + 1, field.end(), isDigit);
        // Leading blanks are dropped, as "  544" to "544"; an all-blank field gives an empty view,
        // since min turns npos into the size, and is refused below.
        const std::string_view digits
            = field.substr(std::min(field.find_first_not_of(' '), field.size()));
        // A lettered field is returned whole, letter included.
        if (lettered)
            return field;
        if (!digits.empty() && std::all_of(digits.begin(), digits.end(), isDigit))
            return digits;
        throw ConversionError(lineText(line) + ": the catalogue number " + shownLine(field)
                + " is neither digits nor a capital letter (not I or O) and four digits",
            line);
    }

    class EntryReader {
    public:
        EntryReader(LineReader &source, const TakeEntry &take)
            : m_source(source)
            , m_take(take)
        {
        }

        int read()
        {
            // Set before any line is read, so the limit holds from the first line on.
            m_source.setLineLimit(recordLimit);
            std::string_view line;
            int entries = 0;
            while (nextLine(line)) {
                const int first = m_source.lineNumber();
                m_name.clear();
                if (!line.starts_with("1 ")) {
                    if (line.starts_with("2 "))
                        notLine(1, line);
                    name(line);
                    if (!nextLine(line))
                        endsInside(first);
                    if (!line.starts_with("1 "))
                        notLine(1, line);
                }
                m_line1.assign(elementLine(line));
                const int line1At = m_source.lineNumber();
                if (!nextLine(line))
                    endsInside(first);
                if (!line.starts_with("2 "))
                    notLine(2, line);
                const std::string_view line2 = elementLine(line);
                const std::string_view number = catalogueNumber(
                    std::string_view(m_line1).substr(catalogue.column - 1, catalogue.width),
                    line1At);
                const std::string_view number2 = catalogueNumber(
                    line2.substr(catalogue.column - 1, catalogue.width), m_source.lineNumber());
                // Compared with leading zeros dropped, so "    5" (read as "5") matches "00005".
                if (!sameNumber(number, number2))
                    throw ConversionError(lineText(m_source.lineNumber())
                            + ": the catalogue number " + shownLine(number2) + " is not line 1's "
                            + shownLine(number),
                        m_source.lineNumber());
                ++entries;
                // number is a view into m_line1, and m_name and m_line1 are overwritten for the
                // next entry, so take must copy anything it keeps past this call.
                m_take(KeptEntry { m_name, m_line1, line2, number }, first);
            }
            return entries;
        }

    private:
        // The next line that is not blank; false at the input's end.
        bool nextLine(std::string_view &line)
        {
            try {
                do {
                    if (!m_source.next(line))
                        return false;
                    // The byte-order mark is looked for only on the first line; if dropping it
                    // leaves a blank line, that line is passed over.
                    if (m_source.lineNumber() == 1 && line.starts_with(utf8ByteOrderMark))
                        line.remove_prefix(utf8ByteOrderMark.size());
                } while (isBlankRow(line));
                return true;
            } catch (const LineReader::LineTooLong &) {
                // The error names the line the source had reached.
                throw lineTooLongError(m_source.lineNumber());
            }
        }

        void name(std::string_view line)
        {
            if (line.starts_with("0 "))
                line.remove_prefix(2);
            // Trailing blanks are dropped; a name line of only "0 " and blanks gives an empty
            // name, since npos + 1 wraps to 0.
            m_name.assign(line.substr(0, line.find_last_not_of(' ') + 1));
        }

        // The first 68 columns of an element line, once its length and
        // checksum are found right.
        std::string_view elementLine(std::string_view line) const
        {
            const int at = m_source.lineNumber();
            line = line.substr(0, line.find_last_not_of(' ') + 1);
            // The length is judged after trailing blanks are dropped, so a line of 69 characters
            // followed by blanks still passes.
            if (line.size() != lineLength && line.size() != lineLength - 1)
                throw ConversionError(lineText(at) + " has " + std::to_string(line.size())
                        + " characters; an element line has " + std::to_string(lineLength),
                    at);
            const std::string_view columns = line.substr(0, lineLength - 1);
            // Only a 69-character line carries a checksum to check; a 68-character line is taken
            // as it is.
            if (line.size() == lineLength) {
                const char given = line.back();
                const char computed = Checksum(line);
                if (!isDigit(given))
                    throw ConversionError(lineText(at) + ": the checksum is \""
                            + std::string(1, given) + "\", not a digit",
                        at);
                if (given != computed)
                    throw ConversionError(lineText(at) + ": the checksum is "
                            + std::string(1, given) + ", the line's digits give "
                            + std::string(1, computed),
                        at);
            }
            return columns;
        }

        // An all-zero number gives an empty view, so "00000" and "0" match.
        static bool sameNumber(std::string_view a, std::string_view b) noexcept
        {
            const auto significant = [](std::string_view text) {
                return text.substr(std::min(text.find_first_not_of('0'), text.size()));
            };
            return significant(a) == significant(b);
        }

        [[noreturn]] void notLine(int which, std::string_view line) const
        {
            const int at = m_source.lineNumber();
            throw ConversionError(lineText(at) + " should be line " + std::to_string(which)
                    + (which == 1 ? " of an entry" : " of the entry") + ", beginning \""
                    + std::to_string(which) + " \": " + shownLine(line),
                at);
        }

        [[noreturn]] static void endsInside(int first)
        {
            throw ConversionError(
                lineText(first) + ": the file ends inside the entry that begins there", first);
        }

        LineReader &m_source;
        const TakeEntry &m_take;
        std::string m_name;
        std::string m_line1;
    };

} // namespace

int readTleEntries(LineReader &source, const TakeEntry &take)
{
    EntryReader reader(source, take);
    try {
        return reader.read();
    } catch (const std::bad_alloc &) {
        // Any bad_alloc raised while reading, including one from take, becomes an error naming the
        // current line.
        throw outOfMemoryError(source.lineNumber());
    }
}

} // namespace varnholt
