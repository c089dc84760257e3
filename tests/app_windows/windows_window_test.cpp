// The Windows program's windows, driven from outside as a user drives them:
// menu commands, the open dialog, message boxes, the About and help windows.
// The screen is expected to be 1024 x 768.

#include "test_support.h"
#include "wide_text.h"
#include "window_driver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace varnholt::window_tests {
namespace {

    namespace fs = std::filesystem;
    using windows_app::Command;

    // The program under test and the test data folder are resolved once, before any test runs, and
    // every test starts from or copies out of them.
    const fs::path program = hostPath(VARNHOLT_PROGRAM);
    const fs::path testData = hostPath(VARNHOLT_TEST_DATA);

    // The application title: the program's file name cut before the first ".",
    // its first character as it is and the rest in lower case.
    const std::wstring title = L"varnholt";
    // Two spaces stand before "version", and the version comes from the build, so the expected
    // caption follows the project version without edits here.
    const std::wstring mainCaption = L"Varnholt  version " VARNHOLT_PROJECT_VERSION;
    // Outer frame sizes in pixels, as frameOf measures them; the centring checks below take their
    // numbers from these.
    constexpr int mainWidth = 383;
    constexpr int mainHeight = 275;
    constexpr int aboutWidth = 400;
    constexpr int aboutHeight = 286;

    /// The summary; `letterNumbers` catalogue numbers written as a letter and
    /// four digits add a line after the file's name.
    std::wstring summaryText(int count, const fs::path &output, int letterNumbers = 0)
    {
        // With no letter-form numbers the summary has no extra paragraph, so summaryText(8, path)
        // and summaryText(8, path, 0) give the same text.
        const std::wstring letterLine = letterNumbers == 0
            ? L""
            : L"\n\n" + std::to_wstring(letterNumbers)
                + L" catalogue numbers above 99999 written in letter form (A0000 is 100000); a "
                  L"tracker that reads only digits needs \"Load with Five-Digit Numbers\".";
        // Ends with three line breaks and 24 spaces before the OK line, so a test compares the
        // whole box text and not just its start.
        return L"Conversion completed (" + std::to_wstring(count)
            + L" satellites)\n\nFile saved as " + output.wstring() + letterLine + L"\n\n\n"
            + std::wstring(24, L' ') + L"Click OK to SAVE and EXIT.";
    }
    // Compared against the box text in full, line breaks and leading spaces included.
    const std::wstring wrongHeaderText
        = L"This is not a satellite CSV data file\n\n      Click OK to exit";

    // Reads the whole file without newline translation; a file that cannot be opened reads as an
    // empty string, so a comparison then fails rather than throws.
    std::string readBytes(const fs::path &path)
    {
        std::ifstream file(path, std::ios::binary);
        // The default-constructed iterator marks end of stream, so the string is built from every
        // byte in order.
        return { std::istreambuf_iterator<char>(file), {} };
    }

    // The stream is a temporary, flushed and closed at the end of the statement, so the file is
    // complete before the program is started to read it.
    void writeBytes(const fs::path &path, const std::string &bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Widths and heights of outer frames, used for the placement checks.
    int width(const RECT &r) { return r.right - r.left; }
    int height(const RECT &r) { return r.bottom - r.top; }

    /// The TLE text `tle` (name line and two element lines per satellite, CRLF)
    /// with the catalogue numbers counted from `first` and each element line's
    /// checksum made anew: digits count their value, "-" counts one.
    std::string renumbered(const std::string &tle, int first)
    {
        // std::getline splits at '\n' and leaves the '\r' of a CRLF ending in the line, so adding
        // '\n' below gives back CRLF endings.
        std::istringstream lines(tle);
        std::string result;
        std::string line;
        for (int index = 0; std::getline(lines, line); ++index) {
            if (index % 3 != 0) {
                const std::string number = std::to_string(first + index / 3);
                // Columns 2 to 6 hold the catalogue number, left-padded with zeros to five
                // characters; with first = 20009 the second satellite's lines get "20010".
                line.replace(2, 5, std::string(5 - number.size(), '0') + number);
                int sum = 0;
                // The checksum covers the first 68 characters: digits add their value, "-" adds
                // one, everything else adds nothing, and the last digit of the sum goes into
                // column 68.
                for (std::size_t i = 0; i < 68; ++i)
                    sum += line[i] == '-' ? 1
                                          : (line[i] >= '0' && line[i] <= '9' ? line[i] - '0' : 0);
                line[68] = static_cast<char>('0' + sum % 10);
            }
            result += line + '\n';
        }
        return result;
    }

    // Each test gets a fresh temporary folder; inputs and the outputs the program writes beside
    // them all go there.
    class ProgramWindows : public ::testing::Test {
    protected:
        /// A copy of tests/data/catalogue.csv in the test's folder, named `name`.
        fs::path catalogueCopy(const std::string &name) const
        {
            const fs::path copy = m_folder.path() / name;
            // copy_file with default options throws when the target exists, so each name can be
            // copied only once per test.
            fs::copy_file(testData / "catalogue.csv", copy);
            return copy;
        }

        /// Runs a load command through the dialog with `input` and returns the summary box, closed.
        static MessageBoxView load(
            const RunningProgram &run, Command command, const fs::path &input)
        {
            // The order matters: the menu command opens the dialog, the chosen file starts the
            // run, and its summary or error box then has to be answered.
            run.command(command);
            chooseFile(run.waitForOpenDialog(), input);
            const MessageBoxView box = run.waitForMessageBox();
            // The view was read before the box is closed, so the caller can still check its
            // caption and text after OK.
            press(box.window, IDOK);
            return box;
        }

        const varnholt::testing::TemporaryFolder m_folder { "window" };
    };

    TEST_F(ProgramWindows, mainWindowHasItsCaptionAndSizeCentredOnTheScreen)
    {
        // The expected positions below are worked out for this screen size; ASSERT stops the test
        // on any other screen instead of reporting wrong numbers.
        ASSERT_EQ(::GetSystemMetrics(SM_CXSCREEN), 1024);
        ASSERT_EQ(::GetSystemMetrics(SM_CYSCREEN), 768);
        const RunningProgram run(program);

        EXPECT_EQ(windowText(run.mainWindow()), mainCaption);
        const RECT frame = frameOf(run.mainWindow());
        EXPECT_EQ(width(frame), mainWidth);
        EXPECT_EQ(height(frame), mainHeight);
        // Centred with integer halves: (1024 − 383) / 2 = 320 and (768 − 275) / 2 = 246.
        EXPECT_EQ(frame.left, 320);
        EXPECT_EQ(frame.top, 246);
    }

    TEST_F(ProgramWindows, captionIsSetAgainWhenTheMainWindowIsActivated)
    {
        const RunningProgram run(program);
        ::SendMessageW(run.mainWindow(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"changed"));
        // Ensures the caption really changed before the activation is expected to set it again.
        ASSERT_EQ(windowText(run.mainWindow()), L"changed");

        // The About window takes the activation; closing it gives it back.
        run.command(windows_app::About);
        // The About window is found by its class; its caption is checked elsewhere.
        HWND about = run.waitForWindow(
            [](HWND w) { return className(w) == windows_app::aboutWindowClass; }, "About window");
        ::PostMessageW(about, WM_CLOSE, 0, 0);
        // Polls until the main window shows the full caption again, which can only come from the
        // program resetting it on activation.
        run.waitForWindow(
            [&](HWND w) { return w == run.mainWindow() && windowText(w) == mainCaption; },
            "main window with its caption set again");
    }

    TEST_F(ProgramWindows, loadConvertsTheChosenFileBesideItAndPlacesTheSummary)
    {
        const fs::path input = catalogueCopy("catalogue.csv");
        const RunningProgram run(program);
        // Taken before any command, because the summary box is expected at fixed offsets from this
        // frame.
        const RECT window = frameOf(run.mainWindow());

        run.command(windows_app::LoadCSVfile1);
        HWND dialog = run.waitForOpenDialog();
        // The file-type box: CSV first and selected, then the other forms and every file.
        HWND types = ::GetDlgItem(dialog, 0x470);
        EXPECT_EQ(windowText(types), L"CSV satellite data (*.csv, *.txt)");
        // Selection index 0 means the first filter, the CSV one, is preselected.
        EXPECT_EQ(::SendMessageW(types, CB_GETCURSEL, 0, 0), 0);
        std::vector<std::wstring> offered;
        // CB_ERR, -1, lists nothing.
        const LRESULT count = ::SendMessageW(types, CB_GETCOUNT, 0, 0);
        for (WPARAM i = 0; count > 0 && i < static_cast<WPARAM>(count); ++i) {
            // The buffer is sized from CB_GETLBTEXTLEN so the string holds exactly the item text.
            std::wstring item(
                static_cast<std::size_t>(::SendMessageW(types, CB_GETLBTEXTLEN, i, 0)), L'\0');
            ::SendMessageW(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
            offered.push_back(item);
        }
        EXPECT_EQ(offered,
            (std::vector<std::wstring> { L"CSV satellite data (*.csv, *.txt)",
                L"JSON satellite data (*.json)", L"XML satellite data (*.xml)",
                L"KVN satellite data (*.kvn)", L"TLE files (*.tle, *.3le, *.txt)",
                L"All files (*.*)" }));
        // An empty name field shows that a fresh run offers no earlier file.
        EXPECT_EQ(fileNameIn(dialog), L"") << "no name is filled in before one was chosen";
        chooseFile(dialog, input);

        const MessageBoxView summary = run.waitForMessageBox();
        const fs::path output = m_folder.path() / "catalogue.TLE";
        EXPECT_EQ(summary.caption, title);
        // Eight satellites, three of them with catalogue numbers in letter form, so the letter
        // paragraph is part of the summary.
        EXPECT_EQ(summary.text, summaryText(8, output, 3));
        EXPECT_EQ(summary.icon, BoxIcon::none);
        // The summary is placed 75 pixels right of and 65 pixels below the main window's top left
        // corner, not centred.
        EXPECT_EQ(summary.frame.left, window.left + 75);
        EXPECT_EQ(summary.frame.top, window.top + 65);
        press(summary.window, IDOK);

        // The output is compared byte for byte with the reference TLE file.
        EXPECT_EQ(readBytes(output), readBytes(testData / "catalogue.tle"));
        // Despite the box's "SAVE and EXIT" wording, the program is expected to still run after
        // OK.
        EXPECT_TRUE(run.running());
    }

    TEST_F(ProgramWindows, renumberingRunsOnAcrossRunsAndTheDialogOffersTheLastName)
    {
        const fs::path first = catalogueCopy("first.csv");
        const fs::path plain = catalogueCopy("plain.csv");
        const fs::path second = catalogueCopy("second.csv");
        const RunningProgram run(program);

        // The first renumbering run sets the numbering that the third load below continues.
        load(run, windows_app::Renumber, first);
        EXPECT_EQ(readBytes(m_folder.path() / "first.TLE"),
            readBytes(testData / "catalogue-renumbered.tle"));

        // A plain load between two renumbering runs keeps the numbers and does
        // not reset the counter.
        run.command(windows_app::LoadCSVfile1);
        HWND dialog = run.waitForOpenDialog();
        // Windows shows the folder of a full name as the dialog's folder and the name alone.
        const std::wstring offered = fileNameIn(dialog);
        // Either form is accepted, since the dialog may split a full name into folder and name.
        EXPECT_TRUE(offered == first.wstring() || offered == first.filename().wstring())
            << utf8Text(offered);
        chooseFile(dialog, plain);
        press(run.waitForMessageBox().window, IDOK);
        // The plain load writes the reference numbers unchanged, showing it does not renumber.
        EXPECT_EQ(readBytes(m_folder.path() / "plain.TLE"), readBytes(testData / "catalogue.tle"));

        const MessageBoxView summary = load(run, windows_app::Renumber, second);
        // No letter-form paragraph here: the renumbered numbers all fit in five digits.
        EXPECT_EQ(summary.text, summaryText(8, m_folder.path() / "second.TLE"));
        // The second renumbering run is expected to start at 20009, continuing from the first run
        // rather than starting again.
        EXPECT_EQ(readBytes(m_folder.path() / "second.TLE"),
            renumbered(readBytes(testData / "catalogue-renumbered.tle"), 20009));
    }

    TEST_F(ProgramWindows, fiveDigitCommandWritesStandInsAndLeavesOutTheRest)
    {
        const fs::path input = m_folder.path() / "stand-ins.csv";
        fs::copy_file(testData / "stand-ins.csv", input);
        const fs::path output = m_folder.path() / "stand-ins.TLE";
        const RunningProgram run(program);

        // The row of 110000 has no stand-in: it is left out, every other written.
        const MessageBoxView summary = load(run, windows_app::FiveDigit, input);
        // Only this paragraph is checked, by substring search, so the rest of the summary may
        // vary.
        EXPECT_NE(summary.text.find(L"\n\n1 satellite left out: catalogue numbers above 109999 "
                                    L"have no five-digit stand-in (110000)."),
            std::wstring::npos);
        // The five-digit output is compared with its own reference file.
        EXPECT_EQ(readBytes(output), readBytes(testData / "stand-ins-five-digit.tle"));

        // "Load CSV file" writes the letter form again, and its summary says so.
        EXPECT_EQ(load(run, windows_app::LoadCSVfile1, input).text, summaryText(7, output, 4));
        EXPECT_EQ(readBytes(output), readBytes(testData / "stand-ins.tle"));
    }

    /// The example row with the catalogue number `number`.
    std::string numbered(const std::string &number)
    {
        // The row must contain ",U,40732," (nine characters); if it did not, find would give npos
        // and replace would throw std::out_of_range.
        std::string row(varnholt::testing::exampleRow);
        return row.replace(row.find(",U,40732,"), 9, ",U," + number + ",");
    }

    TEST_F(ProgramWindows, errorBoxSaysWhereTheRunEndedAndWhatItWrote)
    {
        // Header and rows get CRLF endings, as the program's line counting is checked against
        // them.
        const std::string header = std::string(varnholt::testing::header) + "\r\n";
        const std::string row = std::string(varnholt::testing::exampleRow) + "\r\n";
        std::string bad = row;
        // Swaps the eight-character field ",0.0512," for a value the program rejects, keeping the
        // commas around it.
        bad.replace(bad.find(",0.0512,"), 8, ",-5.4321,");
        const fs::path input = m_folder.path() / "active.csv";
        writeBytes(input, header + row + row + "\r\n" + row + bad + row);
        const fs::path output = m_folder.path() / "active.TLE";
        const RunningProgram run(program);

        run.command(windows_app::LoadCSVfile1);
        chooseFile(run.waitForOpenDialog(), input);
        const MessageBoxView error = run.waitForMessageBox();
        // The message as it stands, then the line (an empty line counts) and what was kept.
        EXPECT_EQ(error.caption, title);
        EXPECT_EQ(error.text,
            L"'-5.4321' is not a valid floating point value.\n\nLine 6 of " + input.wstring()
                + L".\n3 satellites before it were written to " + output.wstring() + L".");
        EXPECT_EQ(error.icon, BoxIcon::stop);
        press(error.window, IDOK);
        std::string three;
        for (int k = 0; k < 3; ++k)
            three += varnholt::testing::exampleEntry;
        // Only the three rows before the error reach the output, each as one example entry.
        EXPECT_EQ(readBytes(output), three);
        EXPECT_TRUE(run.running());
    }

    TEST_F(ProgramWindows, summaryCountsTheRecordsLeftOut)
    {
        // 1,000 rows, five of them with nine-digit numbers that no TLE form carries.
        std::string rows = std::string(varnholt::testing::header) + "\r\n";
        // k % 200 == 17 picks k = 17, 217, 417, 617 and 817; k / 200 adds 0 to 4, giving numbers
        // 799501621 to 799501625.
        for (int k = 0; k < 1000; ++k)
            rows += (k % 200 == 17 ? numbered(std::to_string(799501621 + k / 200))
                                   : std::string(varnholt::testing::exampleRow))
                + "\r\n";
        const fs::path input = m_folder.path() / "active.csv";
        writeBytes(input, rows);
        const fs::path output = m_folder.path() / "active.TLE";
        const RunningProgram run(program);

        const MessageBoxView summary = load(run, windows_app::LoadCSVfile1, input);
        // The summary lists only the first three left-out numbers and then "...", and counts 1000
        // − 5 = 995 satellites.
        EXPECT_EQ(summary.text,
            L"Conversion completed (995 satellites)\n\nFile saved as " + output.wstring()
                + L"\n\n5 satellites left out: catalogue numbers above 339999 have no TLE form "
                  L"(799501621, 799501622, 799501623, ...).\n\n\n"
                + std::wstring(24, L' ') + L"Click OK to SAVE and EXIT.");
        // The size check confirms 995 entries were written, without comparing every byte.
        EXPECT_EQ(readBytes(output).size(), 995 * varnholt::testing::exampleEntry.size());
    }

    TEST_F(ProgramWindows, cancelledDialogGivesACentredNotice)
    {
        const RunningProgram run(program);
        run.command(windows_app::LoadCSVfile1);
        press(run.waitForOpenDialog(), IDCANCEL);

        const MessageBoxView notice = run.waitForMessageBox();
        EXPECT_EQ(notice.caption, title);
        EXPECT_EQ(notice.text, L"Not a valid filename");
        // Centred on the screen, within one pixel, to allow for rounding of the half difference.
        EXPECT_NEAR(notice.frame.left, (1024 - width(notice.frame)) / 2, 1);
        EXPECT_NEAR(notice.frame.top, (768 - height(notice.frame)) / 2, 1);
        press(notice.window, IDOK);
        EXPECT_TRUE(run.running());
    }

    TEST_F(ProgramWindows, wrongHeaderGivesAPlacedErrorBoxAndNoOutput)
    {
        const fs::path input = m_folder.path() / "elements.txt";
        writeBytes(input, "NAME,ID,EPOCH\r\nVANGUARD 1,1958-002B,2026-12-08T05:37:41\r\n");
        const RunningProgram run(program);
        const RECT window = frameOf(run.mainWindow());

        run.command(windows_app::LoadCSVfile1);
        chooseFile(run.waitForOpenDialog(), input);
        const MessageBoxView box = run.waitForMessageBox();
        EXPECT_EQ(box.caption, L"Error");
        EXPECT_EQ(box.text, wrongHeaderText);
        EXPECT_EQ(box.icon, BoxIcon::stop);
        // The header error box sits at 125 and 100 pixels from the main window's corner, other
        // offsets than the summary's.
        EXPECT_EQ(box.frame.left, window.left + 125);
        EXPECT_EQ(box.frame.top, window.top + 100);
        press(box.window, IDOK);

        // A wrong header leaves no output file at all.
        EXPECT_FALSE(fs::exists(m_folder.path() / "elements.TLE"));
    }

    // One row of the parameterised test: the name used in the test's name, the copy's file name,
    // and the expected box caption.
    struct ProgramName {
        const char *name;
        const wchar_t *file; ///< The copy's file name; none runs the program where it was built.
        const wchar_t *title;
    };

    // Makes gtest print a row by its name instead of its raw bytes in failure messages.
    void PrintTo(const ProgramName &row, std::ostream *out) { *out << row.name; }

    class ProgramNames : public ProgramWindows,
                         public ::testing::WithParamInterface<ProgramName> { };

    // The application title, caption of the application's own boxes, comes from
    // the program's file name.
    TEST_P(ProgramNames, endedCommandShowsTheErrorWithAFullStopAndTheProgramGoesOn)
    {
        // Copying the program under another file name changes only the title it derives from that
        // name.
        fs::path started = program;
        if (GetParam().file) {
            started = m_folder.path() / GetParam().file;
            fs::copy_file(program, started);
        }
        const RunningProgram run(started);

        run.command(windows_app::LoadCSVfile1);
        // missing.csv is never created, so the run ends with a file error.
        chooseFile(run.waitForOpenDialog(), m_folder.path() / "missing.csv");
        const MessageBoxView error = run.waitForMessageBox();
        EXPECT_EQ(error.caption, GetParam().title);
        EXPECT_EQ(error.text,
            L"File not found.\n\nWhile converting " + (m_folder.path() / "missing.csv").wstring()
                + L".\nNothing was written.");
        EXPECT_EQ(error.icon, BoxIcon::stop);
        press(error.window, IDOK);
        // The failed run must not leave a partial output file.
        EXPECT_FALSE(fs::exists(m_folder.path() / "missing.TLE"));

        // A following good load shows the program goes on working after the error.
        const MessageBoxView summary
            = load(run, windows_app::LoadCSVfile1, catalogueCopy("catalogue.csv"));
        EXPECT_EQ(summary.caption, GetParam().title);
        EXPECT_EQ(summary.text, summaryText(8, m_folder.path() / "catalogue.TLE", 3));
    }

    // The last argument gives each instance its row's name as the test name suffix.
    INSTANTIATE_TEST_SUITE_P(ProgramWindows,
        ProgramNames,
        ::testing::Values(ProgramName { "asBuilt", nullptr, L"varnholt" },
            ProgramName { "mixedCaseCopy", L"ConvTool.exe", L"Convtool" }),
        [](const ::testing::TestParamInfo<ProgramName> &row) { return row.param.name; });

    TEST_F(ProgramWindows, aboutWindowIsCentredOnTheMainWindowAndOnlyHiddenWhenClosed)
    {
        const RunningProgram run(program);
        const RECT window = frameOf(run.mainWindow());
        const auto isAbout = [](HWND w) { return className(w) == windows_app::aboutWindowClass; };

        run.command(windows_app::About);
        HWND about = run.waitForWindow(isAbout, "About window");
        EXPECT_EQ(windowText(about), L"About this program");
        // The About window is owned by the main window, not a top-level window of its own.
        EXPECT_EQ(::GetWindow(about, GW_OWNER), run.mainWindow());
        const auto style = static_cast<DWORD>(::GetWindowLongW(about, GWL_STYLE));
        // Neither minimise nor maximise box is offered.
        EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
        const RECT frame = frameOf(about);
        EXPECT_EQ(width(frame), aboutWidth);
        EXPECT_EQ(height(frame), aboutHeight);
        // Centred on the main window with integer halves: (383 − 400) / 2 = −8 and (275 − 286) / 2
        // = −5, cut toward zero, and clamped at 0.
        EXPECT_EQ(frame.left, std::max(0L, window.left + (width(window) - aboutWidth) / 2));
        EXPECT_EQ(frame.top, std::max(0L, window.top + (height(window) - aboutHeight) / 2));

        ::PostMessageW(about, WM_CLOSE, 0, 0);
        // Waits until the About window is hidden; the predicate matches the main window, which is
        // always present.
        run.waitForWindow(
            [&](HWND w) { return w == run.mainWindow() && !::IsWindowVisible(about); },
            "About window hidden");

        run.command(windows_app::About);
        // A second About command creates a new window rather than showing the hidden one again.
        HWND another = run.waitForWindow(
            [&](HWND w) { return isAbout(w) && w != about; }, "second About window");
        const RECT anotherFrame = frameOf(another);
        EXPECT_EQ(anotherFrame.left, frame.left);
        EXPECT_EQ(anotherFrame.top, frame.top);
        // The program has dealt with the close before the second About command.
        EXPECT_TRUE(::IsWindow(about)) << "closing hides the About window, it is not destroyed";
        // Both windows exist: the hidden first one and the new second one.
        EXPECT_EQ(run.windowsOfClass(windows_app::aboutWindowClass).size(), 2u);
    }

    // Each About window is placed on the main window where it stands then:
    // half the difference of the sizes, cut toward zero, and never off the
    // screen's top or left edge.
    TEST_F(ProgramWindows, aboutWindowFollowsTheMainWindowAndStaysOnTheScreen)
    {
        // Worked rows: (10, 20) gives (10 − 8, 20 − 5) = (2, 15); (6, 4) gives (−2, −1), clamped
        // to (0, 0); (−300, −200) clamps likewise.
        const struct {
            POINT main;
            POINT about;
        } rows[] = {
            { { 10, 20 }, { 2, 15 } },
            { { 6, 4 }, { 0, 0 } },
            { { -300, -200 }, { 0, 0 } },
        };
        const RunningProgram run(program);
        std::vector<HWND> seen;
        for (const auto &row : rows) {
            SCOPED_TRACE(
                "main window at " + std::to_string(row.main.x) + ", " + std::to_string(row.main.y));
            ::SetWindowPos(run.mainWindow(), nullptr, row.main.x, row.main.y, 0, 0,
                SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            // Ensures the main window really moved, negative positions included, before its
            // position is used.
            ASSERT_EQ(frameOf(run.mainWindow()).left, row.main.x);
            run.command(windows_app::About);
            HWND about = run.waitForWindow(
                [&](HWND w) {
                    // Skips About windows from earlier rows, which stay open, so each row measures
                    // the window its own command created.
                    return className(w) == windows_app::aboutWindowClass
                        && std::find(seen.begin(), seen.end(), w) == seen.end();
                },
                "new About window");
            seen.push_back(about);
            const RECT frame = frameOf(about);
            EXPECT_EQ(frame.left, row.about.x);
            EXPECT_EQ(frame.top, row.about.y);
        }
    }

    // While a command runs, only the dialog and the boxes it shows take input:
    // an About window is disabled meanwhile, and enabled again afterwards.
    TEST_F(ProgramWindows, aboutWindowTakesNoInputWhileACommandShowsItsDialogOrBox)
    {
        const RunningProgram run(program);
        run.command(windows_app::About);
        HWND about = run.waitForWindow(
            [](HWND w) { return className(w) == windows_app::aboutWindowClass; }, "About window");
        ASSERT_TRUE(::IsWindowEnabled(about));

        // With the About window open, a load command's dialog and boxes must be the only windows
        // that take input.
        run.command(windows_app::LoadCSVfile1);
        HWND dialog = run.waitForOpenDialog();
        EXPECT_FALSE(::IsWindowEnabled(about)) << "while the open dialog shows";
        press(dialog, IDCANCEL);
        const MessageBoxView notice = run.waitForMessageBox();
        EXPECT_EQ(notice.text, L"Not a valid filename");
        EXPECT_FALSE(::IsWindowEnabled(about)) << "while the notice shows";
        press(notice.window, IDOK);

        // Re-enabling can follow the box's close with a delay, so the test polls instead of
        // checking at once.
        run.waitForWindow([&](HWND w) { return w == about && ::IsWindowEnabled(about); },
            "About window enabled again");
        EXPECT_TRUE(run.running());
    }

    TEST_F(ProgramWindows, closeEndsTheProgramWithAboutWindowsOpen)
    {
        const RunningProgram run(program);
        run.command(windows_app::About);
        HWND about = run.waitForWindow(
            [](HWND w) { return className(w) == windows_app::aboutWindowClass; }, "About window");
        run.command(windows_app::About);
        run.waitForWindow(
            [&](HWND w) { return className(w) == windows_app::aboutWindowClass && w != about; },
            "second About window");

        // Two About windows are open when Close is chosen; they must not keep the program alive.
        run.command(windows_app::Close1);
        // The program must end, and with exit code 0.
        EXPECT_EQ(run.waitForExit(), 0u);
    }

    TEST_F(ProgramWindows, helpOpensTheCompiledHelpBesideTheProgramWhereverItStarted)
    {
        // Started in a folder without the help, as "Open with" may start it.
        const RunningProgram run(program, {}, m_folder.path());
        run.command(windows_app::Help1);
        HWND help = run.waitForWindow(
            [](HWND w) { return windowText(w) == L"Varnholt Help"; }, "help window");

        ::PostMessageW(help, WM_CLOSE, 0, 0);
        // Waits for the help window to be hidden, while the main window stays.
        run.waitForWindow([&](HWND w) { return w == run.mainWindow() && !::IsWindowVisible(help); },
            "help window closed");
        EXPECT_TRUE(run.running());
    }

    TEST_F(ProgramWindows, fileGivenOnTheCommandLineIsConvertedAtStart)
    {
        const fs::path input = catalogueCopy("catalogue.csv");
        // The input's full path is passed as the only argument; the run starts without any menu
        // command.
        const RunningProgram run(program, { input.wstring() });

        // The summary box appears at start-up, and it is the same summary a load through the
        // dialog gives.
        const MessageBoxView summary = run.waitForMessageBox();
        EXPECT_EQ(summary.caption, title);
        EXPECT_EQ(summary.text, summaryText(8, m_folder.path() / "catalogue.TLE", 3));
        press(summary.window, IDOK);
        EXPECT_EQ(
            readBytes(m_folder.path() / "catalogue.TLE"), readBytes(testData / "catalogue.tle"));
    }

} // namespace
} // namespace varnholt::window_tests
