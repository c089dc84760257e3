/*
 * Builds and runs the About window through the Win32 API. showAboutWindow places it next to its
 * owner by aboutWindowPlace and creates it from the class that registerAboutWindowClass registers,
 * which must run first. It stores an AboutState, holding the fonts and the icon, in the window's
 * user data. addContent then adds one-line STATIC labels sized to their measured text, plus a
 * wrapping description label. The window paints the frame and icon itself under the labels, gives
 * the labels their background through WM_CTLCOLORSTATIC, hides itself on close and deletes its
 * state at WM_NCDESTROY.
 */
#include "about_window.h"

#include "application.h"
#include "commands.h"
#include "placement.h"
#include "wide_text.h"
#include "window_design.h"

#include <memory>
#include <shlwapi.h>
#include <stdexcept>
#include <string>

namespace varnholt::windows_app {

namespace {

    // Packs the design colour's three channels into GDI's COLORREF.
    constexpr COLORREF colourRef(Colour colour)
    {
        return RGB(colour.red, colour.green, colour.blue);
    }

    const COLORREF windowGrey = colourRef(about::windowGrey);
    const COLORREF outlineGrey = colourRef(about::outlineGrey);

    // One brush for the whole run, created on first use. The class background, the labels'
    // WM_CTLCOLORSTATIC answer and the frame's inside all use it, so all three show the same grey.
    HBRUSH greyBrush()
    {
        static const HBRUSH brush = ::CreateSolidBrush(windowGrey);
        return brush;
    }

    /// A GDI font, deleted when it goes.
    struct FontDeleter {
        // Lets a Font own its HFONT: the GDI object is deleted when the state that holds it goes.
        void operator()(HFONT font) const noexcept { ::DeleteObject(font); }
    };
    using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

    /// The font `design` describes, sized by the screen's pixels per inch.
    Font fontOf(const FontDesign &design)
    {
        // The screen's device context is held only long enough to read its vertical pixels per
        // inch.
        HDC screen = ::GetDC(nullptr);
        const int pixelsPerInch = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
        const std::wstring family = wideText(design.family);
        // A negative height asks GDI for the character height, without internal leading. MulDiv
        // turns points into pixels with rounding: 11 points at 96 pixels per inch gives 11 × 96 /
        // 72 = 14.67, so -15.
        return Font(::CreateFontW(-::MulDiv(design.points, pixelsPerInch, 72), 0, 0, 0,
            design.bold ? FW_BOLD : FW_NORMAL, design.italic ? TRUE : FALSE,
            design.underlined ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, family.c_str()));
    }

    /// What one About window holds: its fonts and the icon it draws.
    struct AboutState {
        // Borrowed: the main form owns this icon and destroys it, so the state never frees it.
        HICON icon = nullptr;
        // Each About window makes its own three fonts, and they are deleted with the state at
        // WM_NCDESTROY, after the child labels that use them are gone.
        Font font = fontOf(about::textFont);
        Font titleFont = fontOf(about::titleFont);
        Font creditsFont = fontOf(about::creditsFont);
    };

    SIZE textSize(HWND window, HFONT font, const std::wstring &text)
    {
        // Measures with `font` selected into the window's device context and selects the previous
        // object back before releasing it, so the context is left as it was found.
        HDC context = ::GetDC(window);
        const HGDIOBJ previous = ::SelectObject(context, font);
        SIZE size {};
        ::GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &size);
        ::SelectObject(context, previous);
        ::ReleaseDC(window, context);
        return size;
    }

    /// A one-line label sized to its text.
    HWND addLabel(HWND window, HFONT font, std::string_view text, Point at)
    {
        const std::wstring wide = wideText(text);
        const SIZE size = textSize(window, font, wide);
        // SS_NOPREFIX shows '&' as itself instead of as a mnemonic marker, and SS_LEFTNOWORDWRAP
        // keeps the text on one line at its measured size. WM_SETFONT with FALSE sets the font
        // without a redraw.
        HWND label = ::CreateWindowExW(0, L"STATIC", wide.c_str(),
            WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, at.x, at.y, size.cx, size.cy,
            window, nullptr,
            reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(window, GWLP_HINSTANCE)), nullptr);
        ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return label;
    }

    /// The description with the system's line ends, which a label breaks at.
    std::wstring withSystemLineEnds(std::string_view text)
    {
        std::wstring lines;
        for (const wchar_t c : wideText(text)) {
            // Each "\n" gets a "\r" in front, so "a\nb" becomes "a\r\nb", the pair a STATIC
            // control breaks lines at.
            if (c == L'\n')
                lines += L'\r';
            lines += c;
        }
        return lines;
    }

    /// `folder` shortened in its middle ("C:\\...\\Varnholt") to at most `width`
    /// pixels in `font`, so that the README row ends inside the frame.
    std::string shortenedFolder(HWND window, HFONT font, std::wstring folder, int width)
    {
        // PathCompactPathW shortens in place and expects a buffer of at least MAX_PATH characters;
        // this padding gives that room for a folder of any length.
        folder.resize(folder.size() + MAX_PATH, L'\0');
        // A negative width, when the lead alone fills the row, is clamped to 0 in the call below.
        HDC context = ::GetDC(window);
        const HGDIOBJ previous = ::SelectObject(context, font);
        ::PathCompactPathW(context, folder.data(), static_cast<UINT>(width > 0 ? width : 0));
        ::SelectObject(context, previous);
        ::ReleaseDC(window, context);
        // The shortened name ends at its first null, and the padding is cut off with it.
        folder.resize(folder.find(L'\0'));
        return utf8Text(folder);
    }

    void addContent(HWND window, AboutState &state)
    {
        namespace about = varnholt::about;
        // Items 1 and 2, the frame rectangle and the icon, are drawn by the
        // window itself, under the labels.
        addLabel(window, state.titleFont.get(), programName, about::titlePlace);
        addLabel(window, state.font.get(), about::versionRow(),
            { about::rowLeft, about::versionRowTop });
        addLabel(window, state.font.get(), about::dateRow, { about::rowLeft, about::dateRowTop });
        addLabel(
            window, state.font.get(), about::authorRow, { about::rowLeft, about::authorRowTop });
        // The folder may use the span from rowLeft to rowEnd less the lead's measured width; for
        // example, a span of 300 pixels and a lead of 80 leave 220 for the folder.
        const std::string readme = std::string(about::readmeRowLead)
            + shortenedFolder(window, state.font.get(), programFolder(),
                about::rowEnd - about::rowLeft
                    - textSize(window, state.font.get(), wideText(about::readmeRowLead)).cx);
        addLabel(window, state.font.get(), readme, { about::rowLeft, about::readmeRowTop });
        addLabel(window, state.creditsFont.get(), about::creditsRow,
            { about::rowLeft, about::creditsRowTop });

        const Rect box = about::descriptionBox;
        // SS_LEFT wraps the description's words inside the fixed descriptionBox, breaking also at
        // the "\r\n" pairs added above.
        HWND description
            = ::CreateWindowExW(0, L"STATIC", withSystemLineEnds(about::description).c_str(),
                WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, box.left, box.top, box.width,
                box.height, window, nullptr,
                reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(window, GWLP_HINSTANCE)), nullptr);
        ::SendMessageW(description, WM_SETFONT, reinterpret_cast<WPARAM>(state.font.get()), FALSE);
    }

    void paint(HWND window, const AboutState &state)
    {
        namespace about = varnholt::about;
        PAINTSTRUCT paintStruct {};
        // Painting goes outline fill, then inner grey fill, then icon, so each is drawn over the
        // one before.
        HDC context = ::BeginPaint(window, &paintStruct);
        const Rect frame = about::frameRectangle;
        const RECT outer { frame.left, frame.top, frame.left + frame.width,
            frame.top + frame.height };
        // The outline brush is created and deleted within each paint.
        HBRUSH outline = ::CreateSolidBrush(outlineGrey);
        ::FillRect(context, &outer, outline);
        ::DeleteObject(outline);
        // Inset by frameOutline on every side, which leaves an outline of that width: with an
        // outline of 1, a frame from (0,0) to (100,50) gets its inside from (1,1) to (99,49).
        const RECT inner { outer.left + about::frameOutline, outer.top + about::frameOutline,
            outer.right - about::frameOutline, outer.bottom - about::frameOutline };
        ::FillRect(context, &inner, greyBrush());
        // Widths of 0 without DI_DEFAULTSIZE draw the icon at its own size, the 64 by 64 pixels at
        // which the main form loads it.
        if (state.icon)
            ::DrawIconEx(context, about::iconBox.left, about::iconBox.top, state.icon, 0, 0, 0,
                nullptr, DI_NORMAL);
        ::EndPaint(window, &paintStruct);
    }

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The state is null for messages sent during CreateWindowExW, before showAboutWindow
        // stores it, and after WM_NCDESTROY; WM_PAINT then falls to default handling.
        auto *state = reinterpret_cast<AboutState *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
        case WM_PAINT:
            if (state) {
                paint(window, *state);
                return 0;
            }
            break;
        // Answers for every STATIC child: grey behind the text, the system's window text colour,
        // and the grey brush to fill the rest of the control.
        case WM_CTLCOLORSTATIC: {
            const auto context = reinterpret_cast<HDC>(wParam);
            ::SetBkColor(context, windowGrey);
            ::SetTextColor(context, ::GetSysColor(COLOR_WINDOWTEXT));
            return reinterpret_cast<LRESULT>(greyBrush());
        }
        case WM_CLOSE:
            // Closed, an About window is hidden, never shown again, and goes with its owner.
            ::ShowWindow(window, SW_HIDE);
            return 0;
        // The user data is cleared first, so no later message finds the deleted state; deleting
        // the state frees its three fonts.
        case WM_NCDESTROY:
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            delete state;
            break;
        default:
            break;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        LRESULT result = 0;
        // runHandler keeps any error a handler throws from leaving the procedure; result then
        // stays 0.
        runHandler([&] { result = handleMessage(window, message, wParam, lParam); });
        return result;
    }

} // namespace

void registerAboutWindowClass(HINSTANCE instance)
{
    // The shared grey brush is the class background, so erasing fills the window grey before paint
    // draws the frame.
    registerWindowClass(instance, aboutWindowClass, windowProcedure, greyBrush());
}

HWND showAboutWindow(HINSTANCE instance, HWND owner, HICON icon)
{
    // The owner's outer rectangle, turned into left, top, width and height for aboutWindowPlace.
    RECT mainFrame {};
    ::GetWindowRect(owner, &mainFrame);
    const Point place
        = aboutWindowPlace({ mainFrame.left, mainFrame.top, mainFrame.right - mainFrame.left,
                               mainFrame.bottom - mainFrame.top },
            aboutWindowSize);

    // The unique_ptr owns the state until the window exists, so if creation fails and throws, the
    // state is freed.
    auto state = std::make_unique<AboutState>();
    state->icon = icon;
    const std::wstring caption = wideText(aboutWindowCaption);
    // A frame that can be resized, with the system menu and close button only:
    // no minimise or maximise button, no scroll bars.
    constexpr DWORD style = WS_OVERLAPPEDWINDOW & ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    // WS_CLIPCHILDREN keeps the window's own painting of the frame and icon off the child labels.
    HWND window = ::CreateWindowExW(0, aboutWindowClass, caption.c_str(), style | WS_CLIPCHILDREN,
        place.x, place.y, aboutWindowSize.width, aboutWindowSize.height, owner, nullptr, instance,
        nullptr);
    if (!window)
        throw std::runtime_error(systemErrorText(::GetLastError()));
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.get()));
    // From here on the window owns the state, and WM_NCDESTROY deletes it.
    AboutState &content = *state.release();
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(content.font.get()), FALSE);
    // The labels are added only after the state is stored, since measuring them needs its fonts
    // and a live window.
    addContent(window, content);
    ::ShowWindow(window, SW_SHOW);
    ::SetForegroundWindow(window);
    return window;
}

} // namespace varnholt::windows_app
