#pragma once

// The conversion core as its callers see it: the options of a run, the run,
// and how it ended. Errors are thrown as ConversionError (errors.h). Every
// other header in conversion/ is the core's own machinery.

#include "file_handle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varnholt {

class Converter;

/// How a run ended (an error ends it by an exception instead).
enum class RunOutcome {
    WrongHeader, ///< none of the forms read: nothing was written
    Converted, ///< every record converted
};

struct RunResult {
    RunOutcome outcome = RunOutcome::WrongHeader;
    int count = 0; ///< satellites written
    int letterNumbers = 0; ///< catalogue numbers among them written in the letter form (A0000 ...)
    std::string outputName; ///< the file written, or empty for an open file or none created
    /// Records left out because the run's catalogue form has no room for
    /// their numbers: a well-formed number above `highestCarried`. The run
    /// goes on past them; they are counted, and the first few named.
    int leftOut = 0;
    /// The catalogue numbers of the first `leftOutNamed` records left out, as the input writes
    /// them.
    std::vector<std::string> leftOutNumbers;
    /// The highest catalogue number the run's form writes: 339999 in the
    /// letter form, 109999 with five-digit stand-ins.
    std::uint32_t highestCarried = 339'999;
    /// Records left out because their mean elements are of a theory other
    /// than SGP4, which no TLE holds (XML records and KVN messages naming
    /// their MEAN_ELEMENT_THEORY). Not counted in `leftOut`.
    int leftOutTheory = 0;
};

/// How many of the records left out a run names in RunResult::leftOutNumbers.
inline constexpr std::size_t leftOutNamed = 3;

/// What a run reads and where it writes. The input is the file `inputPath`,
/// or `input` when that is open; the output is the file `outputName`, or
/// `output` when the name is empty and that is open, or else the file beside
/// the input file, outputStemApart(inputPath) + "TLE" (an open input has no
/// such place: its output is named or open). Open files are read and written
/// from where they stand and stay open.
struct RunFiles {
    std::string inputPath {};
    FileHandle input = noFile;
    std::string outputName {};
    FileHandle output = noFile;
};

/// The conversion state and its runs. One instance lives as long as the main
/// window (or the command-line process); the renumber counter is never reset
/// while it lives. `renumbermode`, `fivedigitmode` and `namewidth` are the
/// options every run follows, as they stand when it starts.
///
/// A run tells the input's form by its first bytes, never by the file's name
/// (a UTF-8 byte-order mark in front passed over):
/// - CSV whose header begins "OBJECT_NAME,OBJECT_ID": its rows are read by
///   position, the 17 columns in the standard order, commas always
///   separating; unless the header is not the standard one but names every
///   needed column, which makes it the next form;
/// - CSV whose header names every needed column, in any order, beside any
///   others: its rows are read by those names with RFC 4180 quoting;
/// - a JSON array of records keyed by the same names, when the first byte
///   that is not blank is "[";
/// - an XML document in the OMM form, with elements of the same names, when
///   that byte is "<";
/// - KVN messages ("KEY = value" lines) under the same names, when the first
///   line that is neither blank nor a COMMENT is "CCSDS_OMM_VERS = ...";
/// - TLE files of two or three lines an entry, when the first or second line
///   that is not blank begins "1 " and the next "2 ": each entry is written
///   again with its catalogue number in the run's form (or the renumber
///   counter's) and the checksums computed again, every other column of its
///   lines as it stands; an entry without a name line gets its catalogue
///   number, as written, for a name.
/// Anything else is RunOutcome::WrongHeader. Every form's element sets go
/// through the same conversion; errors name the line of the row or record.
///
/// A run shows nothing: its caller tells the user from the result. Errors
/// (I/O, number texts, short rows, a line too long for the memory left) are
/// thrown as ConversionError after every file the run opened has been closed;
/// entries written before the error stay in the output, and the error tells
/// how many and where (ConversionError::written). A record whose catalogue
/// number the run's form cannot carry, or whose mean elements are not SGP4's,
/// is no error: it is left out, and the run goes on (RunResult::leftOut,
/// RunResult::leftOutTheory).
class Conversion {
public:
    Conversion();
    ~Conversion();
    Conversion(const Conversion &) = delete;
    Conversion &operator=(const Conversion &) = delete;

    /// The run on `files`. A run on the file `files.inputPath` makes it
    /// `sourcefilename`. The output is created once the input's form is
    /// known, and refused when it is the input under another name.
    RunResult readdatafile(const RunFiles &files);

    // The options of a run.
    int renumbermode = 0;
    /// 1 while catalogue numbers above 99999 are written as five-digit
    /// stand-ins (90000-99999 for 100000-109999), 0 for the letter form.
    int fivedigitmode = 0;
    /// Name lines are cut to this many characters, never inside a UTF-8
    /// character, and trailing blanks removed; 0 keeps them whole.
    std::size_t namewidth = 0;
    /// In renumber mode, each entry's catalogue number is this counter after
    /// one is added to it.
    std::int32_t renumbercounter = 20000;

    /// The input file of the last run on a file by its name.
    std::string sourcefilename;

private:
    std::unique_ptr<Converter> m_converter;
};

/// The output file's name without "TLE" for a chosen path: the path up to
/// and including the first "." of its file name; a file name without "."
/// gets one ("/data/active" gives "/data/active.").
std::string outputStemFor(std::string_view path);

/// The same for an output written beside its input: outputStemFor(path),
/// with "out." added when that stem + "TLE" would be `path` itself, letter
/// case ignored ("active.tle" gives "active.out.", so that the output is
/// "active.out.TLE"), on every system alike.
std::string outputStemApart(std::string_view path);

} // namespace varnholt
