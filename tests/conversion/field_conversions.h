#pragma once

#include "field_text.h"
#include "padded_text.h"
#include "tle_layout.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace varnholt {

// The field conversions as whole texts, for the tests and the fuzzers'
// oracles. Each takes one field text and returns the text that goes into the
// element line; none keeps state. Those that read numbers throw
// ConversionError with the user's message naming the text that failed. A run
// writes the same characters straight into its lines with the writers of
// field_text.h, which these call.

namespace fieldtexts {

    // `count` characters `fill`, then `text`.
    inline std::string prefixed(std::size_t count, char fill, std::string_view text)
    {
        std::string result(count, fill);
        result += text;
        return result;
    }

    // The characters at positions from..to (counted from 1) that the text has.
    inline std::string_view positions(
        std::string_view text, std::size_t from, std::size_t to) noexcept
    {
        if (text.size() < from)
            return {};
        return text.substr(from - 1, to - from + 1);
    }

    // A field's text of `width` characters written by `write`, `fill` first.
    template <class Write> std::string written(std::size_t width, char fill, Write write)
    {
        std::string result(width, fill);
        write(result.data());
        return result;
    }

} // namespace fieldtexts

/// Inclination right-aligned to three places before the point: two blanks in
/// front for a value below 10, one below 100, none from 100 on. The text
/// itself is kept as it stands. Throws the floating point message.
inline std::string PadInclination(std::string_view text)
{
    return fieldtexts::prefixed(inclinationFill(PaddedCopy(text).text()), ' ', text);
}

/// Right ascension and mean anomaly: two blanks in front when the first "."
/// is the 2nd character, one when it is the 3rd, else the text unchanged.
inline std::string PadAngle(std::string_view text)
{
    return fieldtexts::prefixed(angleFill(text), ' ', text);
}

/// An exponent field of eight characters: sign (blank or "-"), five digits,
/// exponent sign, one exponent digit, for ±0.ddddd × 10^e, rounded to five
/// significant digits half away from zero (".44355111E-3" gives " 44355-3").
/// Zero, an empty text and values below 10^-10 give " 00000+0". Throws the
/// floating point message for a text that does not read and the does-not-fit
/// message for an exponent above 9. Used for BSTAR and for the second
/// derivative of the mean motion.
inline std::string ConvertBstar(std::string_view text)
{
    return fieldtexts::written(tle::place(1, tle::Field::bstar).width, ' ',
        [&](char *out) { writeExponentField(PaddedCopy(text).text(), out); });
}

/// The first derivative of the mean motion in ten characters: blank or "-",
/// ".", eight decimals rounded half away from zero ("-.297E-5" gives
/// "-.00000297"). An empty text gives " .00000000". Throws the floating point
/// message, or the does-not-fit message when the magnitude rounds to 1 or more.
inline std::string ConvertNdot(std::string_view text)
{
    return fieldtexts::written(tle::place(1, tle::Field::firstDerivative).width, ' ',
        [&](char *out) { writeNdot(PaddedCopy(text).text(), out); });
}

/// The epoch as two-digit year, day of the year and eight decimals of the day
/// ("2024-03-11T12:02:41.185440" gives "24071.50186557"). Reads
/// "yyyy-mm-ddThh:mm:ss" and "yyyy-dddThh:mm:ss" (day of the year), each with
/// or without a fraction of the second of any length (read to the
/// microsecond) and a trailing "Z": the same instant in any form gives the
/// same text. The fraction digits are those of the day fraction
/// (H x 60 + M + S / 60) / 1440 in double precision rounded to 15 significant
/// digits (dayFractionDigits). 24:00:00 and a 60th second carry into the next
/// day, past December 31 into the next year. Throws "'<text>' is not a valid
/// epoch" for any other text, a month outside 1-12, a day the month or year
/// does not have, an hour above 23 (24 only as 24:00:00), minutes above 59,
/// seconds of 61 or more, and a year outside 1957-2056, which the two-digit
/// year cannot tell apart.
inline std::string ConvertEpoch(std::string_view text)
{
    std::array<char, epochCapacity> out {};
    return std::string(out.data(), writeEpoch(text, out.data()));
}

/// The catalogue number in five characters: 0-99999 zero-filled, higher ones
/// in `form`; a text already in the letter form stands for the number it
/// writes (kept as it is in the letter form). Throws "'<text>' is not a valid
/// catalogue number" for a text that is no number (empty, a sign, a blank, a
/// letter other than a letter form's first, ten digits or more unless its
/// value is carried), and NumberNotCarried for a number of one to nine digits,
/// or in the letter form, above highestCarried(form).
inline std::string CatalogueNumber(std::string_view text, CatalogueForm form)
{
    return fieldtexts::written(tle::place(1, tle::Field::catalogueNumber).width, ' ',
        [&](char *out) { writeCatalogueNumber(text, out, form); });
}
inline std::string CatalogueNumber(std::string_view text)
{
    return CatalogueNumber(text, CatalogueForm::letters);
}

/// The eccentricity's first seven decimals, truncated, filled with "0"
/// (".00012225" gives "0001222"). Throws the floating point message, or the
/// does-not-fit message for a value of 1 or more or below zero.
inline std::string EccentricityDigits(std::string_view text)
{
    return fieldtexts::written(tle::place(2, tle::Field::eccentricity).width, '0',
        [&](char *out) { writeEccentricity(PaddedCopy(text).text(), out); });
}

/// The international designator: characters 3-4, then up to six characters
/// from the 6th on ("2013-066AA" gives "13066AA").
inline std::string IntlDesignator(std::string_view text)
{
    std::string result(fieldtexts::positions(text, 3, 4));
    result += fieldtexts::positions(text, 6, 11);
    return result;
}

/// The argument of perigee filled with zeros to three places before the point.
inline std::string PadArgPerigee(std::string_view text)
{
    return fieldtexts::prefixed(angleFill(text), '0', text);
}

/// The mean motion with a blank in front when its first "." is the 2nd character.
inline std::string PadMeanMotion(std::string_view text)
{
    return fieldtexts::prefixed(meanMotionFill(text), ' ', text);
}

/// `text` preceded by blanks to `width` characters; a longer or empty text unchanged.
inline std::string RightAlign(std::string_view text, std::size_t width)
{
    return fieldtexts::prefixed(rightAlignFill(text, width), ' ', text);
}

} // namespace varnholt
