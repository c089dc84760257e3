/*
 * Reads KVN text line by line from a LineReader and turns each message into one record of column
 * texts written the way the CSV file writes them. readKvnRecords runs MessageReader::read, which
 * skips blanks, comments and block markers and sends each KEY = value line to keyValue. A
 * kvnFirstKey line closes the previous message through finishMessage and starts the next one, and
 * the end of input closes the last. The message count, the message's first line, its KeyedRecord
 * and its MEAN_ELEMENT_THEORY persist from line to line until the message is finished. Faults are
 * thrown as ConversionError carrying the line they concern.
 */
#include "kvn_records.h"

#include "errors.h"
#include "line_reader.h"
#include "named_columns.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>

namespace varnholt {

namespace {

    constexpr std::string_view blanks = " \t";
    constexpr std::size_t npos = std::string_view::npos;

    // Strips spaces and tabs from both ends: " a b " gives "a b", and an all-blank text gives an
    // empty view.
    std::string_view trimmed(std::string_view text) noexcept
    {
        const std::size_t first = text.find_first_not_of(blanks);
        if (first == std::string_view::npos)
            return {};
        return text.substr(first, text.find_last_not_of(blanks) - first + 1);
    }

    bool isKeyCharacter(char c) noexcept
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '_';
    }

    bool isKey(std::string_view text) noexcept
    {
        return !text.empty() && std::all_of(text.begin(), text.end(), isKeyCharacter);
    }

    // A COMMENT line, or a block's marker such as META_START or DATA_STOP.
    bool passedOver(std::string_view line) noexcept
    {
        constexpr std::string_view comment = "COMMENT";
        // COMMENT must stand alone or be followed by a blank, so a key line such as COMMENTARY = x
        // is not passed over.
        if (line.starts_with(comment)
            && (line.size() == comment.size() || blanks.find(line[comment.size()]) != npos))
            return true;
        // A marker has no '=', so the whole line must be a key, such as META_START.
        return isKey(line) && (line.ends_with("_START") || line.ends_with("_STOP"));
    }

    // The value with a unit in square brackets taken off its end.
    std::string_view withoutUnit(std::string_view value) noexcept
    {
        if (value.ends_with(']')) {
            // Without a '[' the value is left as it is, closing bracket included.
            const std::size_t open = value.rfind('[');
            if (open != std::string_view::npos)
                value = trimmed(value.substr(0, open));
        }
        return value;
    }

    // Whether the column's value is an integer count, a number or a text.
    enum class Kind { text, number, count };

    Kind kindOf(std::size_t column) noexcept
    {
        const std::string_view key = columnNames[column];
        if (key == "NORAD_CAT_ID" || key == "ELEMENT_SET_NO" || key == "REV_AT_EPOCH")
            return Kind::count;
        if (key == "OBJECT_NAME" || key == "OBJECT_ID" || key == "EPOCH"
            || key == "CLASSIFICATION_TYPE")
            return Kind::text;
        return Kind::number;
    }

    // The text the CSV file gives the same value: a number without "+" in
    // front, a count of digits also without zeros in front ("0" for zero).
    // Anything else stays as it is, for the conversion to refuse.
    std::string_view csvText(std::string_view value, Kind kind) noexcept
    {
        if (kind == Kind::text)
            return value;
        if (value.starts_with('+'))
            value.remove_prefix(1);
        // "+007" loses its '+'; find_first_not_of gives 2 and size - 1 is 2, so "7" is left. "000"
        // gives npos, which is capped at 2, so "0" is left. A signed or non-digit count is left
        // for the conversion to refuse.
        if (kind == Kind::count && !value.empty()
            && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            value.remove_prefix(std::min(value.find_first_not_of('0'), value.size() - 1));
        return value;
    }

    class MessageReader {
    public:
        MessageReader(LineReader &source, const TakeRecord &take, const OtherTheory &otherTheory)
            : m_source(source)
            , m_take(take)
            , m_otherTheory(otherTheory)
        {
        }

        int read()
        {
            // A line longer than the limit reaches nextLine as LineTooLong, which turns it into
            // lineTooLongError.
            m_source.setLineLimit(recordLimit);
            std::string_view line;
            while (nextLine(line)) {
                // A byte-order mark is taken off only on the first line.
                if (m_line == 1 && line.starts_with(utf8ByteOrderMark))
                    line.remove_prefix(utf8ByteOrderMark.size());
                line = trimmed(line);
                if (line.empty() || passedOver(line))
                    continue;
                const std::size_t equals = line.find('=');
                // A line without '=' gives an empty key, which isKey refuses, so notAKeyLine
                // throws before the value after npos would be read.
                const std::string_view key
                    = equals == npos ? std::string_view() : trimmed(line.substr(0, equals));
                if (!isKey(key))
                    notAKeyLine(line);
                keyValue(key, trimmed(line.substr(equals + 1)));
            }
            // No later kvnFirstKey closes the last message, so it is finished here. Input without
            // a message returns 0 and never calls take.
            if (m_messages > 0)
                finishMessage();
            // The count also includes messages handed to otherTheory.
            return m_messages;
        }

    private:
        bool nextLine(std::string_view &line)
        {
            try {
                const bool read = m_source.next(line);
                // m_line follows the reader so that errors name the line just read.
                m_line = m_source.lineNumber();
                return read;
            } catch (const LineReader::LineTooLong &) {
                throw lineTooLongError(m_source.lineNumber());
            }
        }

        [[noreturn]] void notAKeyLine(std::string_view line) const
        {
            throw ConversionError("Line " + std::to_string(m_line)
                    + " is not a KEY = value line, a COMMENT or a START/STOP marker: "
                    + shownLine(line),
                m_line);
        }

        void keyValue(std::string_view key, std::string_view value)
        {
            // The key's own value is not kept; it only marks a message boundary.
            if (key == kvnFirstKey) {
                if (m_messages > 0)
                    finishMessage();
                ++m_messages;
                m_messageLine = m_line;
                m_keyed.clear();
                m_theorySeen = false;
                return;
            }
            if (key == "MEAN_ELEMENT_THEORY") {
                once(m_theorySeen, key);
                m_theory.assign(value);
                return;
            }
            const std::optional<std::size_t> column = columnIndex(key);
            // Keys that name no column are passed over.
            if (!column)
                return;
            // Only numbers carry units; a name may end in square brackets.
            const Kind kind = kindOf(*column);
            m_keyed.set(*column, csvText(kind == Kind::text ? value : withoutUnit(value), kind),
                messageText(), m_line);
        }

        // Marks a key seen in the current message, which must not have had it.
        void once(bool &seen, std::string_view key) const
        {
            if (seen)
                throw ConversionError(
                    messageText() + " has " + std::string(key) + " twice", m_line);
            seen = true;
        }

        void finishMessage()
        {
            // A message without MEAN_ELEMENT_THEORY is taken as usual. A message with another
            // theory goes to otherTheory with its first line, and its record is not taken.
            if (m_theorySeen && !isTleTheory(m_theory)) {
                m_otherTheory(m_messageLine);
                return;
            }
            m_keyed.take(m_take, messageText(), m_messageLine);
        }

        std::string messageText() const { return "Message " + std::to_string(m_messages); }

        LineReader &m_source;
        const TakeRecord &m_take;
        const OtherTheory &m_otherTheory;
        int m_line = 0;
        int m_messages = 0;
        int m_messageLine = 0;
        KeyedRecord m_keyed;
        bool m_theorySeen = false;
        std::string m_theory;
    };

} // namespace

int readKvnRecords(LineReader &source, const TakeRecord &take, const OtherTheory &otherTheory)
{
    MessageReader reader(source, take, otherTheory);
    try {
        return reader.read();
    } catch (const std::bad_alloc &) {
        // Running out of memory anywhere in the read, including inside take, names the line the
        // reader had reached.
        throw outOfMemoryError(source.lineNumber());
    }
}

} // namespace varnholt
