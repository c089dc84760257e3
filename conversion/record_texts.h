#pragma once

#include "row_columns.h"

#include <functional>
#include <string_view>

namespace varnholt {

/// The header a CSV input read by position begins with.
inline constexpr std::string_view csvHeader = "OBJECT_NAME,OBJECT_ID";

/// Passed over in front of the header: spreadsheets begin their UTF-8 CSV files with it.
inline constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

/// What becomes of each record a reader of the named forms reads: its texts
/// in column order, and the line of the input the record begins on.
using TakeRecord = std::function<void(const RowColumns::Texts &texts, int line)>;

/// What becomes of a record whose mean elements are not the ones a TLE holds
/// (MEAN_ELEMENT_THEORY given and neither "SGP4" nor "SGP/SGP4"): the line
/// the record begins on.
using OtherTheory = std::function<void(int line)>;

} // namespace varnholt
