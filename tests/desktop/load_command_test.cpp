// The load commands with a recording window: what they ask, what they show
// and where, and the numbering mode they leave behind.

#include "application_rules.h"
#include "errors.h"
#include "load_command.h"
#include "recording_host.h"
#include "test_support.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnholt {

/// How GoogleTest prints a point in its messages.
inline void PrintTo(Point point, std::ostream *out) { *out << point.x << ',' << point.y; }
// Prints a filter entry as its quoted description and patterns, so a failed comparison of entry
// vectors can be read.
inline void PrintTo(const FilterEntry &entry, std::ostream *out)
{
    *out << '"' << entry.description << "\" | \"" << entry.patterns << '"';
}

namespace {

    namespace fs = std::filesystem;
    using testing::caseName;
    using testing::exampleEntry;
    using testing::exampleRow;
    using testing::header;
    using testing::PrintTo;
    using testing::readBytes;
    using testing::RecordingHost;
    using Message = RecordingHost::Message;

    // The example row as a std::string, so tests can find and replace fields in it and join it
    // with the header into whole files.
    const std::string row(exampleRow);

    TEST(LoadCommandTexts, SummaryAndPlaces)
    {
        // The base summary: the count, the saved name, then three line breaks before the padded
        // "Click OK" line.
        EXPECT_EQ(summaryMessage(1, "/d/a.TLE"),
            "Conversion completed (1 satellites)\n\nFile saved as /d/a.TLE\n\n\n"
            "                        Click OK to SAVE and EXIT.");
        // Letter-form numbers add one line after the file's name, and only then.
        EXPECT_EQ(summaryMessage(1, "/d/a.TLE", 0), summaryMessage(1, "/d/a.TLE"));
        // With a nonzero count of letter-form numbers, one paragraph is inserted after the file
        // name. It is singular for 1 and plural for 2, as the next check shows.
        EXPECT_EQ(summaryMessage(3, "/d/a.TLE", 1),
            "Conversion completed (3 satellites)\n\nFile saved as /d/a.TLE\n\n"
            "1 catalogue number above 99999 written in letter form (A0000 is 100000); a tracker "
            "that reads only digits needs \"Load with Five-Digit Numbers\".\n\n\n"
            "                        Click OK to SAVE and EXIT.");
        EXPECT_THAT(summaryMessage(3, "/d/a.TLE", 2),
            ::testing::HasSubstr("TLE\n\n2 catalogue numbers above 99999 written"));
        // The summary box sits 75 right and 65 below the given point ({100, 200} gives {175,
        // 265}). The wrong-header box sits 125 right and 100 below it ({-200, 10} gives {-75,
        // 110}).
        EXPECT_EQ(summaryPlace({ 100, 200 }), (Point { 175, 265 }));
        EXPECT_EQ(wrongHeaderPlace({ -200, 10 }), (Point { -75, 110 }));
    }

    /// A run's result as the load command gets it: `count` written to /d/a.TLE,
    /// `leftOut` left out, the first of them named.
    RunResult runResult(int count,
        int leftOut,
        std::vector<std::string> named,
        std::uint32_t highest = 339'999,
        int letterNumbers = 0)
    {
        // Builds a converted result for /d/a.TLE. `highest` is the largest catalogue number the
        // chosen form carries: 339999 for letter form and 109999 for five-digit numbers, as the
        // left-out paragraphs quote it.
        RunResult result;
        result.outcome = RunOutcome::Converted;
        result.count = count;
        result.outputName = "/d/a.TLE";
        result.letterNumbers = letterNumbers;
        result.leftOut = leftOut;
        result.leftOutNumbers = std::move(named);
        result.highestCarried = highest;
        return result;
    }

    /// `result` with `count` records left out for their mean element theory.
    RunResult withOtherTheory(RunResult result, int count)
    {
        // Only the count of records left out for their theory changes; the rest of the result is
        // kept.
        result.leftOutTheory = count;
        return result;
    }

    struct LeftOutCase {
        const char *name;
        RunResult result;
        std::string paragraph; ///< after the file's name; empty: the summary as without
    };

    class SummaryLeftOut : public ::testing::TestWithParam<LeftOutCase> { };

    TEST_P(SummaryLeftOut, OneParagraphAfterTheFilesName)
    {
        // The expected text is the plain summary with "\n\n" and the paragraph inserted right
        // before the "\n\n\n   " gap above "Click OK". So the paragraph follows the file name and
        // any letter-form line.
        const LeftOutCase &c = GetParam();
        // The summary without records left out, which the one with them extends.
        std::string expected = summaryMessage(c.result.count, "/d/a.TLE", c.result.letterNumbers);
        if (!c.paragraph.empty())
            expected.insert(expected.find("\n\n\n   "), "\n\n" + c.paragraph);
        EXPECT_EQ(summaryMessage(c.result), expected);
    }

    // At most three catalogue numbers are named, and "..." is added when more were left out than
    // named. "satellite/its" is used for a count of 1, and the theory paragraph always comes last.
    INSTANTIATE_TEST_SUITE_P(Texts,
        SummaryLeftOut,
        ::testing::Values(LeftOutCase { "NoneLeftOut", runResult(995, 0, {}), "" },
            LeftOutCase { "MoreThanNamed",
                runResult(995, 5, { "799501621", "799501622", "799501623" }),
                "5 satellites left out: catalogue numbers above 339999 have no TLE form "
                "(799501621, 799501622, 799501623, ...)." },
            LeftOutCase { "AllNamed", runResult(3, 2, { "110000", "270449" }, 109'999),
                "2 satellites left out: catalogue numbers above 109999 have no five-digit "
                "stand-in (110000, 270449)." },
            LeftOutCase { "One", runResult(0, 1, { "799501621" }),
                "1 satellite left out: catalogue numbers above 339999 have no TLE form "
                "(799501621)." },
            LeftOutCase { "ThreeNamedExactly",
                runResult(7, 3, { "110000", "270449", "799501621" }, 109'999),
                "3 satellites left out: catalogue numbers above 109999 have no five-digit "
                "stand-in (110000, 270449, 799501621)." },
            LeftOutCase { "OtherTheory", withOtherTheory(runResult(4, 0, {}), 2),
                "2 satellites left out: their mean elements are not SGP4." },
            // After the letter-form line, which the run also has.
            LeftOutCase { "AfterTheLetterFormLine", runResult(4, 1, { "799501621" }, 339'999, 2),
                "1 satellite left out: catalogue numbers above 339999 have no TLE form "
                "(799501621)." },
            // Records of another mean element theory: a paragraph of their own, last.
            LeftOutCase { "OneOfAnotherTheory", withOtherTheory(runResult(3, 0, {}), 1),
                "1 satellite left out: its mean elements are not SGP4." },
            LeftOutCase { "ForTheirNumbersAndTheory",
                withOtherTheory(runResult(3, 1, { "799501621" }), 4),
                "1 satellite left out: catalogue numbers above 339999 have no TLE form "
                "(799501621).\n\n4 satellites left out: their mean elements are not SGP4." }),
        caseName);

    struct WhereCase {
        const char *name;
        int line;
        int written;
        std::string outputName;
        std::string paragraph;
    };

    class WhereRunEnded : public ::testing::TestWithParam<WhereCase> { };

    TEST_P(WhereRunEnded, NamesTheLineAndFileAndWhatWasWritten)
    {
        const WhereCase &c = GetParam();
        // The error carries its line, and setWritten records how many entries were written before
        // it and to which file.
        ConversionError error("message", c.line);
        error.setWritten(c.written, c.outputName);
        EXPECT_EQ(whereRunEnded(error, "/data/active.csv"), c.paragraph);
    }

    INSTANTIATE_TEST_SUITE_P(Texts,
        WhereRunEnded,
        ::testing::Values(WhereCase { "RowAfterEntries", 118, 117, "/data/active.TLE",
                              "Line 118 of /data/active.csv.\n"
                              "117 satellites before it were written to /data/active.TLE." },
            WhereCase { "RowAfterOneEntry", 3, 1, "/data/active.TLE",
                "Line 3 of /data/active.csv.\n1 satellite before it was written to "
                "/data/active.TLE." },
            WhereCase { "FirstRow", 2, 0, "/data/active.TLE",
                "Line 2 of /data/active.csv.\nNothing was written to /data/active.TLE." },
            WhereCase { "NoOutputCreated", 0, 0, "",
                "While converting /data/active.csv.\nNothing was written." },
            WhereCase { "DiskFullAfterEntries", 0, 6000, "/data/active.TLE",
                "While converting /data/active.csv.\n"
                "6000 satellites were written to /data/active.TLE." }),
        caseName);

    // A LoadError wraps the run's error with the input's name. Its box text is the message with a
    // full stop, a blank line, then the where paragraph. The bare ConversionError gets only the
    // message and the full stop.
    TEST(LoadCommandTexts, ErrorBoxAddsWhereBelowTheMessageAsItStands)
    {
        ConversionError error("'-5.4321' is not a valid floating point value", 118);
        error.setWritten(117, "/data/active.TLE");
        const auto boxText = [](const auto &thrown) {
            try {
                throw thrown;
            } catch (...) {
                return errorBoxText(std::current_exception());
            }
        };
        EXPECT_EQ(boxText(LoadError(error, "/data/active.csv")),
            "'-5.4321' is not a valid floating point value.\n\nLine 118 of /data/active.csv.\n"
            "117 satellites before it were written to /data/active.TLE.");
        // A run's error that did not come through the load command: the message alone.
        EXPECT_EQ(boxText(error), "'-5.4321' is not a valid floating point value.");
    }

    struct FilterCase {
        const char *name;
        std::string_view filter;
        std::vector<FilterEntry> entries;
    };

    class FilterEntries : public ::testing::TestWithParam<FilterCase> { };

    TEST_P(FilterEntries, ReadInOrder)
    {
        EXPECT_EQ(filterEntries(GetParam().filter), GetParam().entries);
    }

    // The filter is read as description|patterns pairs. A lone trailing item serves as both
    // description and patterns, "Text|" keeps empty patterns, and an empty filter gives no
    // entries.
    INSTANTIATE_TEST_SUITE_P(Texts,
        FilterEntries,
        ::testing::Values(FilterCase { "LoadCommands", loadFilter,
                              { { "CSV satellite data (*.csv, *.txt)", "*.csv;*.txt" },
                                  { "JSON satellite data (*.json)", "*.json" },
                                  { "XML satellite data (*.xml)", "*.xml" },
                                  { "KVN satellite data (*.kvn)", "*.kvn" },
                                  { "TLE files (*.tle, *.3le, *.txt)", "*.tle;*.3le;*.txt" },
                                  { "All files (*.*)", "*.*" } } },
            FilterCase { "OneEntry", "Text|*.txt", { { "Text", "*.txt" } } },
            FilterCase { "PatternsWithoutDescription", "*.csv", { { "*.csv", "*.csv" } } },
            FilterCase { "LastPatternsMissing", "Text|*.txt|*.dat",
                { { "Text", "*.txt" }, { "*.dat", "*.dat" } } },
            FilterCase { "EmptyPatterns", "Text|", { { "Text", "" } } },
            FilterCase { "Empty", "", {} }),
        caseName);

    /// The three commands of the File menu, and a file handed over without the dialog.
    enum class Command { load, renumber, fiveDigit, handedOver };

    // One ending, checked under all four commands: the input bytes, whether the dialog answers "",
    // the single box expected, the outcome expected and the error message expected.
    struct EndingCase {
        const char *name;
        std::optional<std::string> bytes; ///< the input file's; none for a cancelled dialog
        bool emptyName = false; ///< the dialog gives an empty name
        std::optional<Message>
            shown; ///< the one box shown, its text with "<output>" for the TLE's name
        std::optional<RunOutcome> outcome; ///< none when cancelled or when the run throws
        std::string error; ///< the ConversionError's message, when the run throws
    };

    class LoadCommandEnding : public ::testing::TestWithParam<EndingCase> {
    protected:
        /// Runs `command` on the case's input; the result, or the error's message.
        std::optional<RunResult> run(Command command, std::string &error)
        {
            // When the case has bytes, they are written to active.csv and the dialog answers with
            // that path. A cancelled dialog answers nothing, and emptyName overrides either with
            // "".
            const EndingCase &c = GetParam();
            std::string path;
            if (c.bytes) {
                path = (m_folder.path() / "active.csv").string();
                testing::writeBytes(path, *c.bytes);
            }
            host.answer = c.bytes ? std::optional<std::string>(path) : std::nullopt;
            if (c.emptyName)
                host.answer = "";
            // A fresh LoadCommand on the fixture's shared Conversion, so modes or counters left by
            // one command are visible to the next.
            LoadCommand load(conversion, host);
            try {
                switch (command) {
                case Command::load:
                    return load.loadCSVfile();
                case Command::renumber:
                    return load.loadAndRenumber();
                case Command::fiveDigit:
                    return load.loadWithFiveDigitNumbers();
                case Command::handedOver:
                    // A handed-over file skips the dialog. The cancelled cases pass "" here, and
                    // the table expects the same "Not a valid filename" notice for them.
                    return load.loadChosenFile(host.answer.value_or(std::string()));
                }
            } catch (const ConversionError &caught) {
                // Only the message is kept; the result stays empty, the same as for a command that
                // returns no result.
                error = caught.what();
            }
            return std::nullopt;
        }

        const testing::TemporaryFolder m_folder { "load" };
        Conversion conversion;
        RecordingHost host;
    };

    // All four commands run on one Conversion and host. Recorded boxes and filters are cleared
    // each round, so the counts checked belong to this command alone.
    TEST_P(LoadCommandEnding, ShowsOneBoxAndLeavesTheNumberingOff)
    {
        const EndingCase &c = GetParam();
        const std::string output = (m_folder.path() / "active.TLE").string();
        for (const Command command :
            { Command::load, Command::renumber, Command::fiveDigit, Command::handedOver }) {
            SCOPED_TRACE(static_cast<int>(command));
            host.messages.clear();
            host.filters.clear();
            std::string error;
            const std::optional<RunResult> result = run(command, error);

            EXPECT_EQ(error, c.error);
            EXPECT_EQ(result.has_value(), c.outcome.has_value());
            if (result && c.outcome) {
                EXPECT_EQ(result->outcome, *c.outcome);
            }
            if (c.shown) {
                ASSERT_EQ(host.messages.size(), 1U);
                const Message &shown = host.messages[0];
                std::string text = c.shown->text;
                // "<output>" (8 characters) stands for active.TLE in the temporary folder, the
                // name the run gives the output of active.csv.
                if (const std::size_t at = text.find("<output>"); at != std::string::npos)
                    text.replace(at, 8, output);
                EXPECT_EQ(shown.kind, c.shown->kind);
                EXPECT_EQ(shown.text, text);
                EXPECT_EQ(shown.at, c.shown->at);
            } else {
                EXPECT_TRUE(host.messages.empty());
            }
            // The menu commands ask with the dialog; a handed-over file does not.
            EXPECT_EQ(host.filters.size(), command == Command::handedOver ? 0U : 1U);
            // Both modes must be back at 0 after every command, including those that ended in an
            // error or a cancel.
            EXPECT_EQ(conversion.renumbermode, 0);
            EXPECT_EQ(conversion.fivedigitmode, 0);
        }
    }

    const std::string goodFile = std::string(header) + "\n" + row + "\n";

    // A file whose header is wrong and an empty file both end as WrongHeader, with the placed
    // error box. A failing row shows no box here; its ConversionError reaches the caller instead.
    INSTANTIATE_TEST_SUITE_P(Endings,
        LoadCommandEnding,
        ::testing::Values(
            EndingCase { "Cancelled", std::nullopt, false,
                Message { Message::Notice, "Not a valid filename", {} }, std::nullopt, "" },
            EndingCase { "EmptyName", std::nullopt, true,
                Message { Message::Notice, "Not a valid filename", {} }, std::nullopt, "" },
            EndingCase { "WrongHeader", "object_name,object_id\n" + row + "\n", false,
                Message { Message::PlacedError,
                    "This is not a satellite CSV data file\n\n      Click OK to exit",
                    { 225, 300 } },
                RunOutcome::WrongHeader, "" },
            EndingCase { "Converted", goodFile, false,
                Message { Message::PlacedNotice,
                    "Conversion completed (1 satellites)\n\nFile saved as <output>\n\n\n"
                    "                        Click OK to SAVE and EXIT.",
                    { 175, 265 } },
                RunOutcome::Converted, "" },
            EndingCase { "ErrorInARow", std::string(header) + "\n" + row + "\nonly,three,columns\n",
                false, std::nullopt, std::nullopt,
                "Line 3 has only 3 columns; a satellite row has 17" },
            EndingCase { "EmptyFile", "", false,
                Message { Message::PlacedError,
                    "This is not a satellite CSV data file\n\n      Click OK to exit",
                    { 225, 300 } },
                RunOutcome::WrongHeader, "" }),
        caseName);

    class LoadCommandRun : public ::testing::Test {
    protected:
        std::string write(const std::string &name, const std::string &bytes)
        {
            const fs::path path = m_folder.path() / name;
            testing::writeBytes(path, bytes);
            return path.string();
        }

        const testing::TemporaryFolder m_folder { "load" };
        Conversion conversion;
        RecordingHost host;
        LoadCommand load { conversion, host };
    };

    // The first command loads the file. Then the answer is reset, so the second dialog is
    // cancelled and loadAndRenumber returns nothing. lastNames shows each dialog was offered the
    // previous file name, "" on the first.
    TEST_F(LoadCommandRun, DialogOffersTheFilterAndTheNameChosenLast)
    {
        const std::string input = write("a.csv", goodFile);
        host.answer = input;
        load.loadCSVfile();
        host.answer.reset();
        EXPECT_EQ(load.loadAndRenumber(), std::nullopt);
        EXPECT_EQ(host.filters, std::vector<std::string>(2, std::string(loadFilter)));
        EXPECT_EQ(host.lastNames, (std::vector<std::string> { "", input }));
        // Cancelled, the command keeps the last file and the counter as they were.
        EXPECT_EQ(conversion.sourcefilename, input);
        // The counter still reads 20000, since neither a plain load nor a cancelled renumbering
        // moved it.
        EXPECT_EQ(conversion.renumbercounter, 20000);
    }

    TEST_F(LoadCommandRun, EachCommandWritesItsNumbersAndTheNextLoadTheFilesOwn)
    {
        // 100000 is written A0000 in letter form, 90000 as a five-digit stand-in.
        std::string high = row;
        // ",40732," is 7 characters and becomes ",100000,", a number above 99999 that has no plain
        // five-digit text.
        high.replace(high.find(",40732,"), 7, ",100000,");
        const std::string input = write("h.csv", std::string(header) + "\n" + high + "\n");
        const std::string output = (m_folder.path() / "h.TLE").string();
        const auto catalogueNumber = [&] { return readBytes(output).substr(2 + 12 + 2, 5); };
        host.answer = input;

        // Renumbering writes 20001 from the counter. Five-digit mode writes 90000. The plain load
        // writes letter form "A0000" and reports one letter number in its summary, and the counter
        // stays at 20001.
        EXPECT_EQ(load.loadAndRenumber()->letterNumbers, 0);
        EXPECT_EQ(catalogueNumber(), "20001");
        EXPECT_EQ(load.loadWithFiveDigitNumbers()->letterNumbers, 0);
        EXPECT_EQ(catalogueNumber(), "90000");
        const std::optional<RunResult> plain = load.loadCSVfile();
        EXPECT_EQ(plain->letterNumbers, 1);
        EXPECT_EQ(catalogueNumber(), "A0000");
        EXPECT_EQ(host.messages.back().text, summaryMessage(1, output, 1));
        EXPECT_EQ(conversion.renumbercounter, 20001);
    }

    TEST_F(LoadCommandRun, ErrorKeepsEarlierEntriesAndTheCounterRunsOn)
    {
        std::string bad = row;
        bad.replace(bad.find("0.0512"), 6, "0.05x2");
        const std::string input
            = write("e.csv", std::string(header) + "\n" + row + "\n" + bad + "\n");
        host.answer = input;
        try {
            load.loadAndRenumber();
            FAIL() << "no error";
        } catch (const LoadError &error) {
            EXPECT_STREQ(error.what(), "'0.05x2' is not a valid floating point value");
            EXPECT_EQ(error.line(), 3);
            EXPECT_EQ(error.inputName(), input);
        }
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(conversion.renumbermode, 0);
        // The counter reads 20002: the failing row had taken a number too. The file keeps the
        // first row's entry, numbered 20001.
        EXPECT_EQ(conversion.renumbercounter, 20002);
        EXPECT_THAT(readBytes(m_folder.path() / "e.TLE"),
            ::testing::StartsWith("EXAMPLESAT 4\r\n1 20001U"));
    }

    TEST_F(LoadCommandRun, SummaryGoesBesideTheWindowWhereItIsAfterTheRun)
    {
        host.answer = write("a.csv", goodFile);
        // The window is placed before the run. The box goes 75 right and 65 below where it then
        // is: {-30, 0} gives {45, 65}.
        host.window = { -30, 0 };
        const std::optional<RunResult> result = load.loadCSVfile();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->count, 1);
        EXPECT_EQ(readBytes(m_folder.path() / "a.TLE"), exampleEntry);
        ASSERT_EQ(host.messages.size(), 1U);
        EXPECT_EQ(host.messages[0].at, (Point { 45, 65 }));
    }

} // namespace
} // namespace varnholt
