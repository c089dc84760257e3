// The number readers and every field conversion on one arbitrary text, each
// checked against the grammar and value rules written out independently.

#include "errors.h"
#include "field_conversions.h"
#include "fuzz_support.h"
#include "number_text.h"
#include "padded_text.h"
#include "row_columns.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using namespace varnholt;
using namespace varnholt::fuzz;

// Runs `f`; the conversion's text, or nothing with `message` set.
template <class F> std::optional<std::string> attempt(F f, std::string &message)
{
    // Only ConversionError is caught here; other exception types reach the caller. checkCatalogue
    // catches NumberNotCarried around its call for that reason.
    try {
        return f();
    } catch (const ConversionError &error) {
        message = error.what();
        return std::nullopt;
    }
}

// Runs a check; false with `message` set when it throws.
template <class F> bool passes(F check, std::string &message)
{
    try {
        check();
        return true;
    } catch (const ConversionError &error) {
        message = error.what();
        return false;
    }
}

// The reference grammar and DecimalDigits::parse must agree on every text. referenceDouble sets
// `range` for values beyond the normal double range.
void checkDecimal(std::string_view text)
{
    const auto reference = referenceDecimal(text);
    require(DecimalDigits::parse(PaddedCopy(text).text()).has_value() == reference.has_value(),
        "the decimal grammars disagree", text);
    bool range = false;
    const double expected = reference ? referenceDouble(*reference, range) : 0.0;
    try {
        const double value = readDecimalText(text);
        require(reference.has_value(), "a decimal text that is not one was read", text);
        require(!std::isinf(expected), "an overflowing decimal text was read", text);
        // Below DBL_MIN either zero or the exact subnormal is accepted. Otherwise the value and
        // its sign bit must match, so "-0" must read as -0.0.
        if (range && std::fabs(expected) < DBL_MIN)
            require(value == 0 || value == expected, "an underflowing text read wrongly", text);
        else
            require(value == expected && std::signbit(value) == std::signbit(expected),
                "a decimal text read to the wrong value", text);
    } catch (const ConversionError &error) {
        // Only an invalid or overflowing text may be refused, and the message must be floatText of
        // the text.
        require(!reference.has_value() || std::isinf(expected), "a valid decimal text was refused",
            text);
        require(error.what() == floatText(text), "wrong floating point message", error.what());
    }
}

void checkInclination(std::string_view text)
{
    std::string message;
    const auto result = attempt([&] { return PadInclination(text); }, message);
    const auto reference = referenceDecimal(text);
    bool range = false;
    const double value = reference ? referenceDouble(*reference, range) : 0.0;
    if (!reference || std::isinf(value)) {
        require(!result && message == floatText(text), "inclination: wrong failure", text);
        return;
    }
    require(result.has_value(), "inclination refused", message);
    // Two blanks below 10, one below 100, none from 100: "5.5" gives "  5.5", "51.6" gives " 51.6"
    // and "120" stays "120".
    const std::size_t blanks = (value < 10 ? 1U : 0U) + (value < 100 ? 1U : 0U);
    require(*result == std::string(blanks, ' ') + std::string(text), "inclination padded wrongly",
        text);
}

// The inclination as the entry assembly places it: digits with at most one
// point, padded as PadInclination pads; a text too long for a double has a
// value of 100 or more.
void checkInclinationField(std::string_view text)
{
    std::string message;
    const PaddedCopy copy(text);
    const auto blanks
        = attempt([&] { return std::string(inclinationFieldFill(copy.text()), ' '); }, message);
    // Only digits with at most one point are accepted; any other text fails with the floating
    // point message. An overlong text reads as infinity, which is 100 or more and gets no blanks.
    if (!isPlainDecimalText(text)) {
        require(!blanks && message == floatText(text), "inclination field: wrong failure", text);
        return;
    }
    require(blanks.has_value(), "inclination field refused", message);
    bool range = false;
    const double value = referenceDouble(*referenceDecimal(text), range);
    require(blanks->size() == (value < 10 ? 1U : 0U) + (value < 100 ? 1U : 0U),
        "inclination field padded wrongly", text);
}

void checkPads(std::string_view text)
{
    const std::size_t point = text.find('.');
    // The fill follows the first point's index: index 1 adds 2, index 2 adds 1, anything else adds
    // 0, including no point. So "5.2" becomes "  5.2" as an angle and "005.2" as an argument of
    // perigee, while mean motion adds one blank only for index 1.
    const std::size_t fill = point == 1 ? 2 : point == 2 ? 1 : 0;
    require(
        PadAngle(text) == std::string(fill, ' ') + std::string(text), "angle padded wrongly", text);
    require(PadArgPerigee(text) == std::string(fill, '0') + std::string(text),
        "argument of perigee padded wrongly", text);
    require(PadMeanMotion(text) == std::string(point == 1 ? 1 : 0, ' ') + std::string(text),
        "mean motion padded wrongly", text);
}

// The checks of the texts placed as they stand, on a copy of the text with NUL
// bytes behind it and, when it holds no comma, on the text as the first column
// of a kept row, read where it stands with a comma and a column of points
// behind it: digits with at most one point, or digits only; an empty text
// passes both.
void checkNumberFields(std::string_view text)
{
    // An empty text has no character outside the digits, so it passes the digits check as well.
    const bool reads = text.empty() || isPlainDecimalText(text);
    const bool digits = text.find_first_not_of("0123456789") == std::string_view::npos;
    const auto judge = [&](PaddedText checked) {
        std::string message;
        const bool decimalPassed = passes([&] { checkDecimalField(checked); }, message);
        require(decimalPassed == reads, "a decimal field's text judged wrongly", text);
        require(decimalPassed || message == floatText(text), "wrong decimal message", message);
        const bool digitsPassed = passes([&] { checkDigitsField(checked); }, message);
        require(digitsPassed == digits, "a count field's text judged wrongly", text);
        require(digitsPassed || message == integerText(text), "wrong count message", message);
    };
    judge(PaddedCopy(text).text());
    if (text.find(',') == std::string_view::npos) {
        RowColumns row;
        // Text, a comma, 32 points and 15 commas make 17 columns. The text is then judged as
        // column 1 of a real row, with more row behind it rather than NUL bytes.
        const std::string line
            = std::string(text) + ',' + std::string(32, '.') + std::string(15, ',');
        require(row.split(PaddedCopy(line).text()) == RowColumns::count,
            "a row of 17 columns was not split", line);
        require(row[1].view() == text, "the kept column is not the text", text);
        judge(row[1]);
    }
}

// A rounded fixed-point or exponent result against the exact value: within
// half a unit of its last digit (with room for long double's own rounding).
bool withinHalfUnit(long double exact, long double written, long double unit)
{
    // The relative 1e-15 and the 1e-9 margin leave room for long double's own rounding of large or
    // small values.
    return std::fabs(exact - written) <= unit / 2 * (1 + 1e-9L) + std::fabs(exact) * 1e-15L;
}

// The field is a sign, five mantissa digits, the exponent's sign and one exponent digit, read as
// 0.ddddd x 10^e. For example 0.00012345 gives " 12345-3". Values of magnitude 0.99999e9 or more
// may be refused.
void checkBstar(std::string_view text)
{
    std::string message;
    const auto result = attempt([&] { return ConvertBstar(text); }, message);
    if (text.empty()) {
        require(result == " 00000+0", "an empty BSTAR is not zero");
        return;
    }
    const auto reference = referenceDecimal(text);
    if (!reference) {
        require(!result && message == floatText(text), "BSTAR: wrong failure", message);
        return;
    }
    const long double value = std::fabs(referenceLongDouble(*reference));
    if (!result) {
        require(message == fitText(text), "BSTAR: wrong message", message);
        require(value >= 0.99999e9L, "BSTAR refused a value that fits", text);
        return;
    }
    const std::string &r = *result;
    require(r.size() == 8 && (r[0] == ' ' || r[0] == '-') && (r[6] == '+' || r[6] == '-')
            && isDigitChar(r[7])
            && r.substr(1, 5).find_first_not_of("0123456789") == std::string::npos,
        "BSTAR is not an exponent field", r);
    if (r == " 00000+0") {
        // An all-zero field is allowed only for zero or for magnitudes below 1.00001e-10, which
        // round away at exponent -9.
        require(!reference->nonZero || value < 1.00001e-10L, "BSTAR lost a value", text);
        return;
    }
    require(r[1] != '0', "BSTAR mantissa not normalised", r);
    require((r[0] == '-') == reference->negative, "BSTAR sign wrong", text);
    const int exponent = (r[6] == '-' ? -1 : 1) * (r[7] - '0');
    const long double mantissa = std::strtold(("0." + r.substr(1, 5)).c_str(), nullptr);
    const long double scale = std::pow(10.0L, exponent);
    // The unit of the last mantissa digit is 1e-5 times 10^e; the written value must lie within
    // half of it.
    require(withinHalfUnit(value, mantissa * scale, 1e-5L * scale), "BSTAR rounded wrongly",
        std::string(text) + " -> " + r);
}

// The field is a sign, a point and eight digits; an empty text gives zero. Refusal is allowed only
// from 0.99999999 up.
void checkNdot(std::string_view text)
{
    std::string message;
    const auto result = attempt([&] { return ConvertNdot(text); }, message);
    if (text.empty()) {
        require(result == " .00000000", "an empty first derivative is not zero");
        return;
    }
    const auto reference = referenceDecimal(text);
    if (!reference) {
        require(!result && message == floatText(text), "ndot: wrong failure", message);
        return;
    }
    const long double value = std::fabs(referenceLongDouble(*reference));
    if (!result) {
        require(message == fitText(text), "ndot: wrong message", message);
        require(value >= 0.99999999L, "ndot refused a value that fits", text);
        return;
    }
    const std::string &r = *result;
    require(r.size() == 10 && r[1] == '.' && (r[0] == ' ' || r[0] == '-')
            && r.substr(2).find_first_not_of("0123456789") == std::string::npos,
        "ndot is not sign, point and eight digits", r);
    const long double written = std::strtold(r.substr(1).c_str(), nullptr);
    require(withinHalfUnit(value, written, 1e-8L), "ndot rounded wrongly",
        std::string(text) + " -> " + r);
    // The minus sign appears only when the written digits are nonzero, so a tiny negative value
    // becomes " .00000000".
    require((r[0] == '-') == (reference->negative && written != 0), "ndot sign wrong", text);
}

// A value fits when it is zero or is not negative and is below one. Its digits are truncated,
// never rounded: 0.12345678 gives "1234567", so value minus written lies in [0, 1e-7).
void checkEccentricity(std::string_view text)
{
    std::string message;
    const auto result = attempt([&] { return EccentricityDigits(text); }, message);
    const auto reference = referenceDecimal(text);
    if (!reference) {
        require(!result && message == floatText(text), "eccentricity: wrong failure", message);
        return;
    }
    const long double value = referenceLongDouble(*reference);
    const bool fits = !reference->nonZero || (!reference->negative && reference->belowOne);
    if (!result) {
        require(message == fitText(text), "eccentricity: wrong message", message);
        require(!fits, "eccentricity refused a value that fits", text);
        return;
    }
    require(fits, "eccentricity accepted a value that does not fit", text);
    const std::string &r = *result;
    require(r.size() == 7 && r.find_first_not_of("0123456789") == std::string::npos,
        "eccentricity is not seven digits", r);
    const long double written = std::strtold(("0." + r).c_str(), nullptr);
    if (reference->nonZero)
        require(value - written >= -1e-15L && value - written < 1e-7L * (1 + 1e-9L),
            "eccentricity digits are not the value truncated", std::string(text) + " -> " + r);
    else
        require(r == "0000000", "a zero eccentricity is not zeros", text);
}

void checkCatalogue(std::string_view text)
{
    // Both catalogue forms are tried: five-digit numbers carry up to 109999 and letter form up to
    // 339999. A number is written, left out through NumberNotCarried, or refused with
    // catalogueText.
    for (const bool fiveDigits : { false, true }) {
        const CatalogueForm form = fiveDigits ? CatalogueForm::fiveDigits : CatalogueForm::letters;
        std::string message;
        bool notCarried = false;
        std::optional<std::string> result;
        try {
            result = attempt([&] { return CatalogueNumber(text, form); }, message);
        } catch (const NumberNotCarried &) {
            notCarried = true;
        }
        switch (referenceCatalogueFate(text, fiveDigits ? 109999 : 339999)) {
        case CatalogueFate::written:
            require(result == referenceCatalogueText(text, fiveDigits),
                "catalogue number reshaped wrongly", text);
            break;
        case CatalogueFate::leftOut:
            require(notCarried, "a catalogue number beyond the form was not left out", text);
            break;
        case CatalogueFate::refused:
            require(!result && !notCarried && message == catalogueText(text),
                "catalogue number: wrong failure", text);
            break;
        }
    }
}

std::string_view part(std::string_view text, std::size_t from, std::size_t to)
{
    // Columns `from` to `to`, counted from 1 and inclusive. A text shorter than `from` gives an
    // empty view, and substr clamps a short end.
    return text.size() < from ? std::string_view() : text.substr(from - 1, to - from + 1);
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, and
// back (the civil-date algorithms of H. Hinnant).
long long daysFromCivil(long long y, long long m, long long d)
{
    // Years are counted from March, so the leap day falls last. As a check, 1970-01-01 gives y
    // 1969, era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

long long yearOfDays(long long z)
{
    // The inverse of daysFromCivil, kept only for its year; month 1 or 2 belongs to the next
    // March-based year.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long m = mp + (mp < 10 ? 3 : -9);
    return yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// Whether `text` is digits where `pattern` has "d" and the same character elsewhere.
bool shaped(std::string_view text, std::string_view pattern)
{
    // The lengths must match exactly, so a pattern also fixes the field's width.
    if (text.size() != pattern.size())
        return false;
    for (std::size_t k = 0; k < text.size(); ++k)
        if (pattern[k] == 'd' ? !isDigitChar(text[k]) : text[k] != pattern[k])
            return false;
    return true;
}

long long number(std::string_view digits)
{
    // The callers check the shape first, so the text here is plain digits.
    return std::strtoll(std::string(digits).c_str(), nullptr, 10);
}

// The epoch by its reference rule: a date (year, month and day, or year and
// day of the year) and "T", then hh:mm:ss, a fraction of any length read
// to the microsecond and a "Z", each optional; the instant carried into the
// next day from 24:00:00 and the 60th second. Nothing for a text that is
// not one, or names no date or time, or a year outside 1957-2056.
std::optional<std::string> referenceEpochText(std::string_view text)
{
    const std::size_t t = text.find('T');
    if (t == std::string_view::npos)
        return std::nullopt;
    const std::string_view date = text.substr(0, t);
    std::string_view time = text.substr(t + 1);
    if (time.ends_with('Z'))
        time.remove_suffix(1);
    long long days = 0; // from 1970-01-01
    // The year is read before the shape is checked; its value is used only when a shape below
    // matches.
    const long long year = number(date.substr(0, 4));
    if (shaped(date, "dddd-dd-dd")) {
        const long long month = number(date.substr(5, 2));
        const long long day = number(date.substr(8, 2));
        days = daysFromCivil(year, month, day);
        // A date the calendar does not have lands on another.
        if (month < 1 || month > 12 || day < 1 || daysFromCivil(year, month, 1) + day - 1 != days
            || (month < 12 ? daysFromCivil(year, month + 1, 1) : daysFromCivil(year + 1, 1, 1))
                <= days)
            return std::nullopt;
    } else if (shaped(date, "dddd-ddd")) {
        const long long day = number(date.substr(5, 3));
        days = daysFromCivil(year, 1, 1) + day - 1;
        // A day of the year must stay in its year, so day 366 passes only in leap years.
        if (day < 1 || yearOfDays(days) != year)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (time.size() < 8 || !shaped(time.substr(0, 8), "dd:dd:dd"))
        return std::nullopt;
    const long long hours = number(time.substr(0, 2));
    const long long minutes = number(time.substr(3, 2));
    const long long seconds = number(time.substr(6, 2));
    std::string fraction;
    if (time.size() > 8) {
        // A point must be followed by at least one digit, and only digits may follow it.
        if (time[8] != '.' || time.size() == 9)
            return std::nullopt;
        fraction = time.substr(9);
        if (fraction.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
    }
    const bool fractionZero = fraction.find_first_not_of('0') == std::string::npos;
    // The fraction is cut or padded to six digits, which reads it to the microsecond.
    fraction.resize(6, '0');
    // Second 60 is allowed, and hour 24 only as 24:00:00 with a zero fraction.
    if (minutes > 59 || seconds > 60 || hours > 24
        || (hours == 24 && (minutes != 0 || seconds != 0 || !fractionZero)))
        return std::nullopt;
    long long micro = ((hours * 60 + minutes) * 60 + seconds) * 1000000 + number(fraction);
    // Whole days carry over. 2020-12-31T24:00:00 moves to 2021-01-01 00:00:00, giving
    // "21001.00000000", and 23:59:60 carries likewise.
    days += micro / 86400000000;
    micro %= 86400000000;
    const long long carriedYear = yearOfDays(days);
    // The stated year must be 1957-2056, and the carried year must not pass 2056. So
    // 2056-12-31T24:00:00 is refused.
    if (year < 1957 || year > 2056 || carriedYear > 2056)
        return std::nullopt;
    // The day fraction (H x 60 + M + S / 60) / 1440 in double precision, the
    // seconds read from their decimal text.
    char secondsText[32];
    // The seconds of the minute are turned into decimal text and read back with strtod. This gives
    // a double-precision day fraction built the same way as from a decimal seconds text.
    std::snprintf(
        secondsText, sizeof secondsText, "%lld.%06lld", micro / 1000000 % 60, micro % 1000000);
    const double f
        = (static_cast<double>(micro / 3600000000) * 60 + static_cast<double>(micro / 60000000 % 60)
              + std::strtod(secondsText, nullptr) / 60)
        / 1440;
    std::string digits(8, '0');
    if (f != 0) {
        char buffer[64];
        // %.14e gives 15 significant digits d0.d1...d14 and a power p. Fraction digit j of f is
        // mantissa[p + j]. For f = 0.5 the power is -1, so digit 1 is '5' and the text is
        // "50000000". Positions outside the 15 digits stay '0', which truncates.
        std::snprintf(buffer, sizeof buffer, "%.14e", f);
        const std::string e = buffer;
        const std::string mantissa = e.substr(0, 1) + e.substr(2, 14);
        const int power = std::atoi(e.c_str() + e.find('e') + 1);
        for (int j = 1; j <= 8; ++j)
            if (power + j >= 0 && power + j < 15)
                digits[static_cast<std::size_t>(j - 1)]
                    = mantissa[static_cast<std::size_t>(power + j)];
    }
    char result[32];
    // The year is written as two digits and the day of the carried date's year as three, then the
    // eight fraction digits.
    std::snprintf(result, sizeof result, "%02lld%03lld.%s", carriedYear % 100,
        days - daysFromCivil(carriedYear, 1, 1) + 1, digits.c_str());
    return std::string(result);
}

void checkEpoch(std::string_view text)
{
    std::string message;
    const auto result = attempt([&] { return ConvertEpoch(text); }, message);
    const auto expected = referenceEpochText(text);
    if (!expected)
        require(!result && message == epochText(text), "epoch: wrong failure", message);
    else
        require(result == expected, "epoch converted wrongly",
            std::string(text) + " -> " + result.value_or(message) + " / " + *expected);
}

} // namespace

// Every check runs on the same bytes, in a fixed order.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::string_view text = bytes;
    checkDecimal(text);
    checkInclination(text);
    checkInclinationField(text);
    checkPads(text);
    checkNumberFields(text);
    checkBstar(text);
    checkNdot(text);
    checkEccentricity(text);
    checkCatalogue(text);
    checkEpoch(text);
    const std::string designator = IntlDesignator(text);
    // Columns 3-4 and 6-11 are joined: "1998-067A" gives "98" + "067A", which is "98067A".
    require(designator == std::string(part(text, 3, 4)) + std::string(part(text, 6, 11)),
        "designator shaped wrongly", text);
    if (!text.empty()) {
        // Each character but the last adds its digit value, a '-' adds 1, and anything else adds
        // 0. The checksum is the sum's last digit: "12-x" gives 1+2+1 = 4, so '4'.
        unsigned sum = 0;
        for (char c : text.substr(0, text.size() - 1))
            sum += isDigitChar(c) ? static_cast<unsigned>(c - '0') : c == '-' ? 1U : 0U;
        require(Checksum(text) == static_cast<char>('0' + sum % 10), "checksum wrong", text);
    }
    return 0;
}
