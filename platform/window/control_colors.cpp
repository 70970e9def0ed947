// What the controls share: their colours from the parent (WM_CTLCOLOR*) and
// their font.
#include "controls.h"

namespace platform::window {

HBRUSH controlColors(HWND control, HDC dc, UINT message) {
    HWND parent = GetParent(control);
    if (parent) {
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
        if (brush && GetObjectType(brush) == OBJ_BRUSH) return brush;
    }
    // A parent that leaves the question unanswered gets the system's colours.
    return reinterpret_cast<HBRUSH>(
        DefWindowProcW(control, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
}

HFONT controlFont(HWND control, int fontCell) {
    auto font = reinterpret_cast<HFONT>(GetWindowLongPtrW(control, fontCell));
    return font && GetObjectType(font) == OBJ_FONT ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

}  // namespace platform::window
