#include "field_text.h"

#include "byte_blocks.h"
#include "errors.h"
#include "number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace varnholt {

namespace {

    constexpr std::size_t notFound = std::string_view::npos;

    // The widths of the fields the fixed-width writers fill.
    constexpr std::size_t catalogueWidth = tle::place(1, tle::Field::catalogueNumber).width;
    constexpr std::size_t firstDerivativeWidth = tle::place(1, tle::Field::firstDerivative).width;
    constexpr std::size_t exponentWidth = tle::place(1, tle::Field::bstar).width;
    constexpr std::size_t eccentricityWidth = tle::place(2, tle::Field::eccentricity).width;
    static_assert(tle::place(1, tle::Field::secondDerivative).width == exponentWidth);

    bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

    void decimalOrThrow(PaddedText text, DecimalDigits &digits)
    {
        if (!DecimalDigits::parse(text, digits))
            throw ConversionError(floatMessage(text));
    }

    constexpr std::array<int, 13> daysBeforeMonth { 0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273,
        304, 334 };

    // Four decimal digits of `value` (below 10 000), computed apart from each
    // other rather than in one chain of divisions.
    void writeDigits4(std::uint32_t value, char *out) noexcept
    {
        const std::uint32_t high = value / 100;
        const std::uint32_t low = value % 100;
        out[0] = static_cast<char>('0' + high / 10);
        out[1] = static_cast<char>('0' + high % 10);
        out[2] = static_cast<char>('0' + low / 10);
        out[3] = static_cast<char>('0' + low % 10);
    }

    // Eight decimal digits of `value` (below 10^8), zeros in front.
    void writeDigits8(std::uint32_t value, char *out) noexcept
    {
        writeDigits4(value / 10000, out);
        writeDigits4(value % 10000, out + 4);
    }

    // The eight fraction digits of a day for a time of day in microseconds.
    // A day has 86 400 000 000 microseconds, so they are floor(micro / 864).
    // When the division leaves no remainder, the day fraction computed as a
    // double (hours, minutes and seconds over 1440, then dayFractionDigits)
    // may sit a hair below the exact value and end in a lower digit; that
    // case (one in 864) is left to the double's digits: false, and nothing
    // written.
    bool writeDayFraction(std::int64_t micro, char *out) noexcept
    {
        if (micro % 864 == 0)
            return false;
        writeDigits8(static_cast<std::uint32_t>((micro / 864) % 100'000'000), out);
        return true;
    }

    // The fraction's digits computed as a double for a time of day in
    // microseconds: (H x 60 + M + S / 60) / 1440, from the hours, minutes and
    // seconds as a decimal reader reads them (an exact quotient of integers
    // rounds as the reader rounds the same decimal text), then
    // dayFractionDigits.
    void writeDayFractionOfDouble(std::int64_t micro, char *out)
    {
        const std::int64_t wholeHours = micro / 3'600'000'000;
        const auto hours = static_cast<double>(wholeHours);
        const auto minutes = static_cast<double>(micro / 60'000'000 % 60);
        const double seconds = static_cast<double>(micro % 60'000'000) / 1e6;
        const std::string digits = dayFractionDigits((hours * 60 + minutes + seconds / 60) / 1440);
        std::copy(digits.begin(), digits.end(), out);
    }

    constexpr int firstEpochYear = 1957; // the two-digit TLE year reads 57-99 as 19xx
    constexpr int lastEpochYear = 2056; // and 00-56 as 20xx

    constexpr std::array<int, 13> daysInMonth { 0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

    bool isLeapYear(int year) noexcept
    {
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    }

    int daysInYear(int year) noexcept { return isLeapYear(year) ? 366 : 365; }

    // A day of the year (1-366) in three digits, zeros in front.
    void writeDayOfYear(int day, char *out) noexcept
    {
        char digits[4];
        writeDigits4(static_cast<std::uint32_t>(day), digits);
        std::copy(digits + 1, digits + 4, out);
    }

    // The day of the year of a date whose month and day are in range.
    int dayOfYear(int year, int month, int day) noexcept
    {
        return daysBeforeMonth[static_cast<std::size_t>(month)] + day
            + static_cast<int>(month > 2 && isLeapYear(year));
    }

    // The number `count` digit characters from `at` write, or -1.
    int digitsAt(std::string_view text, std::size_t at, std::size_t count) noexcept
    {
        if (text.size() < at + count)
            return -1;
        int value = 0;
        for (char c : text.substr(at, count)) {
            if (!isDigit(c))
                return -1;
            value = value * 10 + (c - '0');
        }
        return value;
    }

    // The instant an epoch text names: its year, day of the year and
    // microsecond of the day, the time carried into the next day when it is
    // 24:00:00 or in a 60th second.
    struct EpochInstant {
        int year = 0;
        int day = 0;
        std::int64_t micro = 0;
    };

    [[noreturn]] void notAnEpoch(std::string_view text)
    {
        throw ConversionError(epochMessage(text));
    }

    // Reads "yyyy-mm-ddThh:mm:ss" or "yyyy-dddThh:mm:ss", each with or
    // without a fraction of any length and a trailing "Z", or throws the
    // epoch message. The fraction is read to the microsecond; further digits
    // are passed over.
    EpochInstant readEpoch(std::string_view text)
    {
        EpochInstant instant;
        instant.year = digitsAt(text, 0, 4);
        if (instant.year < firstEpochYear || instant.year > lastEpochYear || text.size() < 5
            || text[4] != '-')
            notAnEpoch(text);
        std::size_t at = 0; // where the time's "T" is
        if (text.size() > 7 && text[7] == '-') {
            const int month = digitsAt(text, 5, 2);
            const int day = digitsAt(text, 8, 2);
            if (month < 1 || month > 12 || day < 1
                || day > daysInMonth[static_cast<std::size_t>(month)]
                        + static_cast<int>(month == 2 && isLeapYear(instant.year)))
                notAnEpoch(text);
            instant.day = dayOfYear(instant.year, month, day);
            at = 10;
        } else {
            instant.day = digitsAt(text, 5, 3);
            if (instant.day < 1 || instant.day > daysInYear(instant.year))
                notAnEpoch(text);
            at = 8;
        }
        if (text.size() < at + 9 || text[at] != 'T' || text[at + 3] != ':' || text[at + 6] != ':')
            notAnEpoch(text);
        const int hours = digitsAt(text, at + 1, 2);
        const int minutes = digitsAt(text, at + 4, 2);
        const int seconds = digitsAt(text, at + 7, 2);
        at += 9;
        std::int64_t micro = 0;
        bool fractionZero = true;
        if (at < text.size() && text[at] == '.') {
            const std::size_t first = ++at;
            std::int64_t place = 100'000;
            for (; at < text.size() && isDigit(text[at]); ++at) {
                micro += (text[at] - '0') * place;
                place /= 10;
                fractionZero &= text[at] == '0';
            }
            if (at == first)
                notAnEpoch(text);
        }
        if (at < text.size() && text[at] == 'Z')
            ++at;
        if (at != text.size() || hours < 0 || minutes < 0 || seconds < 0 || minutes > 59
            || seconds > 60 || hours > 24
            || (hours == 24 && (minutes != 0 || seconds != 0 || !fractionZero)))
            notAnEpoch(text);
        instant.micro
            = ((std::int64_t { hours } * 60 + minutes) * 60 + seconds) * 1'000'000 + micro;
        constexpr std::int64_t microPerDay = 86'400'000'000;
        if (instant.micro >= microPerDay) {
            instant.micro -= microPerDay;
            if (++instant.day > daysInYear(instant.year)) {
                instant.day = 1;
                if (++instant.year > lastEpochYear)
                    notAnEpoch(text);
            }
        }
        return instant;
    }

    // The mask readers take sixteen bytes from a text's start, whatever its length.
    static_assert(PaddedText::padding >= blocks::width);

    // Bit k set for each of the first `size` (at most 16) characters.
    unsigned textMask(std::size_t size) noexcept { return (1U << size) - 1; }

} // namespace

void doesNotFit(std::string_view text) { throw ConversionError(doesNotFitMessage(text)); }

namespace {

    // Digits with at most one point among or after them, one at a time.
    bool isPlainDecimal(std::string_view text) noexcept
    {
        std::size_t points = 0;
        for (char c : text) {
            if (c == '.')
                ++points;
            else if (!isDigit(c))
                return false;
        }
        return points <= 1;
    }

    // Whether digit and point masks of sixteen bytes show digits with at most
    // one point in the characters `inText` marks.
    bool isPlainDecimal(unsigned digits, unsigned points, unsigned inText) noexcept
    {
        const unsigned pointsInText = points & inText;
        return ((digits | pointsInText) & inText) == inText
            && (pointsInText & (pointsInText - 1)) == 0;
    }

    // Out of line, so that the checks that call it stay small enough to be
    // inlined where they run for every row.
    [[noreturn]] void notDecimal(std::string_view text)
    {
        throw ConversionError(floatMessage(text));
    }

} // namespace

void checkDecimalField(PaddedText text)
{
    // A text of up to sixteen characters reads off two masks.
    if (text.size() <= blocks::width) {
        const char *buffer = text.data();
        if (isPlainDecimal(
                blocks::digitMask(buffer), blocks::equalMask(buffer, '.'), textMask(text.size())))
            return;
    } else if (isPlainDecimal(text)) {
        return;
    }
    notDecimal(text);
}

void checkDigitsField(PaddedText text)
{
    bool digits = false;
    if (text.size() <= blocks::width) {
        const unsigned inText = textMask(text.size());
        digits = (blocks::digitMask(text.data()) & inText) == inText;
    } else {
        const std::string_view all = text;
        digits = std::all_of(all.begin(), all.end(), isDigit);
    }
    if (!digits)
        throw ConversionError(integerMessage(text));
}

namespace {

    // With `plainOnly`, a text that is not digits with at most one point, or
    // is empty, throws the floating point message, as the entry assembly
    // needs; without it, any decimal text reads.
    template <bool plainOnly> std::size_t inclinationBlanks(PaddedText text)
    {
        // The usual form: digits without a leading zero (or a lone "0"), a point,
        // at least one digit, nothing else. The number of digits before the
        // point then says where the value lies against 10 and 100.
        // At most 15 digits, so that the double the value reads as cannot reach
        // the next power of ten ("9.999999999999999999" reads as 10).
        if (!text.empty() && text.size() <= 16) {
            const char *buffer = text.data();
            const auto size = static_cast<unsigned>(text.size());
            const unsigned inText = textMask(size);
            const blocks::DecimalClasses kinds = blocks::classifyDecimal(buffer, size);
            const unsigned points = kinds.point;
            const auto point = static_cast<unsigned>(std::countr_zero(points | (1U << 16)));
            if ((kinds.digit | points) == inText && points == (1U << point) && point >= 1
                && point + 1 < size && (buffer[0] != '0' || point == 1))
                return static_cast<std::size_t>(point == 1) * 2
                    + static_cast<std::size_t>(point == 2);
            if constexpr (plainOnly)
                if (!isPlainDecimal(kinds.digit, points, inText))
                    notDecimal(text);
        } else if constexpr (plainOnly) {
            if (text.empty() || !isPlainDecimal(text))
                notDecimal(text);
        }

        std::size_t blanks = 0;
        DecimalDigits parsed;
        const DecimalDigits *digits = DecimalDigits::parse(text, parsed) ? &parsed : nullptr;
        // Digits alone give a value of at least 100 from the third place before
        // the point on, which no double reads below 100: so such a text, too
        // long for a double, does not fit rather than fails to read.
        if (plainOnly && digits && !digits->isZero() && digits->exponent() >= 3)
            return 0;
        if (digits && digits->significantCount() <= 15 && digits->exponent() < 300) {
            // Up to 15 digits the nearest double lies on the same side of 10 and
            // 100 as the value written, so the digits alone decide.
            const bool belowOne = digits->isZero() || digits->negative();
            if (belowOne || digits->exponent() <= 1)
                ++blanks;
            if (belowOne || digits->exponent() <= 2)
                ++blanks;
        } else {
            const double value = readDecimalText(text);
            if (value < 10)
                ++blanks;
            if (value < 100)
                ++blanks;
        }
        return blanks;
    }

} // namespace

std::size_t inclinationFill(PaddedText text) { return inclinationBlanks<false>(text); }

std::size_t inclinationFieldFill(PaddedText text) { return inclinationBlanks<true>(text); }

std::string_view CompleteFixed(std::string_view text, std::size_t decimals, std::string &scratch)
{
    if (text.empty() || isCompleteFixed(text, decimals) || !isPlainDecimal(text))
        return text;
    const std::size_t point = text.find('.');
    const std::size_t written = point == notFound ? 0 : text.size() - point - 1;
    if (point != notFound && point > 0 && written >= decimals)
        return text;
    scratch.clear();
    if (point == 0)
        scratch += '0';
    scratch += text;
    if (point == notFound)
        scratch += '.';
    scratch.append(decimals - std::min(written, decimals), '0');
    return scratch;
}

void writeExponentField(PaddedText text, char *out)
{
    // Sign, mantissa digits, exponent sign, exponent digit.
    constexpr std::size_t mantissaDigits = exponentWidth - 3;
    static constexpr std::string_view zero = " 00000+0";
    static_assert(zero.size() == exponentWidth);
    std::copy(zero.begin(), zero.end(), out);
    if (text.empty() || std::string_view(text) == "0")
        return;
    DecimalDigits digits;
    decimalOrThrow(text, digits);
    if (digits.isZero())
        return;
    char mantissa[mantissaDigits];
    const std::int64_t exponent
        = digits.roundedSignificant(static_cast<int>(mantissaDigits), mantissa);
    if (exponent < -9)
        return;
    if (exponent > 9)
        doesNotFit(text);
    out[0] = digits.negative() ? '-' : ' ';
    std::copy(mantissa, mantissa + mantissaDigits, out + 1);
    out[exponentWidth - 2] = exponent < 0 ? '-' : '+';
    out[exponentWidth - 1] = static_cast<char>('0' + std::llabs(exponent));
}

void writeNdot(PaddedText text, char *out)
{
    // Sign, point, decimals.
    constexpr std::size_t decimals = firstDerivativeWidth - 2;
    static constexpr std::string_view zero = " .00000000";
    static_assert(zero.size() == firstDerivativeWidth);
    std::copy(zero.begin(), zero.end(), out);
    if (text.empty() || std::string_view(text) == "0")
        return;
    DecimalDigits digits;
    decimalOrThrow(text, digits);
    if (!digits.fixedFraction(static_cast<int>(decimals), out + 2))
        doesNotFit(text);
    // A value that rounds to zero is written unsigned.
    if (digits.negative()
        && std::any_of(out + 2, out + firstDerivativeWidth, [](char c) { return c != '0'; }))
        out[0] = '-';
}

void writeEccentricity(PaddedText text, char *out)
{
    DecimalDigits digits;
    decimalOrThrow(text, digits);
    if (digits.isZero()) {
        std::fill(out, out + eccentricityWidth, '0');
        return;
    }
    if (digits.negative() || digits.exponent() > 0)
        doesNotFit(text);
    digits.digits(digits.exponent() + 1, static_cast<int>(eccentricityWidth), out);
}

namespace {

    // Out of line: the row loop's inlined path only tests for it.
    [[noreturn, gnu::cold]] void notCarried() { throw NumberNotCarried(); }

    // The five-digit stand-in of a number above 99999.
    std::uint32_t fiveDigitStandIn(std::uint32_t value)
    {
        if (value > highestCarried(CatalogueForm::fiveDigits))
            notCarried();
        return value - 10'000;
    }

} // namespace

void writeCatalogueNumber(std::string_view text, char *out, CatalogueForm form)
{
    static constexpr std::string_view alpha = "ABCDEFGHJKLMNPQRSTUVWXYZ"; // 10 to 33
    static_assert(catalogueWidth == 5, "written as a digit or letter and four digits");
    static_assert(highestCarried(CatalogueForm::letters) == 339'999, "Z9999");
    const auto write = [&out](std::uint32_t value) {
        writeDigits4(value % 10000, out + 1);
        const std::uint32_t high = value / 10000;
        out[0] = high < 10 ? static_cast<char>('0' + high) : alpha[high - 10];
    };
    const bool standIns = form == CatalogueForm::fiveDigits;
    // The usual text, one to six digits: right-aligned among zeros, it reads
    // in a loop of fixed length.
    if (!text.empty() && text.size() <= 6) {
        char digits[6] = { '0', '0', '0', '0', '0', '0' };
        blocks::copyShort(digits + 6 - text.size(), text.data(), text.size());
        bool allDigits = true;
        std::uint32_t value = 0;
        for (char c : digits) {
            allDigits &= isDigit(c);
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        }
        if (allDigits && value <= 339'999) {
            write(value > 99'999 && standIns ? fiveDigitStandIn(value) : value);
            return;
        }
    }
    if (text.size() == catalogueWidth && alpha.find(text[0]) != notFound
        && std::all_of(text.begin() + 1, text.end(), isDigit)) {
        if (!standIns) {
            std::copy(text.begin(), text.end(), out);
            return;
        }
        std::uint32_t value = static_cast<std::uint32_t>(alpha.find(text[0]) + 10);
        for (char c : text.substr(1))
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        write(fiveDigitStandIn(value));
        return;
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit))
        throw ConversionError(catalogueMessage(text));
    // Digits that the usual path did not write: zeros in front, or a value
    // above what the form carries.
    const std::string_view significant
        = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    std::uint32_t value = 0;
    for (char c : significant.substr(0, 7))
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (significant.size() <= 6 && value <= highestCarried(form)) {
        write(value > 99'999 && standIns ? fiveDigitStandIn(value) : value);
        return;
    }
    // A catalogue number has at most nine digits; a longer text is no number.
    if (text.size() <= 9)
        notCarried();
    throw ConversionError(catalogueMessage(text));
}

namespace {

    // The published form "yyyy-mm-ddThh:mm:ss.ffffff" (26 characters) with
    // digits where the fields are read, in range and within one day: the
    // same instant as readEpoch gives, read at fixed places. False for any
    // other text, and for the one time in 864 where the fraction computed as
    // a double (dayFractionDigits) decides.
    bool writePublishedEpoch(std::string_view text, char *out) noexcept
    {
        constexpr std::size_t size = 26;
        if (text.size() != size)
            return false;
        std::array<char, 2 * blocks::width> b {};
        std::memcpy(b.data(), text.data(), size);
        const std::uint32_t digits = blocks::digitMask(b.data())
            | std::uint32_t { blocks::digitMask(b.data() + 16) } << 16;
        constexpr std::uint32_t needed = 0b11'1111'0110'1101'1011'0110'1111U; // 0-3, 5-6, ... 20-25
        // Bitwise operators: one branch for the whole form.
        if ((digits & needed) != needed
            || (static_cast<int>(b[4] != '-') | static_cast<int>(b[7] != '-')
                   | static_cast<int>(b[10] != 'T') | static_cast<int>(b[13] != ':')
                   | static_cast<int>(b[16] != ':') | static_cast<int>(b[19] != '.'))
                != 0)
            return false;
        const auto two = [&b](std::size_t k) { return (b[k] - '0') * 10 + (b[k + 1] - '0'); };
        const int year = two(0) * 100 + two(2);
        const int month = two(5);
        const int day = two(8);
        const int hours = two(11);
        const int minutes = two(14);
        const int seconds = two(17);
        // Unsigned comparisons: one each for a lower and an upper bound.
        const auto within = [](int value, int low, int high) {
            return static_cast<unsigned>(value - low) <= static_cast<unsigned>(high - low);
        };
        if (!within(year, firstEpochYear, lastEpochYear) || !within(month, 1, 12)
            || !within(day, 1, daysInMonth[static_cast<std::size_t>(month)]) || hours > 23
            || minutes > 59 || seconds > 59)
            return false; // February 29, 24:00:00 and 60th seconds take the general way
        const std::int64_t micro
            = std::int64_t { two(20) } * 10000 + std::int64_t { two(22) } * 100 + two(24);
        // The day of the year has three digits here, so the fraction's place is known.
        if (!writeDayFraction(
                ((std::int64_t { hours } * 60 + minutes) * 60 + seconds) * 1'000'000 + micro,
                out + 6))
            return false;
        out[0] = b[2];
        out[1] = b[3];
        writeDayOfYear(dayOfYear(year, month, day), out + 2);
        out[5] = '.';
        return true;
    }

} // namespace

std::size_t writeEpoch(std::string_view text, char *out)
{
    if (writePublishedEpoch(text, out))
        return 14;
    const EpochInstant instant = readEpoch(text);
    const auto year = static_cast<std::uint32_t>(instant.year % 100);
    out[0] = static_cast<char>('0' + year / 10);
    out[1] = static_cast<char>('0' + year % 10);
    writeDayOfYear(instant.day, out + 2);
    out[5] = '.';
    if (!writeDayFraction(instant.micro, out + 6))
        writeDayFractionOfDouble(instant.micro, out + 6);
    return 14;
}

std::string dayFractionDigits(double f)
{
    std::string result(8, '0');
    if (f == 0)
        return result;
    // 15 significant digits: d.dddddddddddddde±x
    std::array<char, 40> buffer {};
    const auto [end, ec] = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), f, std::chars_format::scientific, 14);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t e = text.find('e');
    int power = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), end, power);
    std::string mantissa;
    for (char c : text.substr(0, e))
        if (isDigit(c))
            mantissa += c;
    // mantissa[0] has the place 10^power; decimal j after the point has 10^-j.
    for (int j = 1; j <= 8; ++j) {
        const int index = power + j;
        if (index >= 0 && index < static_cast<int>(mantissa.size()))
            result[static_cast<std::size_t>(j - 1)] = mantissa[static_cast<std::size_t>(index)];
    }
    return result;
}

char Checksum(std::string_view line)
{
    unsigned sum = 0;
    const std::size_t count = line.empty() ? 0 : line.size() - 1;
    std::size_t i = 0;
    for (; i + blocks::width <= count; i += blocks::width)
        sum += blocks::checksumCount(line.data() + i);
    if (i < count && count >= blocks::width) {
        // The last sixteen characters, less those already counted.
        const std::size_t last = count - blocks::width;
        sum += blocks::checksumCount(line.data() + last, static_cast<unsigned>(i - last));
        i = count;
    }
    for (; i < count; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        const auto digit = static_cast<unsigned char>(c - '0');
        sum += digit < 10 ? digit : static_cast<unsigned>(c == '-');
    }
    return static_cast<char>('0' + sum % 10);
}

} // namespace varnholt
