#pragma once

#include "record_texts.h"

#include <string_view>

namespace varnholt {

class LineReader;

/// The first word of every message of the KVN form.
inline constexpr std::string_view kvnFirstKey = "CCSDS_OMM_VERS";

/// Reads the messages of the KVN form ("KEY = value" lines) from `source`,
/// from its first line on (a UTF-8 byte-order mark in front passed over),
/// and gives each to `take` as it is read, with the line its CCSDS_OMM_VERS
/// stands on, or to `otherTheory`. One message's texts are kept at a time, and
/// lines longer than recordLimit are refused.
///
/// A message begins at each CCSDS_OMM_VERS line. Blank lines, COMMENT lines and
/// lines of one word ending in "_START" or "_STOP" are passed over, and so
/// are keys other than the column names (columnNames) and
/// MEAN_ELEMENT_THEORY. A value runs from the first character after the "="
/// that is not a blank to the line's end, blanks taken off its end, and a
/// unit in square brackets ("[deg]") off a number's. NORAD_CAT_ID, ELEMENT_SET_NO and
/// REV_AT_EPOCH lose a "+" and zeros in front ("+025544" gives "25544"), the
/// other numbers a "+" in front; every other text is given as it stands.
///
/// Returns the number of messages. Throws ConversionError, with line() set:
/// - "Line 7 is not a KEY = value line, a COMMENT or a START/STOP marker:
///   "<the line, cut after 40 characters, NUL shown as ?>"";
/// - "Message 2 has no MEAN_MOTION", for the line the message begins on,
///   naming the first missing key in columnNames' order (EPHEMERIS_TYPE may
///   be missing);
/// - "Message 2 has MEAN_MOTION twice", for the line of the second;
/// - "Line 7: the line is longer than 1 MiB";
/// - "Not enough memory for line 7";
/// and passes on whatever `take` throws. A message that is not SGP4's is
/// not checked for missing keys: it may hold others in their place.
int readKvnRecords(LineReader &source, const TakeRecord &take, const OtherTheory &otherTheory);

} // namespace varnholt
