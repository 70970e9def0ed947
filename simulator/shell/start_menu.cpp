// The Start menu: the programs in \Windows, one item each, but those the
// registry hides.
#include <shellapi.h>
#include <winreg.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/window/screen.h"
#include "shell_windows.h"

namespace shell {

namespace {

// The height of each program's row, used both to draw the list and to map a tap's y to a program.
constexpr int kItemHeight = 22;
constexpr int kWidth = 140;
constexpr int kTextInset = 8;

struct StartMenu {
    // Sorted, and read again from \Windows each time the menu opens.
    std::vector<std::u16string> programs;  // file names in \Windows
};

// The shell has one Start menu; its state lives as long as the program's module.
StartMenu& startMenu() {
    // A function-local static, made on the first call.
    static StartMenu menu;
    return menu;
}

// Programs the registry names under Norvane\Shell\HiddenPrograms (one value
// each) are installed for tests, not for people: the menu leaves them out.
bool hiddenProgram(const std::u16string& name) {
    HKEY hidden = nullptr;
    // Without the key, no program is hidden.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Norvane\\Shell\\HiddenPrograms", 0, 0, &hidden) != ERROR_SUCCESS)
        return false;
    // With no buffers, the query only asks whether a value with this name exists; the name is the
    // file name with its .exe.
    const bool listed = RegQueryValueExW(hidden, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(hidden);
    return listed;
}

// An empty list when the search finds nothing. The sort compares UTF-16 code units, so names
// starting with capitals come before those starting with small letters.
std::vector<std::u16string> programsInWindows() {
    std::vector<std::u16string> programs;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(u"\\Windows\\*.exe", &found);
    if (search == INVALID_HANDLE_VALUE) return programs;
    do {
        std::u16string name = found.cFileName;
        if (name != u"Shell.exe" && !hiddenProgram(name)) programs.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(programs.begin(), programs.end());
    return programs;
}

// With no dot, find_last_of gives npos, and substr keeps the whole name.
std::u16string withoutExtension(const std::u16string& name) { return name.substr(0, name.find_last_of(u'.')); }

// Below the taskbar, as tall as its list, but never past the bottom of the
// screen as it is turned now.
void place(HWND hwnd, const StartMenu& menu, UINT flags) {
    // Five programs give 5 * 22 + 2 = 112; an empty list still takes one row, 24. The extra 2
    // leave room for the border's top and bottom lines, and the height is then cut to the screen
    // below the taskbar.
    const int listHeight = std::max<int>(1, static_cast<int>(menu.programs.size())) * kItemHeight + 2;
    const int room = GetSystemMetrics(SM_CYSCREEN) - platform::window::kTaskbarHeight;
    SetWindowPos(hwnd, HWND_TOPMOST, 0, platform::window::kTaskbarHeight, kWidth, std::min(listHeight, room), flags);
}

void open(HWND hwnd) {
    StartMenu* menu = &startMenu();
    // An open menu is neither read again nor moved.
    if (!menu || IsWindowVisible(hwnd)) return;
    menu->programs = programsInWindows();
    place(hwnd, *menu, SWP_SHOWWINDOW);
    SetForegroundWindow(hwnd);
    // The capture sends a tap outside the menu here as WM_LBUTTONDOWN at a point outside the
    // client area, which closes the menu.
    SetCapture(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void close(HWND hwnd) {
    if (!IsWindowVisible(hwnd)) return;
    // The capture is released only if this window still holds it.
    if (GetCapture() == hwnd) ReleaseCapture();
    ShowWindow(hwnd, SW_HIDE);
}

void launch(const std::u16string& program) {
    SHELLEXECUTEINFO info{};
    info.cbSize = sizeof info;
    info.lpFile = program.c_str();
    info.lpParameters = u"";
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteEx(&info);
}

void paint(HWND hwnd, const StartMenu& menu) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    for (size_t i = 0; i < menu.programs.size(); ++i) {
        // Rows start at y = 0 and step by kItemHeight, the same mapping that WM_LBUTTONUP uses to
        // pick a program.
        RECT item{kTextInset, static_cast<LONG>(i) * kItemHeight, client.right, static_cast<LONG>(i + 1) * kItemHeight};
        const std::u16string label = withoutExtension(menu.programs[i]);
        DrawTextW(dc, label.c_str(), -1, &item, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK startMenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    StartMenu* menu = &startMenu();
    switch (message) {
        case kOpenStartMenu: open(hwnd); return 0;
        case kCloseStartMenu: close(hwnd); return 0;
        case WM_PAINT:
            if (!menu) break;
            paint(hwnd, *menu);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) close(hwnd);
            return 0;
        case WM_LBUTTONDOWN: {
            RECT client;
            GetClientRect(hwnd, &client);
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // A press inside the menu does nothing; its release picks the program.
            if (at.x < 0 || at.y < 0 || at.x >= client.right || at.y >= client.bottom) close(hwnd);
            return 0;
        }
        case WM_LBUTTONUP: {
            if (!menu || !IsWindowVisible(hwnd)) return 0;
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            RECT client;
            GetClientRect(hwnd, &client);
            // Negative y is rejected here because integer division rounds toward zero, and -21 /
            // 22 would give item 0.
            if (at.x < 0 || at.x >= client.right || at.y < 0) return 0;
            // y = 50 gives 50 / 22 = 2, the third program; a tap below the last row gives an index
            // past the list and launches nothing.
            const size_t index = static_cast<size_t>(at.y / kItemHeight);
            if (index >= menu->programs.size()) return 0;
            const std::u16string program = menu->programs[index];
            // The menu hides and gives up the capture before the program starts.
            close(hwnd);
            launch(program);
            return 0;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) close(hwnd);
            break;  // the default handling gives the opened menu the focus, for Escape
        case WM_SETTINGCHANGE:
            // Only a visible menu is placed again; a hidden one is placed when it next opens.
            if (wParam == SETTINGCHANGE_RESET && menu && IsWindowVisible(hwnd)) place(hwnd, *menu, SWP_NOACTIVATE);
            return 0;
        case WM_CLOSE: close(hwnd); return 0;
        default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

HWND createStartMenu(HINSTANCE instance) {
    WNDCLASSW cls{};
    cls.lpfnWndProc = startMenuProc;
    cls.hInstance = instance;
    cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_MENU + 1));
    cls.lpszClassName = kStartMenuClass;
    if (!RegisterClassW(&cls)) return nullptr;
    // Made hidden, one row tall; open sizes it to the list each time.
    HWND menu =
        CreateWindowExW(WS_EX_TOPMOST, kStartMenuClass, kStartMenuTitle, WS_POPUP | WS_BORDER, 0,
                        platform::window::kTaskbarHeight, kWidth, kItemHeight + 2, nullptr, nullptr, instance, nullptr);
    if (!menu) return nullptr;
    return menu;
}

}  // namespace shell
