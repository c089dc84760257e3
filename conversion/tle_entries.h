#pragma once

#include <functional>
#include <string_view>

namespace varnholt {

class LineReader;

/// One entry of a TLE file as read.
struct KeptEntry {
    /// The name line, a "0 " in front and blanks at the end taken off; empty
    /// for an entry of two lines.
    std::string_view name;
    /// The first 68 columns of each element line, as the file has them.
    std::string_view line1;
    std::string_view line2;
    /// The catalogue number of both lines: five digits or fewer (the blanks
    /// in front taken off), or a letter and four digits.
    std::string_view catalogue;
};

/// What becomes of each entry readTleEntries reads, with the line it begins on.
using TakeEntry = std::function<void(const KeptEntry &entry, int line)>;

/// Reads the entries of a TLE file from `source`, from its first line on (a
/// UTF-8 byte-order mark in front passed over), and gives each to `take` as it
/// is read, with the line it begins on: its name line, or its line 1. One
/// entry is kept at a time, and lines longer than recordLimit are refused.
///
/// An entry is an optional name line, a line 1 (beginning "1 ") and a line 2
/// (beginning "2 "); blank lines are passed over. An element line has 69
/// characters, or 68 without its checksum, once blanks at its end are taken
/// off. Columns 3-7 of both lines hold the same catalogue number: up to five
/// digits, blanks in front, or a letter (A-Z without I and O) and four digits
/// (A0000 is 100000). Throws ConversionError, with line() set, for:
/// - "Line 7: the checksum is 3, the line's digits give 5" (or "the checksum
///   is "x", not a digit");
/// - "Line 7 has 71 characters; an element line has 69";
/// - "Line 7: the catalogue number "a0000" is neither digits nor a capital
///   letter (not I or O) and four digits";
/// - "Line 8: the catalogue number "25545" is not line 1's "25544"";
/// - "Line 8 should be line 2 of the entry, beginning "2 ": "<the line>"";
/// - "Line 8 should be line 1 of an entry, beginning "1 ": "<the line>"" for
///   a line after a name line, or a line 2 where an entry begins;
/// - "Line 9: the file ends inside the entry that begins there";
/// - "Line 7: the line is longer than 1 MiB";
/// and passes on whatever `take` throws. Returns the number of entries.
int readTleEntries(LineReader &source, const TakeEntry &take);

} // namespace varnholt
