// The screen's size, rotation and work area; GetSystemMetrics,
// SystemParametersInfoW, GetSysColor.
#include "screen_metrics.h"

#include <winreg.h>

#include <algorithm>
#include <array>

#include "desktop.h"
#include "platform/gdi/gdi_objects.h"
#include "input.h"
#include "messaging.h"
#include "platform/kernel/last_error.h"
#include "screen_changes.h"
#include "window.h"
#include "window_destroy.h"
#include "window_pos.h"

namespace platform::window {

namespace {

// Holds the rotation and work area, read and written under the window lock. The defaults are those
// for angle 0: a 240 x 320 screen with the taskbar strip above a work area of (0,26)-(240,320).
struct ScreenState {
    int angle = 0;
    RECT workArea{0, kTaskbarHeight, kScreenShortSide, kScreenLongSide};
};

ScreenState& screen() {
    // Allocated on the heap and never deleted, so it stays usable while static objects are
    // destroyed.
    static auto* instance = new ScreenState;
    return *instance;
}

ScreenSize sizeFor(int angle) {
    // Turning by 90 or 270 swaps the sides: angle 90 gives 320 x 240, while 0 and 180 give 240 x
    // 320.
    if (angle == 90 || angle == 270) return ScreenSize{kScreenLongSide, kScreenShortSide};
    return ScreenSize{kScreenShortSide, kScreenLongSide};
}

// For angle 90 this gives (0,26)-(320,240): the full width, minus the taskbar strip at the top.
RECT defaultWorkArea(ScreenSize size) { return RECT{0, kTaskbarHeight, size.width, size.height}; }

// GDI reports the display's size to programs (GetDeviceCaps).
void tellDisplaySize(int angle) {
    ScreenSize size = sizeFor(angle);
    gdi::setDisplaySize(SIZE{size.width, size.height});
}

bool validAngle(int angle) { return angle == 0 || angle == 90 || angle == 180 || angle == 270; }

// Every failure answers 0: a missing key or value, a value that is not a REG_DWORD, or an angle
// other than 0, 90, 180 or 270. The key is closed before the result is checked, so a failed query
// still closes it.
int angleFromRegistry() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\Gdi\\Rotation", 0, 0, &key) != ERROR_SUCCESS) return 0;
    DWORD angle = 0;
    DWORD type = 0;
    DWORD size = sizeof angle;
    LONG result = RegQueryValueExW(key, u"Angle", nullptr, &type, reinterpret_cast<LPBYTE>(&angle), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_DWORD || !validAngle(static_cast<int>(angle))) return 0;
    return static_cast<int>(angle);
}

// The system colours of this terminal (COLORREF: 0x00BBGGRR).
constexpr COLORREF kSystemColors[] = {
    0x00C0C0C0,  // scroll bar
    0x00A56E3A,  // desktop
    0x00800000,  // active caption
    0x00808080,  // inactive caption
    0x00C0C0C0,  // menu
    0x00FFFFFF,  // window
    0x00000000,  // window frame
    0x00000000,  // menu text
    0x00000000,  // window text
    0x00FFFFFF,  // caption text
    0x00C0C0C0,  // active border
    0x00C0C0C0,  // inactive border
    0x00808080,  // application workspace
    0x00800000,  // highlight
    0x00FFFFFF,  // highlight text
    0x00C0C0C0,  // button face
    0x00808080,  // button shadow
    0x00808080,  // grey text
    0x00000000,  // button text
    0x00C0C0C0,  // inactive caption text
    0x00FFFFFF,  // button highlight
    0x00000000,  // 3D dark shadow
    0x00DFDFDF,  // 3D light
    0x00000000,  // tooltip text
    0x00E1FFFF,  // tooltip background
    0x00C0C0C0,  // static background
    0x00000000,  // static text
};

}  // namespace

// Each of these takes the window lock. The lock is recursive, so code that already holds it can
// call them; setWorkArea calls screenRect() that way.
ScreenSize screenSize() {
    WindowLock lock(windowLock());
    return sizeFor(screen().angle);
}

int rotationAngle() {
    WindowLock lock(windowLock());
    return screen().angle;
}

RECT workArea() {
    WindowLock lock(windowLock());
    return screen().workArea;
}

RECT screenRect() {
    ScreenSize size = screenSize();
    return RECT{0, 0, size.width, size.height};
}

COLORREF systemColor(int index) {
    // An index outside the table answers 0 and sets no error.
    if (index < 0 || index >= static_cast<int>(std::size(kSystemColors))) return 0;
    return kSystemColors[index];
}

// Each brush is created the first time its index is asked for and is then kept and reused.
// Creation happens under the window lock, so two threads cannot both create one for the same
// index.
HBRUSH systemColorBrush(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kSystemColors))) return nullptr;
    static std::array<HBRUSH, std::size(kSystemColors)> brushes{};
    WindowLock lock(windowLock());
    HBRUSH& brush = brushes[static_cast<size_t>(index)];
    if (!brush) brush = gdi::createSystemBrush(kSystemColors[index]);
    return brush;
}

HBRUSH classBackgroundBrush(HBRUSH background) {
    const auto value = reinterpret_cast<ULONG_PTR>(background);
    // A value from SYS_COLOR_INDEX_FLAG + 1 up to the flag plus the table size names a system
    // colour, offset by one: flag + 1 maps to index 0 and flag + 2 to index 1. Any other value is
    // returned unchanged as a brush handle.
    if (value > SYS_COLOR_INDEX_FLAG && value <= SYS_COLOR_INDEX_FLAG + std::size(kSystemColors))
        return systemColorBrush(static_cast<int>(value - 1 - SYS_COLOR_INDEX_FLAG));
    return background;
}

void bootScreen() {
    // The registry is read before the window lock is taken. The whole screen is noted as changed
    // after the lock is released, so watchers take the full screen at boot.
    const int angle = angleFromRegistry();
    {
        WindowLock lock(windowLock());
        screen().angle = angle;
        screen().workArea = defaultWorkArea(sizeFor(angle));
        rootWindow();
    }
    tellDisplaySize(angle);
    noteScreenChange(screenRect());
    setShellDesktopWindow(nullptr);
    resetInput();
    SetCursor(nullptr);  // a touch screen boots showing no cursor
}

// Rejects an empty rectangle and any edge outside the screen; the full screen itself is accepted.
// On a 240 x 320 screen, (0,0)-(240,320) passes and (0,26)-(241,320) fails. rotateScreen later
// replaces the area with the default.
bool setWorkArea(const RECT& area) {
    WindowLock lock(windowLock());
    RECT bounds = screenRect();
    if (rectEmpty(area) || area.left < bounds.left || area.top < bounds.top || area.right > bounds.right ||
        area.bottom > bounds.bottom)
        return false;
    screen().workArea = area;
    return true;
}

bool rotateScreen(int angle) {
    if (!validAngle(angle)) return false;
    struct Resize {
        HWND hwnd;
        RECT rect;
    };
    std::vector<Resize> resizes;
    std::vector<HWND> topLevel;
    {
        WindowLock lock(windowLock());
        dropWindowsOfEndedThreads();
        // The old work area is saved before it is overwritten, so windows that covered it exactly
        // can still be found. Any area set by SPI_SETWORKAREA is discarded here.
        const RECT oldArea = screen().workArea;
        screen().angle = angle;
        screen().workArea = defaultWorkArea(sizeFor(angle));
        rootWindow();
        tellDisplaySize(angle);
        noteScreenChange(screenRect());
        for (auto& window : topLevelWindows()) {
            topLevel.push_back(window->handle);
            // maximizedRect runs after the new angle and work area are stored.
            if (window->maximized) resizes.push_back({window->handle, maximizedRect(*window)});
            else if (sameRect(window->rect, oldArea)) resizes.push_back({window->handle, screen().workArea});
        }
    }
    // Moving windows and sending WM_SETTINGCHANGE can run window procedures, so both are done
    // after the window lock is released, using the handles gathered under it.
    for (const Resize& r : resizes)
        setWindowPos(r.hwnd, nullptr, r.rect.left, r.rect.top, r.rect.right - r.rect.left, r.rect.bottom - r.rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND hwnd : topLevel) notifyWindow(hwnd, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
    return true;
}

}  // namespace platform::window

using namespace platform::window;
using platform::kernel::setLastError;

extern "C" {

// For SM_CYFULLSCREEN the default 240 x 294 work area gives 294 - 26 = 268. An unknown index
// answers 0 and sets ERROR_INVALID_PARAMETER. SM_MOUSEPRESENT and SM_DEBUG also answer 0 but set
// no error.
int WINAPI GetSystemMetrics(int nIndex) {
    const ScreenSize size = screenSize();
    const RECT area = workArea();
    switch (nIndex) {
        case SM_CXSCREEN: return size.width;
        case SM_CYSCREEN: return size.height;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL: return 13;
        case SM_CYCAPTION: return kCaptionHeight;
        case SM_CXBORDER:
        case SM_CYBORDER:
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
        case SM_CXFRAME:
        case SM_CYFRAME: return kBorderWidth;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR: return 32;
        case SM_CXSMICON:
        case SM_CYSMICON: return 16;
        case SM_CYMENU: return kCaptionHeight;
        case SM_CXFULLSCREEN: return area.right - area.left;
        case SM_CYFULLSCREEN: return area.bottom - area.top - kCaptionHeight;
        case SM_CXSIZE:
        case SM_CYSIZE: return kCaptionHeight;
        case SM_CXEDGE:
        case SM_CYEDGE: return kEdgeWidth;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK: return 4;
        case SM_CXICONSPACING:
        case SM_CYICONSPACING: return 75;
        case SM_MOUSEPRESENT:
        case SM_DEBUG: return 0;
        default: setLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

// SPI_GETWORKAREA fails on a null pointer. SPI_SETWORKAREA with a null pointer restores the
// default area for the current screen size, and fails when the rectangle lies outside the screen.
// Every other action fails with ERROR_INVALID_PARAMETER.
BOOL WINAPI SystemParametersInfoW(UINT uiAction, UINT, PVOID pvParam, UINT) {
    switch (uiAction) {
        case SPI_GETWORKAREA:
            if (!pvParam) break;
            *static_cast<RECT*>(pvParam) = workArea();
            return TRUE;
        case SPI_SETWORKAREA: {
            const RECT area = pvParam ? *static_cast<const RECT*>(pvParam)
                                      : RECT{0, kTaskbarHeight, screenSize().width, screenSize().height};
            if (setWorkArea(area)) return TRUE;
            break;
        }
        default: break;
    }
    setLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// Masks off SYS_COLOR_INDEX_FLAG, so an index works with or without the flag. An index that is out
// of range gives 0 and sets no error, whereas GetSysColorBrush sets one.
DWORD WINAPI GetSysColor(int nIndex) { return systemColor(nIndex & ~SYS_COLOR_INDEX_FLAG); }

HBRUSH WINAPI GetSysColorBrush(int nIndex) {
    HBRUSH brush = systemColorBrush(nIndex & ~SYS_COLOR_INDEX_FLAG);
    if (!brush) setLastError(ERROR_INVALID_PARAMETER);
    return brush;
}

}  // extern "C"
