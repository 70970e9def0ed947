// The "Static" class: text (SS_LEFT, SS_CENTER, SS_RIGHT, word-wrapped unless
// SS_LEFTNOWORDWRAP; "\r\n" breaks lines), icons (SS_ICON), bitmaps
// (SS_BITMAP) and plain rectangles and frames. Its background and text
// colours come from the parent's answer to WM_CTLCOLORSTATIC. Without
// SS_NOTIFY taps pass through it to what lies behind.
#include "controls.h"
#include "hit_test.h"

using namespace platform::window;

namespace {

// Byte offsets into the window extra. window.h stores one pointer-wide cell per 4-byte index, so 0
// is the font cell and 4 is the image cell.
constexpr int kFontCell = 0;
constexpr int kImageCell = 4;

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

// Text longer than the 1024-character buffer is cut short. Empty text draws nothing over the
// background that was already filled. SS_CENTER and SS_RIGHT wrap words and SS_LEFTNOWORDWRAP does
// not. Every other type that reaches this point draws left-aligned and wrapped.
void paintText(HWND hwnd, HDC dc, const RECT& client, DWORD style) {
    WCHAR text[1024];
    const int length = GetWindowTextW(hwnd, text, static_cast<int>(std::size(text)));
    if (length <= 0) return;
    UINT format = DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
        case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
        case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
        case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
        default: format |= DT_LEFT | DT_WORDBREAK; break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // A disabled control overrides the text colour set by the parent's WM_CTLCOLORSTATIC answer.
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ oldFont = SelectObject(dc, controlFont(hwnd, kFontCell));
    RECT area = client;
    DrawTextW(dc, text, length, &area, format);
    // The previous font is selected back, so the DC is left as BeginPaint gave it.
    SelectObject(dc, oldFont);
}

void paintIcon(HWND hwnd, HDC dc, const RECT& client, DWORD style) {
    auto icon = reinterpret_cast<HICON>(GetWindowLongPtrW(hwnd, kImageCell));
    if (!icon) return;
    int x = 0, y = 0;
    // GetClientRect puts left and top at 0, so right and bottom are the width and height. A 100 x
    // 50 client with a 32 x 32 icon centres at (34, 9). Without SS_CENTERIMAGE the icon sits at
    // the top-left.
    if (style & SS_CENTERIMAGE) {
        x = (client.right - GetSystemMetrics(SM_CXICON)) / 2;
        y = (client.bottom - GetSystemMetrics(SM_CYICON)) / 2;
    }
    DrawIcon(dc, x, y, icon);
}

void paintBitmap(HWND hwnd, HDC dc, const RECT& client, DWORD style) {
    auto bitmap = reinterpret_cast<HBITMAP>(GetWindowLongPtrW(hwnd, kImageCell));
    BITMAP info{};
    // A null handle, or one that GetObjectW cannot describe, draws nothing.
    if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) return;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return;
    HGDIOBJ old = SelectObject(memory, bitmap);
    int x = 0, y = 0;
    if (style & SS_CENTERIMAGE) {
        x = (client.right - info.bmWidth) / 2;
        y = (client.bottom - info.bmHeight) / 2;
    }
    // Centring a 40 x 20 bitmap in a 100 x 50 client draws at (30, 15). A bitmap larger than the
    // client gets negative offsets.
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap is selected out again before the memory DC is deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
}

void paintRectangle(HDC dc, const RECT& client, DWORD type) {
    // The black types use COLOR_WINDOWFRAME, the gray types COLOR_BTNSHADOW and the white types
    // COLOR_WINDOW.
    int color = COLOR_WINDOWFRAME;
    if (type == SS_GRAYRECT || type == SS_GRAYFRAME) color = COLOR_BTNSHADOW;
    if (type == SS_WHITERECT || type == SS_WHITEFRAME) color = COLOR_WINDOW;
    HBRUSH brush = GetSysColorBrush(color);
    if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT) {
        FillRect(dc, &client, brush);
        return;
    }
    // Frame types draw only four one-pixel sides. The interior is never filled, because
    // WM_ERASEBKGND erases nothing and paint returns before filling.
    const RECT sides[] = {{client.left, client.top, client.right, client.top + 1},
                          {client.left, client.bottom - 1, client.right, client.bottom},
                          {client.left, client.top, client.left + 1, client.bottom},
                          {client.right - 1, client.top, client.right, client.bottom}};
    for (const RECT& side : sides) FillRect(dc, &side, brush);
}

void paint(HWND hwnd, HDC dc) {
    const DWORD style = styleOf(hwnd);
    const DWORD type = style & SS_TYPEMASK;
    RECT client;
    GetClientRect(hwnd, &client);
    // The range test relies on the rectangle and frame types having adjacent values from
    // SS_BLACKRECT to SS_WHITEFRAME. These types never ask the parent for colours.
    if (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) {
        paintRectangle(dc, client, type);
        return;
    }
    // The parent's answer sets the DC's colours and gives the brush that fills the whole client
    // area before the content is drawn.
    HBRUSH brush = controlColors(hwnd, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &client, brush);
    if (type == SS_ICON) paintIcon(hwnd, dc, client, style);
    else if (type == SS_BITMAP) paintBitmap(hwnd, dc, client, style);
    else paintText(hwnd, dc, client, style);
}

// Returns the previous image without deleting it and redraws the control with its background
// erased.
LRESULT swapImage(HWND hwnd, LONG_PTR image) {
    const LRESULT previous = SetWindowLongPtrW(hwnd, kImageCell, image);
    InvalidateRect(hwnd, nullptr, TRUE);
    return previous;
}

}  // namespace

namespace platform::window {

LRESULT CALLBACK staticProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // The style is checked only at creation, so setting or clearing SS_NOTIFY later does
            // not change whether taps pass through.
            if (!(styleOf(hwnd) & SS_NOTIFY)) setHitTransparent(hwnd, true);
            return 0;
        case WM_GETDLGCODE: return DLGC_STATIC;
        case WM_LBUTTONUP:
            // STN_CLICKED carries the control id in the low word and the control's handle in
            // lParam. Nothing is sent when the control has no parent.
            if (styleOf(hwnd) & SS_NOTIFY)
                if (HWND parent = GetParent(hwnd))
                    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), STN_CLICKED),
                                 reinterpret_cast<LPARAM>(hwnd));
            return 0;
        case WM_SETTEXT: {
            // The default procedure stores the text first, so the redraw shows the new text.
            const LRESULT done = DefWindowProcW(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return done;
        }
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        case WM_SETFONT:
            SetWindowLongPtrW(hwnd, kFontCell, static_cast<LONG_PTR>(wParam));
            // A zero lParam stores the font without redrawing.
            if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT: return GetWindowLongPtrW(hwnd, kFontCell);
        case STM_SETICON: return swapImage(hwnd, static_cast<LONG_PTR>(wParam));
        case STM_GETICON: return GetWindowLongPtrW(hwnd, kImageCell);
        case STM_SETIMAGE:
            // Any image type other than an icon or a bitmap answers 0 and leaves the stored image
            // as it was. STM_GETIMAGE returns the stored handle whatever type it is asked for.
            if (wParam != IMAGE_ICON && wParam != IMAGE_BITMAP) return 0;
            return swapImage(hwnd, lParam);
        case STM_GETIMAGE: return GetWindowLongPtrW(hwnd, kImageCell);
        case WM_ERASEBKGND: return 1;  // the background is filled on WM_PAINT, in the parent's colours
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (dc) paint(hwnd, dc);
            // EndPaint is called even when BeginPaint returned no DC.
            EndPaint(hwnd, &ps);
            return 0;
        }
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::window
