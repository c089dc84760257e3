// The application title made from the program's file name, and the full stop
// the application-level error box adds.

#include "application_rules.h"
#include "desktop_test_support.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace varnholt {
namespace {

    using testing::caseName;
    using testing::PrintTo;

    // One path case: the name GoogleTest shows, the program path handed in and the title expected
    // from it.
    struct TitleCase {
        const char *name;
        std::string programPath;
        std::string title;
    };

    class ApplicationTitle : public ::testing::TestWithParam<TitleCase> { };

    TEST_P(ApplicationTitle, FromTheFileName)
    {
        EXPECT_EQ(applicationTitleFor(GetParam().programPath), GetParam().title);
    }

    // The cases pin the rule: take the part after the last '/' or '\', cut it at its first full
    // stop, keep the first character and lower the rest. "ConvTool.exe" gives "Convtool", and
    // "/tmp/.Hidden" gives "" because the cut falls at index 0.
    INSTANTIATE_TEST_SUITE_P(Paths,
        ApplicationTitle,
        ::testing::Values(TitleCase { "ExtensionCutRestLowerCase", "ConvTool.exe", "Convtool" },
            TitleCase { "CutAtTheFirstFullStop", "a.b.exe", "a" },
            TitleCase { "FolderDropped", "/opt/Tools/ConvTool.exe", "Convtool" },
            TitleCase { "FullStopInAFolderDoesNotCut", "/opt/v1.2/VARNHOLT", "Varnholt" },
            TitleCase { "FirstCharacterKeptLowerCase", "/usr/bin/varnholt", "varnholt" },
            TitleCase { "NameStartingWithAFullStop", "/tmp/.Hidden", "" },
            TitleCase { "WindowsFolders", "C:\\Program Files\\Tools\\ConvTool.exe", "Convtool" },
            TitleCase { "BothKindsOfSeparator", "C:\\v1.2/bin\\VARNHOLT.EXE", "Varnholt" },
            TitleCase { "FolderWithoutFile", "/opt/Tools/", "" },
            // Plain lower case maps only "A" to "Z"; the first character stays whole.
            TitleCase { "AccentedFirstCharacterKept", "/opt/\xc3\x89TOILE", "\xc3\x89toile" },
            TitleCase { "AccentedCapitalLeftToTheWindow", "/opt/V\xc3\x84RN", "V\xc3\x84rn" }),
        caseName);

    // A marking function stands in for the lowering, so the test shows exactly which bytes it
    // receives. The two-byte first character "\xc3\x89" is kept whole, only "TOILE" is passed on,
    // and a one-letter name passes an empty rest ("X[]").
    TEST(ApplicationTitle, LowersTheRestAfterTheWholeFirstCharacter)
    {
        const LowerCase marked = [](std::string_view rest) {
            std::string text = "[";
            text.append(rest).append("]");
            return text;
        };
        EXPECT_EQ(applicationTitleFor("/opt/\xc3\x89TOILE.exe", marked), "\xc3\x89[TOILE]");
        EXPECT_EQ(applicationTitleFor("C:\\X.exe", marked), "X[]");
    }

    struct FullStopCase {
        const char *name;
        std::string message;
        std::string shown;
    };

    class ClosingFullStop : public ::testing::TestWithParam<FullStopCase> { };

    // The full stop is added only when the last character's code is above 46. '-' (45), '.' (46)
    // and the blank get none, while '/' (47) and the eight-bit byte 0xE9 get one. An empty message
    // stays empty.
    TEST_P(ClosingFullStop, AddedAfterCodesAbove46)
    {
        EXPECT_EQ(withClosingFullStop(GetParam().message), GetParam().shown);
    }

    INSTANTIATE_TEST_SUITE_P(Endings,
        ClosingFullStop,
        ::testing::Values(FullStopCase { "Letter", "File access denied", "File access denied." },
            FullStopCase { "FullStop", "x.", "x." },
            FullStopCase { "Empty", "", "" },
            FullStopCase { "ExclamationMark", "a!", "a!" },
            FullStopCase { "Parenthesis", "a)", "a)" },
            FullStopCase { "Comma", "a,", "a," },
            FullStopCase { "Hyphen", "a-", "a-" },
            FullStopCase { "Blank", "a ", "a " },
            FullStopCase { "SlashCode47", "a/", "a/." },
            FullStopCase { "QuestionMark", "a?", "a?." },
            FullStopCase { "Colon", "a:", "a:." },
            FullStopCase { "Digit", "I/O error 32", "I/O error 32." },
            FullStopCase { "EightBitCharacter", "caf\xe9", "caf\xe9." }),
        caseName);

    // Each value is thrown and caught again, so errorBoxText sees it as a live std::exception_ptr.
    // A runtime_error gives its message with the closing full stop, and a thrown int gives the
    // fixed text.
    TEST(ErrorBoxText, MessageWithFullStopOrTheUnexpectedErrorText)
    {
        const auto textFor = [](auto thrown) {
            try {
                throw thrown;
            } catch (...) {
                return errorBoxText(std::current_exception());
            }
        };
        EXPECT_EQ(textFor(std::runtime_error("File access denied")), "File access denied.");
        EXPECT_EQ(textFor(std::runtime_error("Line 3 is empty.")), "Line 3 is empty.");
        EXPECT_EQ(textFor(42), "An unexpected error occurred.");
    }

    // The last path component must end in .csv, .txt, .json, .xml, .kvn, .tle or .3le, in any
    // letter case. A dot in a folder name never counts, and a trailing blank or a further
    // extension rejects the name.
    TEST(LoadableFileName, EachLoadableExtensionInAnyLetterCase)
    {
        for (const char *path : { "active.csv", "/home/u/ACTIVE.CSV", "C:\\Data\\list.2024.Txt",
                 "a.b.csv", "C:\\v1.2\\elements.txt", "gp.json", "C:\\Data\\GP.JSON", "gp.xml",
                 "/data/OMM.XmL", "gp.kvn", "C:\\Data\\GP.Kvn", "active.tle", "/data/ACTIVE.TLE",
                 "C:\\v.2\\Stations.Tle", "active.3le", "/data/ACTIVE.3LE", "iss.2024.3Le" })
            EXPECT_TRUE(isLoadableFileName(path)) << path;
        // Near misses: the extension with a letter more or less, a further
        // extension after it, a loadable folder, a name without a dot.
        for (const char *path :
            { "elements", "/data.csv/elements", "C:\\v.csv\\x", "active.csv.bak", "active.csvx",
                "gp.jsonl", "/gp.json/x", "json", "gp.xmll", "gp.xm", "gp.xsd", "gp.kv", "gp.kvnx",
                "active.tl", "active.tles", "active.2le", "active.3l", "active.3lee",
                "active.tle.gz", "C:\\x.tle\\a", "/a.3le/b", "tle", "3le", "active.tle ", "" })
            EXPECT_FALSE(isLoadableFileName(path)) << path;
    }

} // namespace
} // namespace varnholt
