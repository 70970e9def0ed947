// Where the shell puts its furniture in the work area (below the taskbar):
// a program's menu bar takes the bottom strip of the work area, and the input
// panel docks directly above that strip. Header-only, on the public API, so
// that the shell's own program places its windows by the same rules.
#pragma once

#include <windows.h>

namespace platform::shell {

inline constexpr int kMenuBarHeight = 26;
inline constexpr int kInputPanelHeight = 80;

// The input panel's window class; the shell's program owns the one window of it.
inline constexpr const WCHAR* kInputPanelClass = u"SipWndClass";

inline RECT workAreaRect() {
    RECT area{0, 0, 0, 0};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// The strip a menu bar occupies: the bottom of the work area.
inline RECT menuBarStrip() {
    RECT area = workAreaRect();
    return RECT{area.left, area.bottom - kMenuBarHeight, area.right, area.bottom};
}

// Where the input panel shows: right above the menu-bar strip.
inline RECT inputPanelArea() {
    RECT strip = menuBarStrip();
    return RECT{strip.left, strip.top - kInputPanelHeight, strip.right, strip.top};
}

// The work area without the menu-bar strip: what a full-screen window with a
// menu bar covers.
inline RECT areaAboveMenuBar() {
    RECT area = workAreaRect();
    area.bottom -= kMenuBarHeight;
    return area;
}

}  // namespace platform::shell
