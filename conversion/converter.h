#pragma once

#include "conversion.h"
#include "element_set.h"
#include "field_text.h"
#include "padded_text.h"
#include "record_texts.h"
#include "row_columns.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace varnholt {

class LineReader;
class NamedColumns;
class OutputFile;
struct KeptEntry;

/// The machinery of a run (Conversion::readdatafile): reads the input's
/// records into `elementSet` and builds each entry's lines. Its options and
/// counter are Conversion's, copied in before a run and the counter copied
/// back after it.
class Converter {
public:
    Converter();

    /// The run on `files`, as Conversion::readdatafile.
    RunResult run(const RunFiles &files);

    /// Builds `line1` and `line2` from `elementSet` as splitRow or takeTexts
    /// set it last. Throws ConversionError when a field's text does not read
    /// or does not fit its TLE field, naming the first such text in the order
    /// the fields are placed: line 1's, then line 2's, each line's in column
    /// order. `line1` and `line2` then stay as they were. Throws
    /// NumberNotCarried for a catalogue number the run's form cannot carry.
    void ConvertTLE();

    /// Splits one data row into `elementSet`, advancing the renumber counter in
    /// renumber mode. Throws ConversionError for a row of fewer than 17
    /// columns, naming `lineNumber`.
    void splitRow(PaddedText row, int lineNumber);

    /// The same for the texts of one record read by name or from another
    /// form, in column order.
    void takeTexts(const RowColumns::Texts &texts, int lineNumber);

    int renumbermode = 0;
    int fivedigitmode = 0;
    std::size_t namewidth = 0;
    std::int32_t renumbercounter = 20000;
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

    CatalogueForm catalogueForm() const noexcept;
    // A result whose highestCarried is the current form's.
    RunResult startResult(RunOutcome outcome, const std::string &outputName) const;
    // Counts the current element set as left out, naming its number among the first few.
    void leaveOut(RunResult &result) const;
    void takeColumns(std::size_t found, int lineNumber);
    // The form of an input, from its first bytes and line.
    enum class InputForm { unknown, rows, namedRows, json, xml, kvn, tle };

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
    // The lines of a TLE file's entry with the run's catalogue number.
    void takeEntry(const KeptEntry &entry);
    void assembleTakenLines();
    void writeCurrent(OutputFile &output, int &count, int &letterNumbers);
};

/// A name line cut to at most `width` characters, trailing blanks removed. A
/// UTF-8 character that the cut would split is left out whole.
std::string_view nameLine(std::string_view name, std::size_t width) noexcept;

} // namespace varnholt
