// The desktop window: the screen behind every program.
#include "platform/window/desktop.h"
#include "shell_windows.h"

namespace shell {

namespace {

LRESULT CALLBACK desktopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTINGCHANGE:
            // The screen turned: the desktop covers all of it again.
            if (wParam == SETTINGCHANGE_RESET)
                SetWindowPos(hwnd, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                             SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        case WM_CLOSE: return 0;  // the desktop stays
        // Clears the registration made in createDesktop, so the platform no longer names a
        // destroyed window as the desktop.
        case WM_DESTROY: platform::window::setShellDesktopWindow(nullptr); return 0;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

HWND createDesktop(HINSTANCE instance) {
    WNDCLASSW cls{};
    cls.lpfnWndProc = desktopProc;
    cls.hInstance = instance;
    // A system colour index plus one serves as the class brush, so the default erase paints the
    // desktop colour; the procedure has no WM_PAINT of its own.
    cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_DESKTOP + 1));
    cls.lpszClassName = kDesktopClass;
    if (!RegisterClassW(&cls)) return nullptr;
    HWND desktop = CreateWindowExW(0, kDesktopClass, kDesktopTitle, WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                   GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
    if (!desktop) return nullptr;
    platform::window::setShellDesktopWindow(desktop);
    // The window is made without WS_VISIBLE. This call sends it behind every window and shows it,
    // while SWP_NOMOVE and SWP_NOSIZE keep the size set at creation.
    SetWindowPos(desktop, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    return desktop;
}

}  // namespace shell
