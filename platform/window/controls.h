// The predefined controls of the dialog manager: "Button" and "Static", with
// their window procedures and the extra words they keep their state in.
#pragma once

#include <windows.h>

namespace platform::window {

LRESULT CALLBACK buttonProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK staticProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Extra bytes of the control classes: one pointer-wide cell per 4 bytes.
inline constexpr int kButtonExtraBytes = 12;  // state, font, image
inline constexpr int kStaticExtraBytes = 8;   // font, image

// Sends WM_CTLCOLOR* for a control to its parent and returns the brush to
// fill its background with (the parent's answer, else the default one).
HBRUSH controlColors(HWND control, HDC dc, UINT message);

// The font a control draws with: WM_SETFONT's, else the system font.
HFONT controlFont(HWND control, int fontCell);

}  // namespace platform::window
