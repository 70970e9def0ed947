// The screen's metrics: its size and rotation, the work area, the device's
// metrics and colours.
//
// The default screen is 240 x 320 at 16 bits per pixel. The shell's taskbar
// takes a strip at the top, so the work area starts below it; a maximised
// window fills the work area with its frame pushed outside it, so that a
// maximised captioned pop-up has a 240 x 268 client area. Rotation by 90 or
// 270 degrees swaps the sides. The rotation at boot comes from the registry,
// HKEY_LOCAL_MACHINE "System\Gdi\Rotation" value "Angle".
#pragma once

#include <windows.h>

namespace platform::window {

inline constexpr int kScreenShortSide = 240;
inline constexpr int kScreenLongSide = 320;
inline constexpr int kBitsPerPixel = 16;
inline constexpr int kTaskbarHeight = 26;
inline constexpr int kCaptionHeight = 26;
inline constexpr int kBorderWidth = 1;
inline constexpr int kEdgeWidth = 2;

struct ScreenSize {
    int width = kScreenShortSide;
    int height = kScreenLongSide;
};

// Thread: any (they take the window lock).
ScreenSize screenSize();
int rotationAngle();  // 0, 90, 180 or 270
RECT workArea();
RECT screenRect();

// Sets up the screen at boot: the rotation from the registry (0 when absent or
// not one of 0, 90, 180, 270), the default work area, an empty input log and
// no cursor.
void bootScreen();

// Turns the screen while programs run: every maximised window, and every
// window that covered the old work area exactly, is resized to the new work
// area (it gets WM_SIZE), and every top-level window gets WM_SETTINGCHANGE.
// False for an angle other than 0, 90, 180, 270.
bool rotateScreen(int angle);

// Sets the work area (SPI_SETWORKAREA); false for a rectangle outside the screen.
bool setWorkArea(const RECT& area);

// The system colours (GetSysColor) and their brushes (GetSysColorBrush), index
// without SYS_COLOR_INDEX_FLAG; a brush is null for an index that names no colour.
COLORREF systemColor(int index);
HBRUSH systemColorBrush(int index);
// The brush a class background stands for: a brush, or a system colour given
// as (HBRUSH)(COLOR_x + 1).
HBRUSH classBackgroundBrush(HBRUSH background);

}  // namespace platform::window
