#pragma once

// Ways into the run's machinery for the tests of the core and the fuzz
// targets: rows given as bare texts, and element sets filled by hand.

#include "converter.h"
#include "padded_text.h"
#include "row_columns.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace varnholt::testing {

/// Splits `row` as the row loop splits a line, from a copy with room behind it.
inline void splitRow(Converter &converter, std::string_view row, int lineNumber)
{
    const PaddedCopy copy(row);
    converter.splitRow(copy.text(), lineNumber);
}

/// The lines of the element set as a test has set its texts, converted as
/// the texts of a record read by name are: copied into the columns first.
inline void convertHandSet(Converter &converter, int lineNumber = 2)
{
    const TElementSet &e = converter.elementSet;
    // In column order; column 10 (the ephemeris type) is not read.
    const std::array<std::string, RowColumns::count> kept { std::string(e.satname),
        std::string(e.intldesig), std::string(e.epochtext), std::string(e.meanmotion),
        std::string(e.eccentricity), std::string(e.inclination), std::string(e.raan),
        std::string(e.argperigee), std::string(e.meananomaly), std::string(),
        std::string(e.classification), std::string(e.catnumber), std::string(e.elsetnumber),
        std::string(e.revnumber), std::string(e.bstar), std::string(e.ndot), std::string(e.ddot) };
    RowColumns::Texts texts;
    for (std::size_t i = 0; i < kept.size(); ++i)
        texts[i] = kept[i];
    converter.takeTexts(texts, lineNumber);
    converter.ConvertTLE();
}

} // namespace varnholt::testing
