#pragma once

#include "element_set.h"
#include "field_text.h"
#include "file_io.h"
#include "padded_text.h"
#include "record_texts.h"
#include "row_columns.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varnholt {

class LineReader;
class NamedColumns;
class OutputFile;
struct KeptEntry;

/// How a run ended (an error ends it by an exception instead).
enum class RunOutcome {
    WrongHeader, ///< none of the forms read: nothing was written
    Converted, ///< every row converted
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

/// The conversion state and its runs. One instance lives as long as the main
/// window (or the command-line process); the renumber counter is never reset
/// while it lives. `renumbermode`, `fivedigitmode` and `namewidth` are the
/// options every run follows, as they stand when it starts.
///
/// A run reads three forms of input, told apart by their first bytes (a
/// UTF-8 byte-order mark in front passed over):
/// - CSV whose header begins "OBJECT_NAME,OBJECT_ID": its rows are read by
///   position, the 17 columns in the standard order (columnNames), commas
///   always separating; unless the header is not the standard one but names
///   every needed column, which makes it the next form;
/// - CSV whose header names every needed column, in any order, beside any
///   others: its rows are read by those names with RFC 4180 quoting
///   (NamedColumns, CsvRecord);
/// - a JSON array of records keyed by the same names, when the first byte
///   that is not blank is "[" (readJsonRecords);
/// - an XML document in the OMM form, with elements of the same names, when
///   that byte is "<" (readXmlRecords);
/// - KVN messages ("KEY = value" lines) under the same names, when the first
///   line that is neither blank nor a COMMENT is "CCSDS_OMM_VERS = ..."
///   (readKvnRecords);
/// - TLE files of two or three lines an entry, when the first or second line
///   that is not blank begins "1 " and the next "2 " (readTleEntries): each
///   entry is written again with its catalogue number in the run's form (or
///   the renumber counter's) and the checksums computed again, every other
///   column of its lines as it stands; an entry without a name line gets its
///   catalogue number, as written, for a name.
/// Anything else is RunOutcome::WrongHeader. Every form's element sets go
/// through the same conversion; errors name the line of the row or record.
///
/// A run shows nothing: its caller tells the user from the result. Errors
/// (I/O, number texts, short rows, a line too long for the memory left) are
/// thrown as ConversionError after every file the run opened has been closed;
/// entries written before the error stay in the output, and the error tells
/// how many and where (ConversionError::written). A record whose catalogue
/// number the run's form cannot carry is no error: it is left out, and the
/// run goes on (RunResult::leftOut).
class Conversion {
public:
    Conversion();

    /// The run on the file `path`: `sourcefilename` becomes `path` and
    /// `outputstem` its stem (outputStemApart), then it writes `outputName`, or
    /// `outputstem` + "TLE" (readdatafile) when that is empty. The output is
    /// created once the header is accepted, and refused when it is the input
    /// under another name.
    RunResult convertFile(const std::string &path, const std::string &outputName = {});

    /// The run on `sourcefilename`, writing `outputstem` + "TLE".
    RunResult readdatafile();

    /// The run on already open files (standard input and output of the
    /// command-line converter), which stay open.
    RunResult convertStreams(FileHandle input, FileHandle output);

    /// The run from the open `input`, which stays open, into the file
    /// `outputName`, created once the header is accepted and refused when it
    /// is `input` itself.
    RunResult convertStreams(FileHandle input, const std::string &outputName);

    /// Builds `line1` and `line2` from `elementSet`. Throws ConversionError when a
    /// field's text does not read or does not fit its TLE field, naming the
    /// first such text in the order the fields are placed: line 1's, then line
    /// 2's, each line's in column order. `line1` and `line2` then stay as they were.
    /// The texts splitRow put into `elementSet` are read where they stand in
    /// the kept row; once the caller has put a text of its own in place of
    /// any, also before the first row, all are read from copies.
    void ConvertTLE();

    /// Splits one data row into `elementSet`, advancing the renumber counter in
    /// renumber mode. Throws ConversionError for a row of fewer than 17
    /// columns, naming `lineNumber`.
    void splitRow(std::string_view row, int lineNumber);

    // The conversion state.
    int renumbermode = 0;
    /// 1 while catalogue numbers above 99999 are written as five-digit
    /// stand-ins (CatalogueForm::fiveDigits), 0 for the letter form.
    int fivedigitmode = 0;
    /// Name lines are cut to this many characters (nameLine); 0 keeps them whole.
    std::size_t namewidth = 0;
    std::int32_t renumbercounter = 20000;
    std::string sourcefilename;
    std::string outputstem;
    std::string blankline;
    std::string line1;
    std::string line2;
    TElementSet elementSet;

private:
    // The texts of the fields read as numbers, with room behind them, in the
    // order of TElementSet's members.
    struct NumberFields {
        PaddedText meanmotion;
        PaddedText eccentricity;
        PaddedText inclination;
        PaddedText raan;
        PaddedText argperigee;
        PaddedText meananomaly;
        PaddedText elsetnumber;
        PaddedText revnumber;
        PaddedText bstar;
        PaddedText ndot;
        PaddedText ddot;
    };

    RowColumns m_columns; // the row elementSet's texts point into
    NumberFields m_inRow; // the same texts as the row splitter made them
    std::string m_renumbered; // the renumber counter's text for the current row
    PaddedCopy m_copies; // elementSet's number texts when a caller set them
    NumberFields m_copied; // the texts in m_copies

    const NumberFields &copyNumberFields();
    CatalogueForm catalogueForm() const noexcept;
    // A result whose highestCarried is the current form's.
    RunResult startResult(RunOutcome outcome, const std::string &outputName) const;
    // Counts the current element set as left out, naming its number among the first few.
    void leaveOut(RunResult &result) const;
    void splitRow(PaddedText row, int lineNumber);
    void takeColumns(std::size_t found, int lineNumber);
    // The form of an input, from its first bytes and line.
    enum class InputForm { unknown, rows, namedRows, json, xml, kvn, tle };

    RunResult convertInto(const std::string &outputName);
    static InputForm readForm(LineReader &reader, NamedColumns &named);
    void convertForm(InputForm form,
        LineReader &reader,
        const NamedColumns &named,
        OutputFile &output,
        RunResult &result);
    void convertRows(LineReader &reader, OutputFile &output, RunResult &result);
    void convertNamedRows(
        LineReader &reader, const NamedColumns &named, OutputFile &output, RunResult &result);
    void convertJson(LineReader &reader, OutputFile &output, RunResult &result);
    void convertXml(LineReader &reader, OutputFile &output, RunResult &result);
    void convertKvn(LineReader &reader, OutputFile &output, RunResult &result);
    void convertTle(LineReader &reader, OutputFile &output, RunResult &result);
    // Writes an entry for each record `readRecords` hands to the function it
    // is given, with the record's first line; an error ends the run after
    // the complete entries.
    void convertRecords(OutputFile &output,
        RunResult &result,
        const std::function<void(const TakeRecord &)> &readRecords);
    // Builds the current entry (elementSet.satname, line1, line2) for one record.
    using BuildEntry = std::function<void()>;
    // Hands one record to the loop: its first line, and how its entry is built.
    using EntryStep = std::function<void(int line, const BuildEntry &build)>;
    // The one record loop of the forms read record by record: writes the
    // entry each step builds; a number the run's form cannot carry leaves
    // the record out, an error ends the run after the complete entries.
    void convertEntries(OutputFile &output,
        RunResult &result,
        const std::function<void(const EntryStep &)> &readEntries);
    void takeTexts(const RowColumns::Texts &texts, int lineNumber);
    // The lines of a TLE file's entry with the run's catalogue number.
    void takeEntry(const KeptEntry &entry);
    void assembleTakenLines();
    void writeCurrent(OutputFile &output, int &count, int &letterNumbers);
};

/// `outputstem` for a chosen path: the path up to and including the first "."
/// of its file name; a file name without "." gets one ("/data/active" gives
/// "/data/active.").
std::string outputStemFor(std::string_view path);

/// `outputstem` for a chosen path when the output is written beside it:
/// outputStemFor(path), with "out." added when that stem + "TLE" would be
/// `path` itself, letter case ignored ("active.tle" gives "active.out.", so
/// that the output is "active.out.TLE"), on every system alike.
std::string outputStemApart(std::string_view path);

/// A name line cut to at most `width` characters, trailing blanks removed. A
/// UTF-8 character that the cut would split is left out whole.
std::string_view nameLine(std::string_view name, std::size_t width) noexcept;

} // namespace varnholt
