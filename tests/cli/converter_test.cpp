// varnholt-convert run as a user runs it: in a folder holding copies of the
// fixtures, its exit status, both its streams and the files it leaves.

#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace varnholt {
namespace {

    namespace fs = std::filesystem;
    using testing::caseName;
    using testing::PrintTo;
    using testing::readBytes;

    // Reads a fixture's bytes straight from the VARNHOLT_TEST_DATA folder rather than from the
    // copy in the test folder, so expected texts come from these originals and a copy the program
    // changed cannot match them.
    std::string dataFile(const std::string &name)
    {
        return readBytes(fs::path(VARNHOLT_TEST_DATA) / name);
    }

    /// The TLE text with every name line (each third line from the first) cut to
    /// `width` characters, trailing blanks removed.
    std::string namesCut(const std::string &tle, std::size_t width)
    {
        std::string result;
        std::size_t start = 0;
        for (int line = 0; start < tle.size(); ++line) {
            // Lines are split on CRLF and each is joined again with CRLF below, so the result
            // keeps the fixture's line ends and can be compared byte for byte.
            const std::size_t end = tle.find("\r\n", start);
            std::string text = tle.substr(start, end - start);
            if (line % 3 == 0) {
                text.resize(std::min(text.size(), width));
                text.erase(text.find_last_not_of(' ') + 1);
            }
            result += text + "\r\n";
            // Steps over the two characters of "\r\n" to the start of the next line.
            start = end + 2;
        }
        return result;
    }

    // What one run of the program left behind: its exit code (-1 unless it exited normally) and
    // the whole text of each stream.
    struct Outcome {
        int status = -1;
        std::string out;
        std::string err;
    };

    // One command line and everything it must produce; `files` lists every new file the run may
    // leave, so an empty list means the run must write nothing.
    struct ConverterCase {
        const char *name;
        std::string arguments; ///< after the program's name, as a shell reads them
        int status;
        std::string out; ///< standard output, whole
        std::string err; ///< standard error, whole
        std::vector<std::pair<std::string, std::string>>
            files; ///< made in the folder, and their bytes
    };

    // Each test gets its own TemporaryFolder holding copies of the three input fixtures; run()
    // executes the program inside that folder and made() lists what it left there.
    class Converter : public ::testing::TestWithParam<ConverterCase> {
    protected:
        void SetUp() override
        {
            // Copies the inputs so the program reads and writes only inside the test folder; the
            // test body later compares these copies with the originals.
            for (const char *name : { "catalogue.csv", "stand-ins.csv", "edges.csv" })
                fs::copy_file(fs::path(VARNHOLT_TEST_DATA) / name, m_folder.path() / name);
        }

        Outcome run(const std::string &arguments) const
        {
            const fs::path out = m_folder.path() / ".out";
            const fs::path err = m_folder.path() / ".err";
            // The shell first changes into the folder, so relative arguments and derived output
            // names resolve there. The folder and the program are single-quoted, but the arguments
            // are not, so the shell splits them and applies redirections such as "<catalogue.csv".
            // The streams go to .out and .err in the same folder.
            const std::string command = "cd '" + m_folder.path().string() + "' && '"
                + VARNHOLT_CONVERT + "' " + arguments + " >.out 2>.err";
            // std::system returns a wait status rather than the exit code; the macros below take
            // the code only when the program ended by exiting, and a run ended any other way gives
            // -1, which no case expects.
            const int status = std::system(command.c_str());
            Outcome outcome { WIFEXITED(status) ? WEXITSTATUS(status) : -1, readBytes(out),
                readBytes(err) };
            // The capture files are removed before made() looks at the folder, so they never
            // appear as files the program made.
            fs::remove(out);
            fs::remove(err);
            return outcome;
        }

        /// The files in the folder other than the three inputs.
        std::vector<std::string> made() const
        {
            // Collects every name that does not end in .csv, not only names other than the three
            // inputs, and sorts them so the list can be compared with a case's files in any order.
            std::vector<std::string> names;
            for (const auto &entry : fs::directory_iterator(m_folder.path())) {
                const std::string name = entry.path().filename().string();
                if (!name.ends_with(".csv"))
                    names.push_back(name);
            }
            std::sort(names.begin(), names.end());
            return names;
        }

        // Declared const and shared by SetUp, run() and made(), so all three work in the same
        // folder for the whole test.
        const testing::TemporaryFolder m_folder { "converter" };
    };

    TEST_P(Converter, GivesItsStatusLinesAndFiles)
    {
        const ConverterCase &c = GetParam();
        const Outcome outcome = run(c.arguments);
        // Status and both streams are checked whole, so an extra line or a changed word in a
        // message fails the case.
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
        // Each expected file is compared byte for byte, then the sorted names are compared with
        // made(), so an unexpected extra output also fails; a case with no files asserts that the
        // run wrote nothing.
        std::vector<std::string> expectedNames;
        for (const auto &[name, bytes] : c.files) {
            expectedNames.push_back(name);
            EXPECT_EQ(readBytes(m_folder.path() / name), bytes) << name;
        }
        std::sort(expectedNames.begin(), expectedNames.end());
        EXPECT_EQ(made(), expectedNames);
        // The inputs are never written.
        for (const char *name : { "catalogue.csv", "stand-ins.csv", "edges.csv" })
            EXPECT_EQ(readBytes(m_folder.path() / name), dataFile(name)) << name;
    }

    const std::string leftOutNote
        = "; 1 left out, numbers above 109999 have no five-digit stand-in (110000)\n";
    // Starts with a blank because each case puts "; " and the count of letter-form numbers before
    // it, as in "; 4" + letterNote.
    const std::string letterNote = " numbers above 99999 in letter form (see --five-digit)\n";

    INSTANTIATE_TEST_SUITE_P(NumberForms,
        Converter,
        ::testing::Values(
            ConverterCase { "LetterFormByDefault", "stand-ins.csv", 0,
                "stand-ins.csv: 7 satellites written to stand-ins.TLE; 4" + letterNote, "",
                { { "stand-ins.TLE", dataFile("stand-ins.tle") } } },
            // The row without a stand-in is left out; every other is written.
            ConverterCase { "FiveDigitStandIns", "--five-digit stand-ins.csv", 0,
                "stand-ins.csv: 6 satellites written to stand-ins.TLE" + leftOutNote, "",
                { { "stand-ins.TLE", dataFile("stand-ins-five-digit.tle") } } },
            ConverterCase { "NoNoteWithoutLetterForms", "edges.csv", 0,
                "edges.csv: 3 satellites written to edges.TLE\n", "",
                { { "edges.TLE", dataFile("edges.tle") } } },
            ConverterCase { "FiveDigitLeavesLowerNumbers", "--five-digit edges.csv", 0,
                "edges.csv: 3 satellites written to edges.TLE\n", "",
                { { "edges.TLE", dataFile("edges.tle") } } }),
        caseName);

    // At width 24 the output equals the catalogue fixture itself; narrower widths are checked
    // against that fixture with only its name lines cut, so nothing but the name lines may change.
    INSTANTIATE_TEST_SUITE_P(NameWidth,
        Converter,
        ::testing::Values(
            ConverterCase { "PublishedWidth", "--name-width 24 catalogue.csv", 0,
                "catalogue.csv: 8 satellites written to catalogue.TLE; 3" + letterNote, "",
                { { "catalogue.TLE", dataFile("catalogue.tle") } } },
            ConverterCase { "Narrow", "--name-width=9 catalogue.csv", 0,
                "catalogue.csv: 8 satellites written to catalogue.TLE; 3" + letterNote, "",
                { { "catalogue.TLE", namesCut(dataFile("catalogue.tle"), 9) } } },
            ConverterCase { "One", "--name-width 1 edges.csv", 0,
                "edges.csv: 3 satellites written to edges.TLE\n", "",
                { { "edges.TLE", namesCut(dataFile("edges.tle"), 1) } } }),
        caseName);

    // With "-o -" the entries go to standard output and the summary moves to standard error. "-"
    // as the input reads standard input, and its summary names the input "-". Naming the input as
    // the output exits with 1 and leaves no file; read from standard input, the message omits the
    // "would be the input" part.
    INSTANTIATE_TEST_SUITE_P(Output,
        Converter,
        ::testing::Values(ConverterCase { "NamedFile", "-o active.tle catalogue.csv", 0,
                              "catalogue.csv: 8 satellites written to active.tle; 3" + letterNote,
                              "", { { "active.tle", dataFile("catalogue.tle") } } },
            ConverterCase { "LongForm", "stand-ins.csv --output=sub.tle --five-digit", 0,
                "stand-ins.csv: 6 satellites written to sub.tle" + leftOutNote, "",
                { { "sub.tle", dataFile("stand-ins-five-digit.tle") } } },
            ConverterCase { "StandardOutput", "-o - catalogue.csv", 0, dataFile("catalogue.tle"),
                "catalogue.csv: 8 satellites written to standard output; 3" + letterNote, {} },
            ConverterCase { "FromStandardInput", "--output active.tle - <catalogue.csv", 0,
                "-: 8 satellites written to active.tle; 3" + letterNote, "",
                { { "active.tle", dataFile("catalogue.tle") } } },
            // The input itself as the output is refused before anything is written.
            ConverterCase { "InputItself", "-o stand-ins.csv stand-ins.csv", 1, "",
                "varnholt-convert: stand-ins.csv: the output would be the input file itself "
                "(I/O error 32)\n",
                {} },
            ConverterCase { "StandardInputItself", "-o stand-ins.csv - <stand-ins.csv", 1, "",
                "varnholt-convert: -: I/O error 32\n", {} }),
        caseName);

    // Every usage error ends with this line and exits with status 2.
    const std::string tryHelp = "Try 'varnholt-convert --help'.\n";

    // The accepted name widths are 1 to 69. A missing value gets the message without its "not
    // '...'" part. Options are checked after a file name too, and --renumber with --five-digit is
    // refused however valid each is alone.
    INSTANTIATE_TEST_SUITE_P(Usage,
        Converter,
        ::testing::Values(
            ConverterCase { "NameWidthZero", "--name-width 0 edges.csv", 2, "",
                "varnholt-convert: --name-width takes a number from 1 to 69, not '0'\n" + tryHelp,
                {} },
            ConverterCase { "NameWidthAboveTheLine", "--name-width=70 edges.csv", 2, "",
                "varnholt-convert: --name-width takes a number from 1 to 69, not '70'\n" + tryHelp,
                {} },
            ConverterCase { "NameWidthNotANumber", "--name-width 2x edges.csv", 2, "",
                "varnholt-convert: --name-width takes a number from 1 to 69, not '2x'\n" + tryHelp,
                {} },
            ConverterCase { "NameWidthMissing", "edges.csv --name-width", 2, "",
                "varnholt-convert: --name-width takes a number from 1 to 69\n" + tryHelp, {} },
            ConverterCase { "OutputMissing", "edges.csv -o", 2, "",
                "varnholt-convert: -o takes a file name\n" + tryHelp, {} },
            ConverterCase { "OutputEmpty", "--output= edges.csv", 2, "",
                "varnholt-convert: --output takes a file name\n" + tryHelp, {} },
            ConverterCase { "OutputForTwoInputs", "-o all.tle edges.csv catalogue.csv", 2, "",
                "varnholt-convert: -o names one output, but there are 2 input files\n" + tryHelp,
                {} },
            ConverterCase { "RenumberWithFiveDigit", "--renumber --five-digit edges.csv", 2, "",
                "varnholt-convert: --renumber and --five-digit do not go together\n" + tryHelp,
                {} }),
        caseName);

    // Reuses the Converter fixture, so the three fixtures are copied here too; write() adds
    // test-made inputs beside them in the same folder.
    class ConverterMessages : public Converter {
    protected:
        void write(const std::string &name, const std::string &bytes) const
        {
            testing::writeBytes(m_folder.path() / name, bytes);
        }
    };

    TEST_F(ConverterMessages, NameTheLineOnceAndTheOutputThatWouldBeTheInput)
    {
        // The JSON message says its line itself: no "file:line:" in front.
        write("cut.json", "[\n{\"OBJECT_NAME\": }\n]\n");
        const Outcome json = run("cut.json");
        EXPECT_EQ(json.status, 1);
        EXPECT_TRUE(json.err.starts_with(
            "varnholt-convert: cut.json: The JSON is malformed at line 2, column "))
            << json.err;
        // A row's message that does not say its line gets it in front.
        std::string bad(testing::exampleRow);
        bad.replace(bad.find("0.0512"), 6, "0.05x2");
        write("bad.csv",
            std::string(testing::header) + "\n" + std::string(testing::exampleRow) + "\n" + bad);
        EXPECT_EQ(run("bad.csv").err,
            "varnholt-convert: bad.csv:3: '0.05x2' is not a valid floating point value\n");
        // An output named as the input is the input file itself.
        write("active.TLE", std::string(testing::header) + "\n");
        // "./active.TLE" and "active.TLE" are different texts for the same file, so the check
        // compares the files themselves rather than the argument strings.
        EXPECT_EQ(run("-o ./active.TLE active.TLE").err,
            "varnholt-convert: active.TLE: the output would be the input file itself "
            "(I/O error 32)\n");
        // The derived one goes beside it.
        EXPECT_EQ(run("active.TLE").out, "active.TLE: 0 satellites written to active.out.TLE\n");
    }

    /// The example row with the catalogue number `number`.
    std::string numbered(const std::string &number)
    {
        // Replaces the nine characters ",U,40732," so the classification and both commas stay in
        // place; numbered("110000") puts ",U,110000," in the row.
        std::string row(testing::exampleRow);
        return row.replace(row.find(",U,40732,"), 9, ",U," + number + ",");
    }

    // KVN and TLE files through the same run, their notes on the file's line.
    TEST_F(ConverterMessages, ReadKvnAndTleFiles)
    {
        // A TLE file is written beside itself, never over itself.
        write("active.tle", dataFile("published.tle"));
        // The input ends in .tle, so the output name derived from it would be the input itself;
        // the run writes active.out.TLE instead, and the line below checks that the input bytes
        // are unchanged.
        const Outcome tle = run("--five-digit active.tle");
        EXPECT_EQ(tle.status, 0);
        EXPECT_EQ(tle.out,
            "active.tle: 5 satellites written to active.out.TLE; 1 left out, numbers above 109999 "
            "have no five-digit stand-in (T0449)\n");
        EXPECT_EQ(readBytes(m_folder.path() / "active.tle"), dataFile("published.tle"));
    }

    TEST_F(ConverterMessages, LeftOutRecordsAreCountedAndNamedAndTheStatusStaysZero)
    {
        // 1,000 rows, five of them with nine-digit numbers that no TLE form carries.
        std::string rows = std::string(testing::header) + "\n";
        // k % 200 == 17 picks rows 17, 217, 417, 617 and 817, so five of the 1,000 rows get the
        // numbers 799501621 to 799501625 (k / 200 is 0 to 4). Only the first three are named,
        // followed by "...".
        for (int k = 0; k < 1000; ++k)
            rows += (k % 200 == 17 ? numbered(std::to_string(799501621 + k / 200))
                                   : std::string(testing::exampleRow))
                + "\n";
        write("active.csv", rows);
        const Outcome letters = run("active.csv");
        EXPECT_EQ(letters.status, 0);
        EXPECT_EQ(letters.out,
            "active.csv: 995 satellites written to active.TLE; 5 left out, numbers above 339999 "
            "have no TLE form (799501621, 799501622, 799501623, ...)\n");
        EXPECT_EQ(letters.err, "");
        // Each written row is the example row, so the file must be exactly 995 copies of its
        // entry.
        EXPECT_EQ(
            readBytes(m_folder.path() / "active.TLE").size(), 995 * testing::exampleEntry.size());

        // With stand-ins, three of four left out: all three named, and no "...".
        write("high.csv",
            std::string(testing::header) + "\n" + numbered("110000") + "\n" + numbered("100000")
                + "\n" + numbered("270449") + "\n" + numbered("799501621") + "\n");
        EXPECT_EQ(run("--five-digit high.csv").out,
            "high.csv: 1 satellites written to high.TLE; 3 left out, numbers above 109999 have "
            "no five-digit stand-in (110000, 270449, 799501621)\n");

        // Every record left out: an empty file, a line that says so, and status 0.
        write("none.csv",
            std::string(testing::header) + "\n" + numbered("799501621") + "\n"
                + numbered("999999999") + "\n");
        // With every row left out, the output file is still created, empty, and the status stays
        // 0.
        const Outcome none = run("none.csv");
        EXPECT_EQ(none.status, 0);
        EXPECT_EQ(none.out,
            "none.csv: 0 satellites written to none.TLE; 2 left out, numbers above 339999 have "
            "no TLE form (799501621, 999999999)\n");
        // An empty output file must still exist; reading it gives the empty text.
        EXPECT_EQ(readBytes(m_folder.path() / "none.TLE"), "");
    }

    // Records of another mean element theory, as a pretty-printed XML file and
    // as a KVN message after the published ones, are left out too, and said apart.
    TEST_F(ConverterMessages, RecordsOfAnotherTheoryAreCountedApart)
    {
        // A KVN message whose MEAN_ELEMENT_THEORY is DSST; it is appended after the published
        // messages, so it must be left out and reported as "not SGP4", apart from the numbers with
        // no TLE form.
        const std::string other = "CCSDS_OMM_VERS = 2.0\nOBJECT_NAME = DSST OBJECT\n"
                                  "MEAN_ELEMENT_THEORY = DSST\nSEMI_MAJOR_AXIS = 7000\n";
        // The XML and the KVN input give the same count, summary and file, and both name their
        // output gp.TLE from the stem "gp.".
        for (const auto &[name, bytes] : { std::pair<std::string, std::string> {
                                               "gp.xml", dataFile("forms/published-pretty.xml") },
                 std::pair<std::string, std::string> {
                     "gp.kvn", dataFile("forms/published.kvn") + other } }) {
            write(name, bytes);
            const Outcome outcome = run(name);
            EXPECT_EQ(outcome.status, 0) << name;
            EXPECT_EQ(outcome.out,
                name
                    + ": 6 satellites written to gp.TLE; 1 number above 99999 in letter form (see "
                      "--five-digit); 1 left out, numbers above 339999 have no TLE form "
                      "(799501621); 1 left out, its mean elements are not SGP4\n");
            EXPECT_EQ(readBytes(m_folder.path() / "gp.TLE"), dataFile("published.tle")) << name;
        }
    }

} // namespace
} // namespace varnholt
