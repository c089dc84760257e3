/*
 * Runs the main window through the Win32 API. The constructor builds the menus and a hidden window
 * whose procedure finds this form through the window's user data. Every message is handled inside
 * runHandler, so an error stops at the error box. Menu commands arrive as WM_COMMAND and run one
 * at a time through m_queue. Dropped files and files given to openFiles wait in the same queue and
 * are opened from a posted private message, each as a "Load CSV file" run over the conversion
 * state and host that last as long as the form.
 */
#include "Unit1.h"

#include "about_window.h"
#include "application.h"
#include "application_rules.h"
#include "html_help.h"
#include "placement.h"
#include "wide_text.h"
#include "window_design.h"

#include <algorithm>
#include <shellapi.h>
#include <stdexcept>

namespace varnholt::windows_app {

namespace {

    /// Posted to the main window when files wait to be opened.
    constexpr UINT openWaitingFilesMessage = WM_APP + 1;

    // Appends one text item to `menu` under the command identifier `id`; the UTF-8 caption is
    // widened to the UTF-16 that AppendMenuW takes.
    void appendItem(HMENU menu, unsigned id, std::string_view caption)
    {
        const std::wstring text = wideText(caption);
        ::AppendMenuW(menu, MF_STRING, id, text.c_str());
    }

} // namespace

TMainForm::TMainForm(HINSTANCE instance)
    : m_instance(instance)
{
    // The class paints its background with the system's button-face colour, so the empty client
    // area shows that colour.
    registerWindowClass(
        instance, mainWindowClass, windowProcedure, ::GetSysColorBrush(COLOR_BTNFACE));

    // File1 holds the three load commands, a separator and Close; the bar holds File1 as a popup,
    // then Help and About as direct commands, and each item sends back its identifier in
    // WM_COMMAND.
    MainMenu1 = ::CreateMenu();
    File1 = ::CreatePopupMenu();
    appendItem(File1, LoadCSVfile1, loadCommandCaption);
    appendItem(File1, Renumber, renumberCommandCaption);
    appendItem(File1, FiveDigit, fiveDigitCommandCaption);
    ::AppendMenuW(File1, MF_SEPARATOR, 0, nullptr);
    appendItem(File1, Close1, closeCommandCaption);
    const std::wstring fileCaption = wideText(fileMenuCaption);
    ::AppendMenuW(MainMenu1, MF_POPUP, reinterpret_cast<UINT_PTR>(File1), fileCaption.c_str());
    appendItem(MainMenu1, Help1, helpCommandCaption);
    appendItem(MainMenu1, About, aboutCommandCaption);

    // Built hidden at its outer size; FormCreate places it.
    m_window = ::CreateWindowExW(WS_EX_ACCEPTFILES, mainWindowClass, L"", WS_OVERLAPPEDWINDOW,
        CW_USEDEFAULT, CW_USEDEFAULT, mainWindowSize.width, mainWindowSize.height, nullptr,
        MainMenu1, instance, this);
    // WS_EX_ACCEPTFILES makes drops arrive as WM_DROPFILES, and `this` as the creation parameter
    // is what windowProcedure reads at WM_NCCREATE. On failure the error code is read before
    // DestroyMenu can change it, and the bar, not attached to any window, is destroyed together
    // with its File popup.
    if (!m_window) {
        const DWORD error = ::GetLastError();
        ::DestroyMenu(MainMenu1);
        throw std::runtime_error(systemErrorText(error));
    }

    // The program icon is loaded at 64 by 64 pixels from the MAINICON resource; the destructor
    // destroys it.
    storedpic = static_cast<HICON>(
        ::LoadImageW(instance, L"MAINICON", IMAGE_ICON, 64, 64, LR_DEFAULTCOLOR));
    // The dialog and the host both need m_window, so they are built only now. m_host is declared
    // after LoadDlg and so is destroyed first, while the dialog it refers to still exists.
    LoadDlg = std::make_unique<FileOpenDialog>(m_window);
    m_host = std::make_unique<WindowHost>(m_window, *LoadDlg);
    FormCreate();
}

TMainForm::~TMainForm()
{
    // After a close, WM_NCDESTROY has already set m_window to null, so only a window that still
    // exists is destroyed here.
    if (m_window && ::IsWindow(m_window))
        ::DestroyWindow(m_window);
    if (storedpic)
        ::DestroyIcon(storedpic);
}

void TMainForm::FormCreate()
{
    // The conversion state got its start values with m_conversion.
    const Point place = centredOnScreen(
        { ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN) }, mainWindowSize);
    // Moving it into the always-on-top layer and sending it to the back takes
    // it out again: an ordinary window.
    ::SetWindowPos(m_window, HWND_TOPMOST, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetWindowPos(m_window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TMainForm::FormActivate()
{
    const std::wstring caption = wideText(mainWindowCaption());
    ::SetWindowTextW(m_window, caption.c_str());
}

void TMainForm::LoadCSVfile1Click() { loadCommand().loadCSVfile(); }

void TMainForm::RenumberClick() { loadCommand().loadAndRenumber(); }

void TMainForm::FiveDigitClick() { loadCommand().loadWithFiveDigitNumbers(); }

// SendMessageW handles WM_CLOSE at once: DefWindowProcW destroys the window, and WM_DESTROY then
// posts the quit message.
void TMainForm::Close1Click() { ::SendMessageW(m_window, WM_CLOSE, 0, 0); }

void TMainForm::Help1Click() { showHtmlHelp(m_window, "VARNHOLT.chm"); }

// Each click builds a new About window, owned by this window and drawing the stored icon.
void TMainForm::AboutClick() { showAboutWindow(m_instance, m_window, storedpic); }

// A new LoadCommand for each run, over the conversion state and host that last as long as the
// form, so the state carries from one run to the next.
LoadCommand TMainForm::loadCommand() { return { m_conversion, *m_host }; }

void TMainForm::openFiles(std::vector<std::string> paths)
{
    m_queue.addFiles(std::move(paths));
    // Opening goes through a posted message, so no file runs inside the caller's own call.
    startOpeningFiles();
}

void TMainForm::startOpeningFiles()
{
    // The message is posted only while the window exists and only when the queue's startOpening()
    // agrees; handleMessage calls this again after each menu command.
    if (m_window && m_queue.startOpening())
        ::PostMessageW(m_window, openWaitingFilesMessage, 0, 0);
}

void TMainForm::openWaitingFiles()
{
    m_queue.openWaitingFiles([this](const std::string &path) {
        // Each file runs in its own runHandler, so an error in one file is shown and the queue
        // goes on to the next.
        runHandler([&] { loadCommand().loadChosenFile(path); });
    });
}

void TMainForm::command(unsigned id)
{
    // One command at a time: the window takes no other command while one runs,
    // whatever reaches it through the message loops of the command's dialog and boxes.
    m_queue.runCommand([this, id] {
        switch (id) {
        case LoadCSVfile1:
            LoadCSVfile1Click();
            break;
        case Renumber:
            RenumberClick();
            break;
        case FiveDigit:
            FiveDigitClick();
            break;
        case Close1:
            Close1Click();
            break;
        case Help1:
            Help1Click();
            break;
        case About:
            AboutClick();
            break;
        // An identifier that names no command does nothing.
        default:
            break;
        }
    });
}

void TMainForm::dropFiles(HDROP drop)
{
    std::vector<std::string> paths;
    // The index 0xFFFFFFFF makes DragQueryFileW return the number of dropped files instead of a
    // name.
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The first call gives the name's length without its terminator, so one more place is
        // made; the second call returns the characters copied, and the string is cut back to that
        // length.
        std::wstring path(::DragQueryFileW(drop, i, nullptr, 0) + 1U, L'\0');
        path.resize(::DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(utf8Text(path));
    }
    ::DragFinish(drop);
    // Only CSV, text, JSON, XML, KVN and TLE files are taken, by their names; a
    // drop that holds anything else is passed over whole.
    if (std::all_of(paths.begin(), paths.end(),
            [](const std::string &path) { return isLoadableFileName(path); }))
        openFiles(std::move(paths));
}

LRESULT CALLBACK TMainForm::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE is the first message that carries the creation parameter. Binding here gives
    // m_window its value before CreateWindowExW returns, so handlers that run during creation
    // already find it.
    if (message == WM_NCCREATE) {
        auto *form
            = static_cast<TMainForm *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        form->m_window = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto *form = reinterpret_cast<TMainForm *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages sent before WM_NCCREATE, and messages after WM_NCDESTROY has cleared the user data,
    // get default handling.
    if (!form)
        return ::DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    // If the handler throws, runHandler shows the error and result stays 0.
    runHandler([&] { result = form->handleMessage(message, wParam, lParam); });
    return result;
}

LRESULT TMainForm::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A copy, because WM_NCDESTROY clears m_window before the last DefWindowProcW call.
    const HWND window = m_window;
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            FormActivate();
        break;
    case WM_COMMAND:
        // A zero notification code with no control handle marks a menu choice; accelerator and
        // control notifications go on to DefWindowProcW.
        if (HIWORD(wParam) == 0 && lParam == 0) {
            command(LOWORD(wParam));
            // Files that arrived meanwhile run now.
            startOpeningFiles();
            return 0;
        }
        break;
    case WM_DROPFILES:
        dropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case openWaitingFilesMessage:
        openWaitingFiles();
        return 0;
    case WM_DESTROY:
        closeHtmlHelp();
        ::PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // From here on startOpeningFiles posts nothing, and the destructor does not destroy the
        // window a second time.
        m_window = nullptr;
        break;
    default:
        break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace varnholt::windows_app
