/*
 * Supplies the Windows desktop program's shared services: the running program's path and folder,
 * an application title made once from that path, error boxes under that title, system error texts,
 * window class registration, and the run itself. runApplication sets up file-limit reporting and
 * the common controls, fixes the title, registers the about window's class, makes the main form,
 * hands it the command-line files as full paths, then pumps messages. An exception thrown inside
 * that run ends in the error box with exit status 1.
 */
#include "application.h"

#include "Unit1.h"
#include "about_window.h"
#include "application_rules.h"
#include "console.h"
#include "message_boxes.h"
#include "wide_text.h"
#include "window_design.h"

#include <climits>
#include <commctrl.h>
#include <memory>
#include <shellapi.h>
#include <stdexcept>
#include <vector>

namespace varnholt::windows_app {

namespace {

    // Lowers letters by the system's own rules on the UTF-16 form, then returns UTF-8; it is the
    // lowering rule handed to varnholt::applicationTitleFor.
    std::string systemLowerCase(std::string_view text)
    {
        std::wstring wide = wideText(text);
        if (!wide.empty())
            ::CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
        return utf8Text(wide);
    }

    /// A path as the file dialog gives it: full, from the current folder.
    std::string fullPath(const std::wstring &path)
    {
        if (path.empty())
            return {};
        // A zero-sized first call asks for the needed size, which counts the closing null, so a
        // successful second call returns one less (size 20 gives length 19).
        const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
        if (size == 0)
            return utf8Text(path);
        std::wstring full(size, L'\0');
        const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
        // A failed or grown second call leaves full empty, and the path is then returned as given.
        full.resize(length < size ? length : 0);
        return utf8Text(full.empty() ? path : full);
    }

    /// The files the command line names after the program's name.
    std::vector<std::string> commandLineFiles()
    {
        int count = 0;
        // The argument array is freed with LocalFree when the unique_ptr goes out of scope, on
        // every return path.
        std::unique_ptr<LPWSTR, decltype(&::LocalFree)> arguments(
            ::CommandLineToArgvW(::GetCommandLineW(), &count), &::LocalFree);
        std::vector<std::string> files;
        if (!arguments)
            return files;
        // Argument 0 is the program's name, so files start at 1.
        for (int i = 1; i < count; ++i)
            files.push_back(fullPath(arguments.get()[i]));
        return files;
    }

} // namespace

std::wstring programFile()
{
    std::wstring name(MAX_PATH, L'\0');
    // A truncated name comes back as the full buffer size, so only length < size proves the whole
    // name; otherwise the buffer doubles (260, 520, ...) and the call repeats.
    for (;;) {
        const DWORD length
            = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(name.size() * 2);
    }
}

std::wstring programFolder()
{
    const std::wstring file = programFile();
    const std::size_t folderEnd = file.find_last_of(L"\\/");
    return folderEnd == std::wstring::npos ? std::wstring() : file.substr(0, folderEnd);
}

std::string applicationTitleFor(std::wstring_view programPath)
{
    return varnholt::applicationTitleFor(utf8Text(programPath), systemLowerCase);
}

const std::string &applicationTitle()
{
    // A static local, built on the first call only; later calls return the stored string.
    static const std::string title = applicationTitleFor(programFile());
    return title;
}

void showErrorBox(std::string_view message)
{
    showMessageBox(
        ::GetActiveWindow(), BoxIcon::Stop, applicationTitle(), withClosingFullStop(message));
}

void showErrorBox(const std::exception_ptr &error) noexcept
{
    // The catch keeps this overload noexcept, so it can be called from the outermost catch without
    // a second throw escaping.
    try {
        showMessageBox(::GetActiveWindow(), BoxIcon::Stop, applicationTitle(), errorBoxText(error));
    } catch (...) {
        // Not even the box could be shown (no memory left): nothing more to do.
    }
}

std::string systemErrorText(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // The buffer FormatMessageW allocates is freed here; on failure text stays null and length 0,
    // which yields "Windows error N".
    std::unique_ptr<wchar_t, decltype(&::LocalFree)> owned(text, &::LocalFree);
    std::wstring_view message(text, length);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
        message.remove_suffix(1);
    if (message.empty())
        return "Windows error " + std::to_string(code);
    return utf8Text(message);
}

void registerWindowClass(
    HINSTANCE instance, const wchar_t *name, WNDPROC procedure, HBRUSH background)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON,
        ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), 0));
    windowClass.hIconSm = static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON,
        ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    // A class already registered under this name is accepted, so a second call for the same name
    // does not throw.
    if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error(systemErrorText(::GetLastError()));
}

int runApplication(HINSTANCE instance, int showCommand)
{
    try {
        // A full disk or a missing drive ends a run with the error box, never
        // with a box of the system's own.
        varnholt::reportFileLimitsAsErrors();
        INITCOMMONCONTROLSEX controls { sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES };
        ::InitCommonControlsEx(&controls);
        // Builds the title before the main window exists, so each later caller gets the stored
        // one.
        applicationTitle();
        registerAboutWindowClass(instance);

        TMainForm form(instance);
        ::ShowWindow(form.handle(), showCommand);
        ::UpdateWindow(form.handle());
        form.openFiles(commandLineFiles());

        MSG message {};
        BOOL got = 0;
        while ((got = ::GetMessageW(&message, nullptr, 0, 0)) > 0) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        // GetMessageW returns -1 on failure, giving status 1; it returns 0 on WM_QUIT, whose
        // wParam carries the exit code.
        return got < 0 ? 1 : static_cast<int>(message.wParam);
    } catch (...) {
        showErrorBox(std::current_exception());
        return 1;
    }
}

} // namespace varnholt::windows_app
