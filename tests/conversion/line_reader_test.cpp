/*
 * Checks that LineReader splits a file's bytes into lines. CR LF and LF both end a line, a CR not
 * followed by LF is dropped, and a last line without an end still counts. The byte 0x1a ends a
 * line's text or the whole input, and all other bytes pass through unchanged. Each case is written
 * to a temporary file and read back through readAll, and line numbering is checked separately.
 */
#include "line_reader.h"
#include "test_support.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace varnholt {
namespace {

    using namespace std::string_literals;
    using testing::caseName;
    using testing::PrintTo;

    // Calls next until it returns false, copying each view into an owned string, so empty input
    // gives an empty vector.
    std::vector<std::string> readAll(LineReader &reader)
    {
        std::vector<std::string> lines;
        std::string_view line;
        while (reader.next(line))
            lines.emplace_back(line);
        return lines;
    }

    /// The lines of `bytes` written to a temporary file and read back through
    /// the file layer; the file is closed however the reading ends.
    void readAllFromAFile(const std::string &bytes, std::vector<std::string> &lines)
    {
        const testing::TemporaryInput file(bytes);
        LineReader reader(file.handle());
        lines = readAll(reader);
    }

    // One table row: the name that caseName gives the test, the raw bytes written to the file, and
    // the lines expected back in order.
    struct ReaderCase {
        const char *name;
        std::string bytes;
        std::vector<std::string> lines;
    };

    class LineReaderRules : public ::testing::TestWithParam<ReaderCase> { };

    TEST_P(LineReaderRules, FromAFile)
    {
        std::vector<std::string> lines;
        ASSERT_NO_FATAL_FAILURE(readAllFromAFile(GetParam().bytes, lines));
        EXPECT_EQ(lines, GetParam().lines);
    }

    using Lines = std::vector<std::string>;

    // CrCrLf shows that a CR just before CR LF is dropped like any lone CR. A 0x1a at a line's
    // start ends the input, one inside a line drops the rest of that line, and a second one in the
    // same line ends the input. LongLine checks that a 700000-byte line comes back whole.
    INSTANTIATE_TEST_SUITE_P(Rules,
        LineReaderRules,
        ::testing::Values(ReaderCase { "CrLf", "a\r\nb\r\n", Lines { "a", "b" } },
            ReaderCase { "Lf", "a\nb\n", Lines { "a", "b" } },
            ReaderCase { "NoFinalLineEnd", "a\r\nb", Lines { "a", "b" } },
            ReaderCase { "EmptyInput", "", Lines {} },
            ReaderCase { "EmptyLineInside", "a\n\nb\n", Lines { "a", "", "b" } },
            ReaderCase { "LoneCrDropped", "a\rb\r\nc", Lines { "ab", "c" } },
            ReaderCase { "CrOnlyFileIsOneLine", "a\rb\rc\r", Lines { "abc" } },
            ReaderCase { "CrCrLf", "a\r\r\nb", Lines { "a", "b" } },
            ReaderCase { "EofCharStartsLine",
                "a\n\x1a"
                "b\nc\n",
                Lines { "a" } },
            ReaderCase { "EofCharInsideLine",
                "ab\x1a"
                "cd\nef\n",
                Lines { "ab", "ef" } },
            ReaderCase { "SecondEofCharEndsInput",
                "ab\x1a"
                "cd\x1a"
                "ef\ngh\n",
                Lines { "ab" } },
            ReaderCase { "EofCharAtStart",
                "\x1a"
                "abc",
                Lines {} },
            ReaderCase { "BytesAsTheyAre", "\xef\xbb\xbfOBJECT\t\"x\"\0y\n"s,
                Lines { "\xef\xbb\xbfOBJECT\t\"x\"\0y"s } },
            ReaderCase { "LongLine", std::string(700000, 'x') + "\r\nz",
                Lines { std::string(700000, 'x'), "z" } }),
        caseName);

    // Lines of every length from 1 to 97 with CR LF ends, over several
    // buffers' worth: each buffer end falls at another place in a line, on a
    // CR and between CR and LF among them.
    TEST(LineReader, BufferEndsFallAnywhereInALine)
    {
        std::string bytes;
        std::vector<std::string> written;
        // Line i holds 1 + i % 97 copies of the letter 'a' + i % 26, so i = 0 gives "a" and i = 98
        // gives "uu". Writing stops once 600000 bytes are in.
        for (int i = 0; bytes.size() < 600000; ++i) {
            written.emplace_back(
                static_cast<std::size_t>(1 + i % 97), static_cast<char>('a' + i % 26));
            bytes += written.back() + "\r\n";
        }
        std::vector<std::string> fromFile;
        ASSERT_NO_FATAL_FAILURE(readAllFromAFile(bytes, fromFile));
        EXPECT_EQ(fromFile, written);
    }

    TEST(LineReader, CountsLinesFromOne)
    {
        // Of the three lines the middle one is empty. lineNumber gives the number of the line last
        // returned, empty lines included, and next returns false after the last line.
        const testing::TemporaryInput file("h\n\nrow\n");
        LineReader reader(file.handle());
        std::string_view line;
        ASSERT_TRUE(reader.next(line));
        EXPECT_EQ(reader.lineNumber(), 1);
        ASSERT_TRUE(reader.next(line));
        ASSERT_TRUE(reader.next(line));
        EXPECT_EQ(reader.lineNumber(), 3);
        EXPECT_FALSE(reader.next(line));
    }

} // namespace
} // namespace varnholt
