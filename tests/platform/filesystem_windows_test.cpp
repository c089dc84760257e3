// File-system faults met by a real run on Windows: real files in a temporary
// folder, through the conversion core, with the system's own error codes.

#include "conversion.h"
#include "errors.h"
#include "file_io.h"
#include "test_support.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace varnholt {
namespace {

    namespace fs = std::filesystem;

    using testing::crlfLine;
    using testing::exampleEntry;
    using testing::exampleRow;
    using testing::header;
    using testing::readBytes;
    using testing::writeBytes;

    const std::string oneRow = crlfLine(header) + crlfLine(exampleRow);

    /// A handle held open for the length of a test.
    class HeldFile {
    public:
        // OPEN_EXISTING makes the call fail on a missing file instead of creating one; the handle
        // is then INVALID_HANDLE_VALUE, which open() reports and the destructor skips. The sharing
        // argument decides what other openers, the conversion included, are still allowed.
        HeldFile(const fs::path &path, DWORD access, DWORD sharing)
            : m_handle(::CreateFileW(path.c_str(),
                access,
                sharing,
                nullptr,
                OPEN_EXISTING,
                FILE_ATTRIBUTE_NORMAL,
                nullptr))
        {
        }
        ~HeldFile()
        {
            if (m_handle != INVALID_HANDLE_VALUE)
                ::CloseHandle(m_handle);
        }
        // Copying is refused so that exactly one object closes the handle.
        HeldFile(const HeldFile &) = delete;
        HeldFile &operator=(const HeldFile &) = delete;
        bool open() const { return m_handle != INVALID_HANDLE_VALUE; }

    private:
        HANDLE m_handle;
    };

    class WindowsRun : public ::testing::Test {
    public:
        // TearDown runs before the fixture's members are destroyed, so attributes are cleared
        // while the folder still exists. The error_code overload keeps a missing or unreadable
        // folder from throwing here.
        void TearDown() override
        {
            // Read-only files would stay behind.
            std::error_code ignored;
            for (const auto &entry : fs::directory_iterator(m_folder.path(), ignored))
                ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }

        /// The path of `name` in the test's folder, as UTF-8.
        std::string path(const std::u8string &name) const
        {
            // u8string keeps the UTF-8 bytes; copying them char by char into std::string avoids
            // any conversion through the system code page, so non-ASCII folder names reach the
            // conversion intact.
            const std::u8string text = (m_folder.path() / name).u8string();
            return { text.begin(), text.end() };
        }

        /// Runs the conversion on `chosen`; the error's message, or what it wrote.
        std::string load(const std::string &chosen)
        {
            // A fresh Conversion per call keeps state from one case out of the next.
            Conversion conversion;
            try {
                const RunResult result = conversion.readdatafile({ .inputPath = chosen });
                // A wrong header comes back as an outcome, not an exception, so it gets its own
                // text.
                if (result.outcome == RunOutcome::WrongHeader)
                    return "wrong header";
                return std::to_string(result.count) + " satellites written to " + result.outputName;
            } catch (const ConversionError &error) {
                // Every other failure is expected to surface as a ConversionError, whose message
                // is compared directly.
                return error.what();
            }
        }

        // The folder is public so the case lambdas below can build files in it through the fixture
        // they are handed.
        const testing::TemporaryFolder m_folder { "windows" };
    };

    // Codes with a named cause give fixed words; the rest fall back to "I/O error" plus the
    // number, e.g. ERROR_SHARING_VIOLATION gives "I/O error 32". The path "x" is only there
    // because ioCauseFor takes one.
    TEST(WindowsErrorCodes, SystemCodesGiveTheirMessages)
    {
        const struct {
            DWORD code;
            const char *message;
        } cases[] = {
            { ERROR_FILE_NOT_FOUND, "File not found" },
            { ERROR_PATH_NOT_FOUND, "Invalid filename" },
            { ERROR_TOO_MANY_OPEN_FILES, "Too many open files" },
            { ERROR_ACCESS_DENIED, "File access denied" },
            { ERROR_SHARING_VIOLATION, "I/O error 32" },
            { ERROR_DISK_FULL, "I/O error 112" },
            { ERROR_INVALID_HANDLE, "I/O error 6" },
            { ERROR_LOCK_VIOLATION, "I/O error 33" },
            { ERROR_INVALID_NAME, "I/O error 123" },
        };
        for (const auto &c : cases) {
            const int number = static_cast<int>(c.code);
            EXPECT_EQ(IoError(ioCauseFor(number, "x"), number).what(), std::string(c.message))
                << "code " << c.code;
        }
    }

    // The stem ends at the first dot of the last component, with either slash counting as a
    // separator: "gps.ops.txt" keeps "gps.", while "D:\\x.y/z" has no dot after its '/', so a dot
    // is appended.
    TEST(WindowsOutputName, BothSeparatorsAndDriveLetters)
    {
        const struct {
            const char *input;
            const char *stem;
        } cases[] = {
            { "C:\\data.v2\\active.csv", "C:\\data.v2\\active." },
            { "C:/data.v2/active.csv", "C:/data.v2/active." },
            { "D:\\x.y/z", "D:\\x.y/z." },
            { "C:active.csv", "C:active." },
            { "\\\\server\\share.d\\gps.ops.txt", "\\\\server\\share.d\\gps." },
        };
        for (const auto &c : cases)
            EXPECT_EQ(outputStemFor(c.input), c.stem) << c.input;
    }

    TEST_F(WindowsRun, FaultsGiveTheirMessagesAndLeaveTheInputAlone)
    {
        const struct {
            const char *name;
            // Each prepare builds its own files in the shared folder, so names must differ between
            // cases.
            std::function<std::string(WindowsRun &)> prepare; ///< returns the path chosen
            std::string message; ///< "%" stands for the path chosen, "@" for it less "TLE"
        } cases[] = {
            { "missing file", [](WindowsRun &run) { return run.path(u8"absent.csv"); },
                "File not found" },
            { "missing folder", [](WindowsRun &run) { return run.path(u8"none\\absent.csv"); },
                "Invalid filename" },
            { "folder as input",
                [](WindowsRun &run) {
                    fs::create_directories(run.m_folder.path() / "folder.csv");
                    return run.path(u8"folder.csv");
                },
                "File access denied" },
            { "folder in the output's place",
                [](WindowsRun &run) {
                    writeBytes(run.m_folder.path() / "shadowed.csv", oneRow);
                    fs::create_directories(run.m_folder.path() / "shadowed.TLE");
                    return run.path(u8"shadowed.csv");
                },
                "File access denied" },
            { "output named like the input goes beside it",
                [](WindowsRun &run) {
                    // The input already ends in ".TLE", so the output moves beside it: "@" turns
                    // ".../same.TLE" into ".../same." and the expected output is
                    // ".../same.out.TLE".
                    writeBytes(run.m_folder.path() / "same.TLE", oneRow);
                    return run.path(u8"same.TLE");
                },
                "1 satellites written to @out.TLE" },
            { "output is the input through a hard link",
                [](WindowsRun &run) {
                    // The link makes linked.TLE the same file as the input, so writing the output
                    // collides with the open input and gives a sharing violation.
                    writeBytes(run.m_folder.path() / "linked.csv", oneRow);
                    ::CreateHardLinkW((run.m_folder.path() / "linked.TLE").c_str(),
                        (run.m_folder.path() / "linked.csv").c_str(), nullptr);
                    return run.path(u8"linked.csv");
                },
                "I/O error 32" },
            { "output named like the input in other letter case goes beside it",
                [](WindowsRun &run) {
                    // Names match regardless of case on Windows, so "UPPER.tle" is treated like
                    // upper.TLE and also goes to ".../UPPER.out.TLE".
                    writeBytes(run.m_folder.path() / "upper.TLE", oneRow);
                    return run.path(u8"UPPER.tle");
                },
                "1 satellites written to @out.TLE" },
            { "device name", [](WindowsRun &) { return std::string("CON"); },
                "'%' is not a regular file" },
            { "device name in a folder, with an extension",
                [](WindowsRun &run) { return run.path(u8"nul.csv"); },
                "'%' is not a regular file" },
            { "serial port", [](WindowsRun &run) { return run.path(u8"COM1.txt"); },
                "'%' is not a regular file" },
            { "pipe", [](WindowsRun &) { return std::string("\\\\.\\pipe\\varnholt-test"); },
                "'%' is not a regular file" },
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            const std::string chosen = c.prepare(*this);
            // Reading a device or pipe here would wait for it: only files are compared.
            const fs::path input = fs::u8path(chosen);
            // is_regular_file is false for devices, pipes, folders and missing paths, so only real
            // files get their bytes checked afterwards.
            const bool file = fs::is_regular_file(input);
            const std::string before = file ? readBytes(input) : std::string();
            std::string expected = c.message;
            // Only the first "%" or "@" is replaced; each message holds at most one of each.
            if (const std::size_t mark = expected.find('%'); mark != std::string::npos)
                expected.replace(mark, 1, chosen);
            // "@": the chosen path without its last three letters, its "TLE".
            if (const std::size_t mark = expected.find('@'); mark != std::string::npos)
                expected.replace(mark, 1, chosen.substr(0, chosen.size() - 3));
            // Checking the message first and the bytes after shows the fault left the input
            // exactly as it was.
            EXPECT_EQ(load(chosen), expected);
            if (file) {
                EXPECT_EQ(readBytes(input), before);
            }
        }
    }

    TEST_F(WindowsRun, OutputHeldByAnotherProgramIsASharingViolation)
    {
        writeBytes(m_folder.path() / "held.csv", oneRow);
        writeBytes(m_folder.path() / "held.TLE", "theirs");
        // Sharing mode 0 refuses every other opener, so the conversion cannot open held.TLE for
        // writing and must fail without touching "theirs" or the input.
        const HeldFile held(m_folder.path() / "held.TLE", GENERIC_READ, 0);
        ASSERT_TRUE(held.open());
        EXPECT_EQ(load(path(u8"held.csv")), "I/O error 32");
        EXPECT_EQ(readBytes(m_folder.path() / "held.csv"), oneRow);
    }

    TEST_F(WindowsRun, InputOpenForWritingElsewhereIsASharingViolation)
    {
        writeBytes(m_folder.path() / "busy.csv", oneRow);
        // This handle allows others to read and write, so the conversion's own open of the input
        // has to be the one refusing to share writing. The resulting sharing violation must come
        // before any output is created.
        const HeldFile writer(
            m_folder.path() / "busy.csv", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(writer.open());
        EXPECT_EQ(load(path(u8"busy.csv")), "I/O error 32");
        EXPECT_FALSE(fs::exists(m_folder.path() / "busy.TLE"));
    }

    TEST_F(WindowsRun, FoldersWithNonAsciiNamesConvert)
    {
        // The three folder names use Latin, Cyrillic and CJK letters, covering accented, two-byte
        // and three-byte UTF-8.
        for (const std::u8string folder : { u8"T\u00e9l\u00e9chargements",
                 u8"\u0421\u043f\u0443\u0442\u043d\u0438\u043a\u0438", u8"\u536b\u661f" }) {
            fs::create_directories(m_folder.path() / folder);
            writeBytes(m_folder.path() / folder / u8"active.csv", oneRow);
            // A backslash joins folder and file, so the output path is expected to keep that same
            // separator.
            const std::string input = path(folder + u8"\\active.csv");
            const std::string output = path(folder + u8"\\active.TLE");
            EXPECT_EQ(load(input), "1 satellites written to " + output);
            // The written entry must match exampleEntry byte for byte, proving the non-ASCII path
            // was really opened and converted.
            EXPECT_EQ(readBytes(m_folder.path() / folder / u8"active.TLE"), exampleEntry);
        }
    }

} // namespace
} // namespace varnholt
