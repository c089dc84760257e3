// KVN messages and TLE files as input.

#include "conversion.h"
#include "errors.h"
#include "line_forms.h"
#include "run_support.h"
#include "test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace varnholt {
namespace {

    namespace fs = std::filesystem;

    using testing::caseName;
    using testing::Ending;
    using testing::Modes;
    using testing::PrintTo; // NOLINT(misc-unused-using-decls): found by argument-dependent lookup
    using testing::readBytes;

    // Runs the whole conversion on the given bytes inside a temporary folder made for this call
    // alone, and passes back the Ending, which is all the tests below look at.
    Ending convertBytes(std::string_view bytes, Modes modes = {})
    {
        const testing::TemporaryFolder folder("kvn-tle");
        return testing::convertBytes(folder, bytes, modes);
    }

    // Applies each pair to the first place its `from` occurs, in the given order, so a later
    // `from` may match text that an earlier `to` put in. For example, replaced("a = 1", {{"1",
    // "2"}}) gives "a = 2".
    std::string replaced(
        std::string text, const std::vector<std::pair<std::string, std::string>> &changes)
    {
        for (const auto &[from, to] : changes) {
            const std::size_t at = text.find(from);
            // A `from` that is not found fails the test and prints that `from`. The loop still
            // goes on, and the text stays as it was for that pair.
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
                text.replace(at, from.size(), to);
        }
        return text;
    }

    // The ways the KVN form may write a message read as the plain message.

    const std::string plainMessage = "CCSDS_OMM_VERS = 2.0\n"
                                     "CREATION_DATE = 2026-12-10T04:00:00\n"
                                     "ORIGINATOR = EXAMPLE\n"
                                     "META_START\n"
                                     "OBJECT_NAME = ISS (ZARYA)\n"
                                     "OBJECT_ID = 1998-067A\n"
                                     "CENTER_NAME = EARTH\n"
                                     "REF_FRAME = TEME\n"
                                     "TIME_SYSTEM = UTC\n"
                                     "MEAN_ELEMENT_THEORY = SGP4\n"
                                     "META_STOP\n"
                                     "EPOCH = 2026-12-09T11:54:30.262752\n"
                                     "MEAN_MOTION = 15.49876118\n"
                                     "ECCENTRICITY = 0.0004537\n"
                                     "INCLINATION = 51.6322\n"
                                     "RA_OF_ASC_NODE = 214.1180\n"
                                     "ARG_OF_PERICENTER = 45.9187\n"
                                     "MEAN_ANOMALY = 314.2227\n"
                                     "EPHEMERIS_TYPE = 0\n"
                                     "CLASSIFICATION_TYPE = U\n"
                                     "NORAD_CAT_ID = 25544\n"
                                     "ELEMENT_SET_NO = 999\n"
                                     "REV_AT_EPOCH = 50291\n"
                                     "BSTAR = 0.00026994\n"
                                     "MEAN_MOTION_DOT = 0.00015004\n"
                                     "MEAN_MOTION_DDOT = 0\n";

    // The first entry of published.tle, which the plain message gives.
    const std::string plainEntry
        = "ISS (ZARYA)\r\n"
          "1 25544U 98067A   26343.49618359  .00015004  00000+0  26994-3 0  9995\r\n"
          "2 25544  51.6322 214.1180 0004537 045.9187 314.2227 15.49876118502919\r\n";

    // One way of writing plainMessage: `changes` go through replaced, and an empty list leaves the
    // message as it is.
    struct KvnVariant {
        const char *name;
        std::vector<std::pair<std::string, std::string>> changes;
    };

    class KvnVariants : public ::testing::TestWithParam<KvnVariant> { };

    TEST_P(KvnVariants, GiveThePlainMessagesEntry)
    {
        // Every variant must end without a message, give exactly one entry and give plainEntry
        // byte for byte, CRLF line ends included.
        const Ending ending = convertBytes(replaced(plainMessage, GetParam().changes));
        EXPECT_EQ(ending.message, "");
        EXPECT_EQ(ending.result.count, 1);
        EXPECT_EQ(ending.output, plainEntry);
    }

    // The byte order mark is a separate literal because a hex escape keeps reading hex digits:
    // "\xBFC..." would take the following C into the escape. HeaderKeysLeftOut shows that the
    // conversion still gives the same entry without CREATION_DATE, ORIGINATOR, the META markers,
    // CENTER_NAME, REF_FRAME, TIME_SYSTEM, MEAN_ELEMENT_THEORY and EPHEMERIS_TYPE.
    INSTANTIATE_TEST_SUITE_P(Kvn,
        KvnVariants,
        ::testing::Values(KvnVariant { "Plain", {} },
            KvnVariant { "Units",
                { { "51.6322", "51.6322 [deg]" }, { "15.49876118", "15.49876118   [rev/day]" },
                    { "0.00026994", "0.00026994 [1/ER]" } } },
            KvnVariant { "CommentsBlankLinesAndBlanks",
                { { "CCSDS_OMM_VERS = 2.0\n", "\n  \nCOMMENT before\nCCSDS_OMM_VERS = 2.0\n" },
                    { "META_STOP\n",
                        "META_STOP\n\nCOMMENT\nDATA_START\n\t COMMENT mean elements\n" },
                    { "MEAN_MOTION_DDOT = 0\n", "  MEAN_MOTION_DDOT\t=\t0  \nDATA_STOP\n\n" } } },
            KvnVariant { "NoBlanksAroundEquals",
                { { "OBJECT_NAME = ", "OBJECT_NAME=" }, { "EPOCH = ", "EPOCH=" } } },
            KvnVariant { "DayOfYearEpochWithZ",
                { { "2026-12-09T11:54:30.262752", "2026-343T11:54:30.262752Z" } } },
            KvnVariant { "SignsAndZerosOnIntegers",
                { { "= 25544", "= +025544" }, { "= 999", "= 0999" }, { "= 50291", "= +0050291" },
                    { "= 15.49876118", "= +15.49876118" } } },
            KvnVariant { "LowerCaseExponents",
                { { "0.00026994", "2.6994e-4" }, { "0.00015004", "1.5004e-04" } } },
            KvnVariant { "HeaderKeysLeftOut",
                { { "CREATION_DATE = 2026-12-10T04:00:00\nORIGINATOR = EXAMPLE\nMETA_START\n", "" },
                    { "CENTER_NAME = EARTH\nREF_FRAME = TEME\nTIME_SYSTEM = UTC\n"
                      "MEAN_ELEMENT_THEORY = SGP4\nMETA_STOP\n",
                        "" },
                    { "EPHEMERIS_TYPE = 0\n", "" } } },
            KvnVariant { "OtherTleTheoryName", { { "= SGP4", "= SGP/SGP4" } } },
            KvnVariant { "ByteOrderMarkAndCrLf",
                { { "CCSDS_OMM_VERS = 2.0\n",
                      "\xEF\xBB\xBF"
                      "CCSDS_OMM_VERS = 2.0\r\n" },
                    { "ORIGINATOR = EXAMPLE\n", "ORIGINATOR = EXAMPLE\r\n" } } }),
        caseName);

    // Only numbers carry units: a name keeps what it has in square brackets.
    TEST(KvnForm, KeepsSquareBracketsInTexts)
    {
        // The brackets change in both the input and the expected entry, so the name must pass
        // through as written and not be cut like a unit.
        const Ending ending = convertBytes(replaced(plainMessage, { { "(ZARYA)", "[ZARYA]" } }));
        EXPECT_EQ(ending.message, "");
        EXPECT_EQ(ending.output, replaced(plainEntry, { { "(ZARYA)", "[ZARYA]" } }));
    }

    TEST(KvnForm, LeavesOutAndCountsMessagesOfOtherTheories)
    {
        // A message of other mean elements need not have the keys a TLE needs.
        const std::string other = replaced(plainMessage,
            { { "= SGP4", "= DSST" },
                { "MEAN_MOTION = 15.49876118\n", "SEMI_MAJOR_AXIS = 6790\n" } });
        // The input holds three messages: the DSST one, then the plain one, then the DSST one
        // again. Only the middle one is converted. The other two are counted under leftOutTheory
        // and not under leftOut, even though they have no MEAN_MOTION.
        const Ending ending = convertBytes(other + plainMessage + other);
        EXPECT_EQ(ending.message, "");
        EXPECT_EQ(ending.result.count, 1);
        EXPECT_EQ(ending.result.leftOutTheory, 2);
        EXPECT_EQ(ending.result.leftOut, 0);
        EXPECT_EQ(ending.output, plainEntry);
    }

    // `message` is the exact text the run must end with, and `line` is the line number it must
    // report.
    struct ErrorCase {
        const char *name;
        std::string bytes;
        std::string message;
        int line;
    };

    // An error in a KVN or TLE file.
    class FormErrors : public ::testing::TestWithParam<ErrorCase> { };

    TEST_P(FormErrors, EndTheRunNamingTheLine)
    {
        // Each case passes its bytes unchanged, so the line numbers count from the start of those
        // bytes.
        const Ending ending = convertBytes(GetParam().bytes);
        EXPECT_EQ(ending.message, GetParam().message);
        EXPECT_EQ(ending.line, GetParam().line);
    }

    INSTANTIATE_TEST_SUITE_P(Kvn,
        FormErrors,
        ::testing::Values(
            ErrorCase { "KeyMissing",
                plainMessage + replaced(plainMessage, { { "MEAN_MOTION = 15.49876118\n", "" } }),
                "Message 2 has no MEAN_MOTION", 27 },
            ErrorCase { "KeyTwice",
                replaced(plainMessage, { { "ORIGINATOR = EXAMPLE\n", "BSTAR = 0.0001\n" } }),
                "Message 1 has BSTAR twice", 24 },
            ErrorCase { "TheoryTwice",
                replaced(plainMessage, { { "META_STOP\n", "MEAN_ELEMENT_THEORY = SGP4\n" } }),
                "Message 1 has MEAN_ELEMENT_THEORY twice", 11 },
            ErrorCase { "NotAKeyLine",
                replaced(plainMessage, { { "META_STOP\n", "META_STOP\nISS data follow\n" } }),
                "Line 12 is not a KEY = value line, a COMMENT or a START/STOP marker: \"ISS data "
                "follow\"",
                12 },
            ErrorCase { "LongLineCut",
                replaced(plainMessage, { { "ORIGINATOR", std::string(60, '?') + " ORIGINATOR" } }),
                "Line 3 is not a KEY = value line, a COMMENT or a START/STOP marker: \""
                    + std::string(40, '?') + "...\"",
                3 },
            // The conversion's own errors name the line the message begins on.
            ErrorCase { "NumberThatDoesNotRead",
                plainMessage + replaced(plainMessage, { { "= 214.1180", "= 214.1x" } }),
                "'214.1x' is not a valid floating point value", 27 }),
        caseName);

    // TLE files: every column but the catalogue number and the checksums as
    // the file has them.

    // Two entries: one in the letter form, named with "0 " in front, and one
    // of two lines whose number has blanks in front and whose line 1 has no
    // checksum.
    const std::string tleFile
        = "0 LETTER FORM\n"
          "1 A0001U 26001A   26343.49618359  .00015004  00000+0  26994-3 0  9995\n"
          "2 A0001  51.6322 214.1180 0004537 045.9187 314.2227 15.49876118502910\n"
          "1   123U 58002B   26343.50000000 -.00000045  00000+0 -44355-3 0   14\n"
          "2   123  34.2500 111.1111 1845000 200.0000 150.0000 10.84000000 12348\n";

    // Modes is given by position, as in { false, 0, true }. Each case holds the name and the five
    // catalogue columns that both entries must get under those modes.
    struct TleModesCase {
        const char *name;
        Modes modes;
        std::string name1; ///< the entries' names and catalogue numbers as written
        std::string number1;
        std::string name2;
        std::string number2;
    };

    class TleModes : public ::testing::TestWithParam<TleModesCase> { };

    TEST_P(TleModes, RewriteOnlyTheNumbersAndChecksums)
    {
        // The entry count is asserted before the output is split, so a failed run stops here
        // rather than at the line checks.
        const Ending ending = convertBytes(tleFile, GetParam().modes);
        ASSERT_EQ(ending.message, "");
        ASSERT_EQ(ending.result.count, 2);
        std::vector<std::string> lines;
        // Splits the output on CRLF. The loop relies on every output line, the last one too,
        // ending in "\r\n".
        for (std::size_t at = 0; at < ending.output.size();) {
            const std::size_t end = ending.output.find("\r\n", at);
            lines.push_back(ending.output.substr(at, end - at));
            at = end + 2;
        }
        ASSERT_EQ(lines.size(), 6U);
        EXPECT_EQ(lines[0], GetParam().name1);
        EXPECT_EQ(lines[3], GetParam().name2);
        std::vector<std::string> input;
        for (std::size_t at = 0; at < tleFile.size();) {
            const std::size_t end = tleFile.find('\n', at);
            input.push_back(tleFile.substr(at, end - at) + std::string(69, ' '));
            at = end + 1;
        }
        input.insert(input.begin() + 3, std::string()); // the two-line entry's name
        // Columns 0–1 must match the input, columns 2–6 hold the catalogue number for the mode (k
        // < 3 is the first entry), columns 7–67 must match the input, and column 68 must be the
        // checksum worked out from the output line itself.
        for (const std::size_t k : { 1U, 2U, 4U, 5U }) {
            ASSERT_EQ(lines[k].size(), 69U);
            EXPECT_EQ(lines[k].substr(0, 2), input[k].substr(0, 2));
            EXPECT_EQ(lines[k].substr(2, 5), k < 3 ? GetParam().number1 : GetParam().number2);
            EXPECT_EQ(lines[k].substr(7, 61), input[k].substr(7, 61)) << "line " << k;
            EXPECT_EQ(lines[k][68], testing::expectedChecksum(lines[k]));
        }
    }

    // NameWidth 6 cuts "LETTER FORM" to its first six characters, "LETTER". In every case the
    // number 123 is written as 00123. Renumbered gives 20001 and 20002 in file order, and the
    // second entry's name follows its number.
    INSTANTIATE_TEST_SUITE_P(Tle,
        TleModes,
        ::testing::Values(
            TleModesCase { "LetterForm", {}, "LETTER FORM", "A0001", "00123", "00123" },
            TleModesCase {
                "FiveDigits", { false, 0, true }, "LETTER FORM", "90001", "00123", "00123" },
            TleModesCase { "Renumbered", { true }, "LETTER FORM", "20001", "20002", "20002" },
            TleModesCase { "NameWidth", { false, 6 }, "LETTER", "A0001", "00123", "00123" }),
        caseName);

    TEST(TleForm, LeavesOutNumbersWithoutAFiveDigitStandIn)
    {
        const std::string beyond
            = "1 B0000U 26001A   26343.49618359  .00015004  00000+0  26994-3 0  9994\n"
              "2 B0000  51.6322 214.1180 0004537 045.9187 314.2227 15.49876118502919\n";
        // The B0000 entry comes first and is left out, while the two tleFile entries after it
        // still convert. The run does not fail: it counts one entry under leftOut and lists its
        // number as written.
        const Ending ending = convertBytes(beyond + tleFile, { false, 0, true });
        EXPECT_EQ(ending.message, "");
        EXPECT_EQ(ending.result.count, 2);
        EXPECT_EQ(ending.result.leftOut, 1);
        EXPECT_EQ(ending.result.leftOutNumbers, std::vector<std::string> { "B0000" });
    }

    // tleFile with `from` in place of `to` once.
    std::string tleWith(const std::string &from, const std::string &to)
    {
        // Goes through replaced, so a `from` not found in tleFile fails the test.
        return replaced(tleFile, { { from, to } });
    }

    // The FormErrors suite is instantiated a second time under another prefix, for TLE input. The
    // line numbers refer to tleFile's five lines, or to the lines after the inserted text.
    // NumbersDiffer also changes the checksum from 8 to 9: raising one digit from 3 to 4 raises
    // the digit sum by one, so the checksum still holds and the mismatched number is the error
    // that is reported. Quoted lines are cut to 40 characters with "..." here too.
    INSTANTIATE_TEST_SUITE_P(Tle,
        FormErrors,
        ::testing::Values(ErrorCase { "WrongChecksum", tleWith("502910", "502917"),
                              "Line 3: the checksum is 7, the line's digits give 0", 3 },
            ErrorCase { "ChecksumNotADigit", tleWith("502910", "50291x"),
                "Line 3: the checksum is \"x\", not a digit", 3 },
            ErrorCase { "LetterI", tleWith("1 A0001U", "1 I0001U"),
                "Line 2: the catalogue number \"I0001\" is neither digits nor a capital letter "
                "(not "
                "I or O) and four digits",
                2 },
            ErrorCase { "LowerCaseLetter", tleWith("2 A0001 ", "2 a0001 "),
                "Line 3: the catalogue number \"a0001\" is neither digits nor a capital letter "
                "(not "
                "I or O) and four digits",
                3 },
            ErrorCase { "NumbersDiffer",
                replaced(tleFile, { { "2   123 ", "2   124 " }, { "12348", "12349" } }),
                "Line 5: the catalogue number \"124\" is not line 1's \"123\"", 5 },
            ErrorCase { "LineTooLong", tleWith("502910", "5029100"),
                "Line 3 has 70 characters; an element line has 69", 3 },
            ErrorCase { "NameWithoutLine1",
                tleWith("1   123U", "SECOND NAME\nTHIRD NAME\n1   123U"),
                "Line 5 should be line 1 of an entry, beginning \"1 \": \"THIRD NAME\"", 5 },
            ErrorCase { "Line2FirstInAnEntry", tleFile + tleFile.substr(tleFile.rfind("2   123")),
                "Line 6 should be line 1 of an entry, beginning \"1 \": \"2   123  34.2500 "
                "111.1111 1845000 200.00...\"",
                6 },
            ErrorCase { "Line1WithoutLine2", tleWith("2   123 ", "3   123 "),
                "Line 5 should be line 2 of the entry, beginning \"2 \": \"3   123  34.2500 "
                "111.1111 1845000 200.00...\"",
                5 },
            ErrorCase { "EndsInsideAnEntry", tleFile + "NAME\n",
                "Line 6: the file ends inside the entry that begins there", 6 }),
        caseName);

    // The form is told by the first lines.

    struct LineFormCase {
        const char *name;
        std::string bytes;
        bool whole;
        LineForm form;
    };

    class FormOfLines : public ::testing::TestWithParam<LineFormCase> { };

    TEST_P(FormOfLines, IsTold)
    {
        // Calls lineFormOf directly, without running a conversion.
        EXPECT_EQ(lineFormOf(GetParam().bytes, GetParam().whole), GetParam().form);
    }

    INSTANTIATE_TEST_SUITE_P(Forms,
        FormOfLines,
        ::testing::Values(LineFormCase { "Kvn", "CCSDS_OMM_VERS = 2.0\n", true, LineForm::kvn },
            LineFormCase { "KvnAfterMarkCommentsAndBlanks",
                "\xEF\xBB\xBF\n \r\nCOMMENT a\nCOMMENT b\nCOMMENT c\n  CCSDS_OMM_VERS=3.0", true,
                LineForm::kvn },
            LineFormCase { "KvnKeyLonger", "CCSDS_OMM_VERSION = 2.0\n", true, LineForm::other },
            LineFormCase { "KvnKeyWithoutEquals", "CCSDS_OMM_VERS 2.0\n", true, LineForm::other },
            LineFormCase { "TwoLines", "\n1 25544U\n2 25544\n", true, LineForm::tle },
            LineFormCase { "ThreeLines", "ISS\r\n1 25544U\r\n2 25544\r\n", false, LineForm::tle },
            LineFormCase { "Line2NotNext", "1 25544U\nISS\n2 25544\n", true, LineForm::other },
            LineFormCase { "Csv", std::string(testing::header), true, LineForm::other },
            LineFormCase { "CutShort", "ISS\n1 25544U\n2 2", false, LineForm::unsure }),
        caseName);

    // Runs through Conversion::readdatafile with only the input path set, instead of through
    // convertBytes.
    TEST(TleForm, FileBesideItsOutputStaysWhole)
    {
        const testing::TemporaryFolder folder("forms");
        const fs::path input = folder.path() / "active.tle";
        testing::writeBytes(input, tleFile);
        Conversion conversion;
        const RunResult result = conversion.readdatafile({ .inputPath = input.string() });
        // The output goes beside the input, and its name is built from the input's: "active.tle"
        // becomes "active.out.TLE".
        EXPECT_EQ(result.outputName, (folder.path() / "active.out.TLE").string());
        EXPECT_EQ(result.count, 2);
        // Reading the input back shows that the run left it byte for byte as written, even though
        // the output is written into the same folder.
        EXPECT_EQ(readBytes(input), tleFile);
        EXPECT_TRUE(fs::exists(folder.path() / "active.out.TLE"));
    }

} // namespace
} // namespace varnholt
