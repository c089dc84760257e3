// The TLE file reader on arbitrary bytes.
//
// Bytes that are not already a TLE file (or are JSON, as a first "[" makes
// them) get a valid entry in front, so that every input reaches the reader.
// A run that ends well must write an entry
// for each entry of the input, read here again by a plain reader: the same
// name (or the catalogue number for an entry of two lines), the catalogue
// number in the letter form, every other column of both lines as the input
// has it, and valid checksums. A run that stops names a line of the input
// with a documented message.

#include "fuzz_forms.h"
#include "line_forms.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace varnholt;
using namespace varnholt::fuzz;

constexpr std::string_view validEntry
    = "1 25544U 98067A   26343.49618359  .00015004  00000+0  26994-3 0  9995\n"
      "2 25544  51.6322 214.1180 0004537 045.9187 314.2227 15.49876118502919\n";

struct InputEntry {
    std::string name;
    std::string line1; // the first 68 columns
    std::string line2;
};

// An element line's first 68 columns, blanks at its end taken off first.
std::string columns(std::string line)
{
    line.erase(line.find_last_not_of(' ') + 1);
    line.resize(68, ' ');
    return line;
}

// The entries of an input that the run converted whole.
std::vector<InputEntry> referenceEntries(std::string_view bytes)
{
    std::vector<std::string> all = referenceLines(bytes);
    // A byte-order mark is passed over in front of the file only.
    if (!all.empty() && all[0].starts_with("\xEF\xBB\xBF"))
        all[0].erase(0, 3);
    std::vector<std::string> lines;
    for (std::string &line : all)
        if (!referenceBlankRow(line))
            lines.push_back(std::move(line));
    std::vector<InputEntry> entries;
    for (std::size_t k = 0; k < lines.size();) {
        InputEntry entry;
        if (!lines[k].starts_with("1 ")) {
            std::string name = lines[k++];
            if (name.starts_with("0 "))
                name.erase(0, 2);
            name.erase(name.find_last_not_of(' ') + 1);
            entry.name = name;
        }
        require(k + 1 < lines.size(), "an entry cut short was converted");
        entry.line1 = columns(lines[k++]);
        entry.line2 = columns(lines[k++]);
        entries.push_back(entry);
    }
    return entries;
}

// The entries of the output, each of two valid element lines with the same
// catalogue number. Unlike the other forms', line 1's ephemeris type is the
// input's, whatever it is.
std::vector<Entry> outputEntries(std::string_view output)
{
    const std::vector<std::string_view> lines = entryLines(output);
    std::vector<Entry> entries;
    for (std::size_t k = 0; k < lines.size(); k += 3) {
        const Entry entry { lines[k], lines[k + 1], lines[k + 2] };
        checkElementLine(entry.line1, '1');
        checkElementLine(entry.line2, '2');
        require(entry.line1.substr(2, 5) == entry.line2.substr(2, 5),
            "catalogue numbers of the two lines differ", entry.line1);
        entries.push_back(entry);
    }
    return entries;
}

bool isDocumented(const FormRun &run)
{
    const std::string line = "Line " + std::to_string(run.line);
    const std::string_view message = run.message;
    return message.starts_with(line + ": the checksum is ") || message.starts_with(line + " has ")
        || message.starts_with(line + ": the catalogue number ")
        || message.starts_with(line + " should be line ")
        || message == line + ": the file ends inside the entry that begins there"
        || message == line + ": the line is longer than 1 MiB"
        || message == "Not enough memory for line " + std::to_string(run.line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char *>(data), size);
    // A first character "[" makes any input JSON, "<" XML.
    std::string_view start = bytes;
    if (start.starts_with("\xEF\xBB\xBF"))
        start.remove_prefix(3);
    const std::size_t first = start.find_first_not_of(" \t\r\n");
    const bool otherForm
        = first != std::string_view::npos && (start[first] == '[' || start[first] == '<');
    if (otherForm || lineFormOf(bytes, true) != LineForm::tle)
        bytes.insert(0, validEntry);
    require(lineFormOf(bytes, true) == LineForm::tle, "a valid entry in front is no TLE file");

    const FormRun run = runOn(bytes);
    const std::vector<Entry> entries = outputEntries(run.output);
    if (run.failed) {
        require(isDocumented(run), "undocumented message", run.message);
        require(run.line >= 1, "the error names no line", run.message);
        const auto lines = static_cast<int>(referenceLines(bytes).size());
        require(run.line <= lines, "the error names a line past the end", run.message);
        return 0;
    }
    require(run.result.outcome == RunOutcome::Converted, "a TLE file was refused");
    const std::vector<InputEntry> expected = referenceEntries(bytes);
    require(run.result.count == static_cast<int>(entries.size()), "wrong count");
    // The letter form carries every number five columns hold.
    require(run.result.leftOut == 0 && entries.size() == expected.size(),
        "entries written and read differ in number");
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const Entry &entry = entries[k];
        const InputEntry &input = expected[k];
        const std::string number = input.line1.substr(2, 5);
        const std::optional<long long> value
            = referenceCatalogueValue(number.substr(number.find_first_not_of(' ')));
        require(value.has_value(), "an entry of no catalogue number converted", number);
        require(entry.line1.substr(2, 5) == referenceCatalogue(static_cast<long>(*value)),
            "the catalogue number is not the input's", entry.line1);
        require(entry.line1.substr(0, 2) == input.line1.substr(0, 2)
                && entry.line1.substr(7, 61) == input.line1.substr(7, 61)
                && entry.line2.substr(0, 2) == input.line2.substr(0, 2)
                && entry.line2.substr(7, 61) == input.line2.substr(7, 61),
            "a column other than the number changed", entry.line1);
        require(entry.name == (input.name.empty() ? entry.line1.substr(2, 5) : input.name),
            "the name is not the input's", entry.name);
    }
    return 0;
}
