// The input panel: a small keyboard. SipShowIM shows and hides it; a tap on
// a key injects that key into the input stream, as a pressed key would.
#include <array>
#include <string_view>

#include "platform/shell/shell_layout.h"
#include "shell_windows.h"

namespace shell {

namespace {

// Each character is both the key's label and the virtual key it injects, since the codes of digits
// and capital letters equal their ASCII values. The rows hold 10, 10, 9 and 7 keys.
constexpr std::array<std::u16string_view, 4> kRows = {u"1234567890", u"QWERTYUIOP", u"ASDFGHJKL", u"ZXCVBNM"};
// The width is split into ten columns for the longest row, so shorter rows leave empty columns on
// the right.
constexpr int kKeysPerRow = 10;

// The key under a point of the panel's client area, 0 for none.
BYTE keyAt(HWND hwnd, POINT at) {
    RECT client;
    GetClientRect(hwnd, &client);
    // For a client area of 240 x 100, each key is 24 wide and each row 25 tall; the point (50, 30)
    // falls in row 1, column 2, which is 'E', and (230, 80) falls in row 3, column 9, past the 7
    // keys there, so it gives 0.
    const int keyWidth = client.right / kKeysPerRow;
    const int rowHeight = client.bottom / static_cast<int>(kRows.size());
    // A zero key width or row height would divide by zero below, and a negative point lies outside
    // every key.
    if (keyWidth <= 0 || rowHeight <= 0 || at.x < 0 || at.y < 0) return 0;
    const size_t row = static_cast<size_t>(at.y / rowHeight);
    const size_t column = static_cast<size_t>(at.x / keyWidth);
    if (row >= kRows.size() || column >= kRows[row].size()) return 0;
    return static_cast<BYTE>(kRows[row][column]);
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    // The shadow colour shows through the one-pixel gap left around each key and serves as its
    // border.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
    const int keyWidth = client.right / kKeysPerRow;
    const int rowHeight = client.bottom / static_cast<int>(kRows.size());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (size_t row = 0; row < kRows.size(); ++row) {
        for (size_t column = 0; column < kRows[row].size(); ++column) {
            RECT key{static_cast<LONG>(column) * keyWidth + 1, static_cast<LONG>(row) * rowHeight + 1,
                     static_cast<LONG>(column + 1) * keyWidth - 1, static_cast<LONG>(row + 1) * rowHeight - 1};
            FillRect(dc, &key, GetSysColorBrush(COLOR_BTNFACE));
            const WCHAR label[2] = {kRows[row][column], 0};
            DrawTextW(dc, label, 1, &key, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK inputPanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: paint(hwnd); return 0;
        case WM_LBUTTONUP:
            // The coordinates go through short so that a point left of or above the panel stays
            // negative and keyAt rejects it.
            if (BYTE key = keyAt(hwnd, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))})) {
                // A press followed at once by a release, so no key is left held down.
                keybd_event(key, 0, 0, 0);
                keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
            }
            return 0;
        case WM_SETTINGCHANGE:
            // The screen turned: the panel docks above the new menu-bar strip.
            if (wParam == SETTINGCHANGE_RESET) {
                const RECT area = platform::shell::inputPanelArea();
                SetWindowPos(hwnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return 0;
        // Closing is ignored so the panel is never destroyed; it is only shown and hidden.
        case WM_CLOSE: return 0;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

HWND createInputPanel(HINSTANCE instance) {
    WNDCLASSW cls{};
    cls.lpfnWndProc = inputPanelProc;
    cls.hInstance = instance;
    cls.lpszClassName = platform::shell::kInputPanelClass;
    if (!RegisterClassW(&cls)) return nullptr;
    const RECT area = platform::shell::inputPanelArea();
    // Made without WS_VISIBLE, so it starts hidden. WS_EX_NOACTIVATE keeps a tap from taking the
    // focus away from the window that is to receive the keys. The class has no background brush,
    // so paint fills the client area itself.
    return CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, platform::shell::kInputPanelClass, u"", WS_POPUP,
                           area.left, area.top, area.right - area.left, area.bottom - area.top, nullptr, nullptr,
                           instance, nullptr);
}

}  // namespace shell
