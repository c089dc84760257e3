#include "json_records.h"

#include "errors.h"
#include "line_reader.h"
#include "named_columns.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace varnholt {

namespace {

    using Json = nlohmann::json;

    bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

    // The number the JSON parser reads at the start of a run of number
    // characters, and a zero it may be handed in its place.
    struct NumberInRun {
        // The number's length: the whole run when it is a JSON number (a
        // minus sign or not, an integer part without leading zeros, a
        // fraction, an exponent), else the longest beginning that is one and
        // that the next character does not continue; 0 when the run goes
        // wrong before that.
        std::size_t length = 0;
        // A zero written so that the run's next character would not continue
        // it either: with a fraction or an exponent when the number has one.
        std::string_view standIn;
    };

    NumberInRun numberInRun(std::string_view run) noexcept
    {
        enum class State { start, minus, zero, whole, point, fraction, exponent, sign, power };
        const auto ended = [](State at, std::size_t length) -> NumberInRun {
            switch (at) {
            case State::zero:
            case State::whole:
                return { length, "0" };
            case State::fraction:
                return { length, "0.0" };
            case State::power:
                return { length, "0e0" };
            default:
                return {};
            }
        };
        State state = State::start;
        std::size_t i = 0;
        for (; i < run.size(); ++i) {
            const char c = run[i];
            const bool digit = isDigit(c);
            const bool e = c == 'e' || c == 'E';
            State next = state;
            switch (state) {
            case State::start:
            case State::minus:
                if (c == '-' && state == State::start)
                    next = State::minus;
                else if (c == '0')
                    next = State::zero;
                else if (digit)
                    next = State::whole;
                else
                    return {};
                break;
            case State::zero:
            case State::whole:
                if (digit && state == State::whole)
                    next = State::whole;
                else if (c == '.')
                    next = State::point;
                else if (e)
                    next = State::exponent;
                else
                    return ended(state, i);
                break;
            case State::point:
                if (!digit)
                    return {};
                next = State::fraction;
                break;
            case State::fraction:
                if (digit)
                    next = State::fraction;
                else if (e)
                    next = State::exponent;
                else
                    return ended(state, i);
                break;
            case State::exponent:
                if (c == '+' || c == '-')
                    next = State::sign;
                else if (digit)
                    next = State::power;
                else
                    return {};
                break;
            case State::sign:
                if (!digit)
                    return {};
                next = State::power;
                break;
            case State::power:
                if (!digit)
                    return ended(state, i);
                break;
            }
            state = next;
        }
        return ended(state, i);
    }

    // The columns written into the TLE as they stand, with the digits their
    // fields hold before and after the point; none for any other column.
    struct FixedDecimals {
        std::size_t whole = 0;
        std::size_t decimals = 0;
    };

    FixedDecimals fixedDecimals(std::size_t column) noexcept
    {
        const std::string_view name = columnNames[column];
        if (name == "INCLINATION" || name == "RA_OF_ASC_NODE" || name == "ARG_OF_PERICENTER"
            || name == "MEAN_ANOMALY")
            return { 3, 4 };
        if (name == "MEAN_MOTION")
            return { 2, 8 };
        return {};
    }

    // A JSON number in exponent form ("5e-05", "1.5E+2") as the plain decimal
    // of the same value ("0.00005", "150"), its digits shifted as text, into
    // `plain`: without a sign, zeros in front of the first digit and after
    // the last decimal dropped, the point only when there are decimals. False,
    // `plain` unchanged, for a number without an exponent, with a minus sign,
    // or whose plain form needs more digits than `form` has on either side.
    bool plainDecimal(std::string_view number, FixedDecimals form, std::string &plain)
    {
        const std::size_t e = number.find_first_of("eE");
        if (e == std::string_view::npos || number.starts_with('-'))
            return false;
        const std::string_view mantissa = number.substr(0, e);
        const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
        std::string digits(mantissa.substr(0, point));
        if (point < mantissa.size())
            digits += mantissa.substr(point + 1);
        // The value's significant digits, and where the point stands among them.
        const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
        if (first == digits.size()) {
            plain = "0";
            return true;
        }
        const std::size_t last = digits.find_last_not_of('0') + 1;
        std::string_view exponent = number.substr(e + 1);
        const bool negative = exponent.starts_with('-');
        if (exponent.starts_with('-') || exponent.starts_with('+'))
            exponent.remove_prefix(1);
        exponent.remove_prefix(std::min(exponent.find_first_not_of('0'), exponent.size()));
        if (exponent.size() > 4)
            return false;
        int shift = 0;
        for (const char c : exponent)
            shift = shift * 10 + (c - '0');
        // The point's place, counted from the first significant digit.
        const long long at = static_cast<long long>(point) - static_cast<long long>(first)
            + (negative ? -shift : shift);
        const auto significant = static_cast<long long>(last - first);
        const long long whole = std::max(at, 0LL);
        const long long decimals = std::max(significant - at, 0LL);
        if (whole > static_cast<long long>(form.whole)
            || decimals > static_cast<long long>(form.decimals))
            return false;
        const std::string_view shown = std::string_view(digits).substr(first, last - first);
        if (at <= 0)
            plain = "0." + std::string(static_cast<std::size_t>(-at), '0') + std::string(shown);
        else if (at >= significant)
            plain
                = std::string(shown) + std::string(static_cast<std::size_t>(at - significant), '0');
        else
            plain = std::string(shown.substr(0, static_cast<std::size_t>(at))) + "."
                + std::string(shown.substr(static_cast<std::size_t>(at)));
        return true;
    }

    // The input as the JSON parser takes it, a byte at a time from the line
    // reader's buffers, counting lines and columns (a column per UTF-8
    // character) for the error messages.
    //
    // Numbers are kept from the parser, which would turn them into binary
    // values and refuses those beyond a double's range: a run of number
    // characters outside a string is read here whole, as the file writes it,
    // and the parser is handed a zero for the number it would read of it
    // (numberInRun), so that it finds a number where the file has one, then
    // the rest of the run as it stands, where it finds the fault.
    class CountedInput {
    public:
        explicit CountedInput(LineReader &source)
            : m_source(source)
        {
        }

        bool atEnd()
        {
            if (m_handing)
                return false;
            if (!rawByte())
                return true;
            const char c = m_bytes[m_pos];
            if (!m_inString && (c == '-' || isDigit(c)))
                readNumber();
            return false;
        }

        const char &current() const noexcept
        {
            if (!m_handing)
                return m_bytes[m_pos];
            const std::string_view standIn = m_inRun.standIn;
            return m_handed < standIn.size() ? standIn[m_handed]
                                             : m_number[m_inRun.length + m_handed - standIn.size()];
        }

        void advance() noexcept
        {
            if (m_handing) {
                // The stand-in's last character counts for the number's
                // columns; a number's characters are ASCII, a column each.
                const std::size_t standIn = m_inRun.standIn.size();
                if (m_handed + 1 == standIn)
                    m_column += static_cast<int>(m_inRun.length);
                else if (m_handed >= standIn)
                    ++m_column;
                ++m_handed;
                m_handing = m_inRun.length + m_handed - standIn < m_number.size();
                return;
            }
            const char byte = m_bytes[m_pos++];
            if (byte == '\n') {
                ++m_line;
                m_column = 0;
            } else if ((static_cast<unsigned char>(byte) & 0xC0U) != 0x80U) {
                ++m_column;
            }
            if (m_escaped)
                m_escaped = false;
            else if (m_inString && byte == '\\')
                m_escaped = true;
            else if (byte == '"')
                m_inString = !m_inString;
        }

        /// The line and column of the last byte read.
        int line() const noexcept { return m_line; }
        int column() const noexcept { return m_column; }

        /// The number read last, as the file writes it, and its line.
        std::string_view number() const noexcept { return m_number; }
        int numberLine() const noexcept { return m_numberLine; }

    private:
        // Whether a byte of the input is there at m_pos, reading on as needed.
        bool rawByte()
        {
            if (m_pos == m_bytes.size()) {
                m_bytes = m_source.nextBytes();
                m_pos = 0;
                if (m_first) {
                    m_first = false;
                    if (m_bytes.starts_with(utf8ByteOrderMark))
                        m_pos = utf8ByteOrderMark.size();
                    if (m_pos == m_bytes.size())
                        return rawByte();
                }
            }
            return m_pos < m_bytes.size();
        }

        void readNumber()
        {
            m_number.clear();
            m_numberLine = m_line;
            while (rawByte()) {
                const char c = m_bytes[m_pos];
                if (!isDigit(c) && c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E')
                    break;
                m_number += c;
                ++m_pos;
            }
            m_inRun = numberInRun(m_number);
            m_handed = 0;
            m_handing = true;
        }

        LineReader &m_source;
        std::string_view m_bytes;
        std::size_t m_pos = 0;
        bool m_first = true;
        int m_line = 1;
        int m_column = 0;
        bool m_inString = false;
        bool m_escaped = false;
        std::string m_number; // the number (or run of number characters) read last
        int m_numberLine = 0;
        bool m_handing = false; // the parser is being handed the run of number characters
        NumberInRun m_inRun; // the number in it, handed over as its stand-in
        std::size_t m_handed = 0; // characters handed over: the stand-in's, then the run's
    };

    // An input iterator over CountedInput, the form nlohmann's parser reads.
    // Every copy reads the same input; the one without input is the end.
    class InputIterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char *;
        using reference = const char &;

        InputIterator() = default;
        explicit InputIterator(CountedInput &input)
            : m_input(&input)
        {
        }

        reference operator*() const noexcept { return m_input->current(); }
        InputIterator &operator++() noexcept
        {
            m_input->advance();
            return *this;
        }
        InputIterator operator++(int) noexcept
        {
            InputIterator before = *this;
            m_input->advance();
            return before;
        }
        friend bool operator==(const InputIterator &a, const InputIterator &b)
        {
            return (a.m_input == nullptr || a.m_input->atEnd())
                == (b.m_input == nullptr || b.m_input->atEnd());
        }

    private:
        CountedInput *m_input = nullptr;
    };

    // nlohmann's SAX events, turned into records. Depth 1 is inside the
    // array, 2 inside a record, more inside a value of a key passed over.
    class RecordReader {
    public:
        RecordReader(const CountedInput &input, const TakeRecord &take)
            : m_input(input)
            , m_take(take)
        {
        }

        int records() const noexcept { return m_record; }

        bool null() { return value({}, nullptr); }
        bool boolean(bool on) { return value({}, on ? "true" : "false"); }
        // The parser is handed a stand-in for every number (CountedInput):
        // the value is the number's text as the file writes it.
        bool number_integer(Json::number_integer_t) { return number(); }
        bool number_unsigned(Json::number_unsigned_t) { return number(); }
        bool number_float(Json::number_float_t, const std::string &) { return number(); }
        bool string(std::string &text) { return value(text, nullptr); }
        bool binary(Json::binary_t &) { return value({}, "binary data"); }

        bool start_object(std::size_t)
        {
            checkDepth();
            if (m_depth == 1) {
                ++m_record;
                m_recordLine = m_input.line();
                m_keyed.clear();
                m_column = -1;
            } else {
                nested("an object");
            }
            ++m_depth;
            return true;
        }

        bool key(std::string &name)
        {
            if (m_depth == 2) {
                const std::optional<std::size_t> column = columnIndex(name);
                m_column = column ? static_cast<int>(*column) : -1;
            }
            return true;
        }

        bool end_object()
        {
            // Still inside the record while it is taken: line() names it.
            if (m_depth == 2)
                finishRecord();
            --m_depth;
            return true;
        }

        bool start_array(std::size_t)
        {
            checkDepth();
            if (m_depth != 0)
                nested("an array");
            ++m_depth;
            return true;
        }

        bool end_array()
        {
            --m_depth;
            return true;
        }

        bool parse_error(std::size_t, const std::string &, const Json::exception &error)
        {
            throw ConversionError("The JSON is malformed at line " + std::to_string(m_input.line())
                    + ", column " + std::to_string(m_input.column()) + ": " + reason(error.what()),
                m_input.line());
        }

        /// The line of the record being read, or of the input between records.
        int line() const noexcept { return m_depth >= 2 ? m_recordLine : m_input.line(); }

    private:
        bool number()
        {
            std::string_view text = m_input.number();
            if (m_depth == 2 && m_column >= 0) {
                const FixedDecimals form = fixedDecimals(static_cast<std::size_t>(m_column));
                if (form.decimals != 0 && plainDecimal(text, form, m_plain))
                    text = m_plain;
            }
            return value(text, nullptr, m_input.numberLine());
        }

        // A scalar: a column's text when it is one of a record's needed
        // keys; `wrongKind`, when set, names a kind no column may be. `line`
        // is where the value stands, when it is not the last byte's line.
        bool value(std::string_view text, const char *wrongKind, int line = 0)
        {
            if (m_depth == 1) {
                ++m_record;
                m_recordLine = line != 0 ? line : m_input.line();
                notAnObject();
            }
            if (m_depth != 2 || m_column < 0)
                return true;
            const auto column = static_cast<std::size_t>(m_column);
            if (wrongKind)
                throw ConversionError(recordText() + ": " + std::string(columnNames[column])
                        + " is " + wrongKind + ", not a text or a number",
                    m_recordLine);
            m_keyed.set(column, text, recordText(), m_recordLine);
            return true;
        }

        // An object or array starting at the current depth.
        void nested(const char *kind)
        {
            if (m_depth == 1) {
                ++m_record;
                m_recordLine = m_input.line();
                notAnObject();
            }
            if (m_depth == 2 && m_column >= 0)
                value({}, kind);
        }

        // The parser keeps a little for every open object and array: a file
        // of nothing but "[" would make it hold as much as the file is long.
        void checkDepth() const
        {
            constexpr int maxDepth = 100;
            if (m_depth >= maxDepth)
                throw ConversionError("The JSON is malformed at line "
                        + std::to_string(m_input.line()) + ", column "
                        + std::to_string(m_input.column()) + ": values nested more than "
                        + std::to_string(maxDepth) + " deep",
                    m_input.line());
        }

        [[noreturn]] void notAnObject() const
        {
            throw ConversionError(recordText() + " is not an object", m_recordLine);
        }

        std::string recordText() const { return "Record " + std::to_string(m_record); }

        void finishRecord() { m_keyed.take(m_take, recordText(), m_recordLine); }

        // nlohmann's message without its tag and place (told here by our own
        // count) and without the text last read, which may be long.
        static std::string reason(std::string_view what)
        {
            if (const std::size_t colon = what.find(": "); colon != std::string_view::npos)
                what.remove_prefix(colon + 2);
            std::string text(what);
            constexpr std::string_view lastRead = "; last read: '";
            if (const std::size_t cut = text.find(lastRead); cut != std::string::npos) {
                constexpr std::string_view expected = "'; expected ";
                const std::size_t rest = text.rfind(expected);
                text = text.substr(0, cut)
                    + (rest != std::string::npos && rest >= cut + lastRead.size()
                            ? text.substr(rest + 1)
                            : std::string());
            }
            return text;
        }

        const CountedInput &m_input;
        const TakeRecord &m_take;
        int m_depth = 0;
        int m_record = 0; // records begun, counted from 1
        int m_recordLine = 0;
        int m_column = -1; // the column of the current key of a record, or -1
        KeyedRecord m_keyed;
        std::string m_plain;
    };

} // namespace

int readJsonRecords(LineReader &source, const TakeRecord &take)
{
    CountedInput input(source);
    RecordReader reader(input, take);
    try {
        Json::sax_parse(InputIterator(input), InputIterator(), &reader);
    } catch (const std::bad_alloc &) {
        throw outOfMemoryError(reader.line());
    }
    return reader.records();
}

} // namespace varnholt
