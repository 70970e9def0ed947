// The taskbar: the strip at the top of the screen with the Start button.
#include "platform/window/screen.h"
#include "shell_windows.h"

namespace shell {

namespace {

constexpr int kStartButtonWidth = 56;

HWND startMenuOf(HWND taskbar) { return reinterpret_cast<HWND>(GetWindowLongPtrW(taskbar, 0)); }

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_ACTIVECAPTION));
    RECT button{2, 2, kStartButtonWidth, client.bottom - 2};
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, kStartMenuTitle, -1, &button, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK taskbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: paint(hwnd); return 0;
        // The button acts as the finger goes down: while the menu is open it has
        // the capture, so that press closes it, and the release then does nothing.
        case WM_LBUTTONDOWN:
            if (static_cast<short>(LOWORD(lParam)) < kStartButtonWidth) {
                HWND menu = startMenuOf(hwnd);
                PostMessageW(menu, IsWindowVisible(menu) ? kCloseStartMenu : kOpenStartMenu, 0, 0);
            }
            return 0;
        case WM_SETTINGCHANGE:
            // The screen turned: the strip spans its new width.
            if (wParam == SETTINGCHANGE_RESET)
                SetWindowPos(hwnd, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), platform::window::kTaskbarHeight,
                             SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        case WM_CLOSE: return 0;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

HWND createTaskbar(HINSTANCE instance, HWND startMenu) {
    WNDCLASSW cls{};
    cls.lpfnWndProc = taskbarProc;
    cls.cbWndExtra = sizeof(LONG);
    cls.hInstance = instance;
    cls.lpszClassName = kTaskbarClass;
    if (!RegisterClassW(&cls)) return nullptr;
    HWND taskbar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kTaskbarClass, u"", WS_POPUP, 0, 0,
                                   GetSystemMetrics(SM_CXSCREEN), platform::window::kTaskbarHeight, nullptr, nullptr,
                                   instance, nullptr);
    if (!taskbar) return nullptr;
    SetWindowLongPtrW(taskbar, 0, reinterpret_cast<LONG_PTR>(startMenu));
    ShowWindow(taskbar, SW_SHOWNOACTIVATE);
    return taskbar;
}

}  // namespace shell
