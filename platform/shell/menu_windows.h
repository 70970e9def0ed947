// The menu bar and pop-up menu windows behind SHCreateMenuBar, and what the
// tests and the simulator read from them.
//
// A menu bar is an untitled top-level window that never takes activation,
// owned by the program's window, in the menu-bar strip at the bottom of the
// work area. A tap released on an enabled button sends WM_COMMAND (the
// button's command, lParam the bar) to the owner; a button with a pop-up opens
// a pop-up menu window above it instead. The pop-up takes activation and the
// capture while it is open: a tap released on an enabled item closes it and
// posts WM_COMMAND with the item's id to the owner; Escape, a tap outside, or
// the loss of activation close it without a command.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "menu_bar_record.h"

namespace platform::shell {

inline constexpr const WCHAR* kMenuBarClass = u"menu_worker";
inline constexpr const WCHAR* kPopupMenuClass = u"MenuPopup";

struct MenuBarButton {
    RECT rect{0, 0, 0, 0};  // screen coordinates
    std::u16string caption;
    UINT command = 0;
    bool enabled = true;
    HMENU popup = nullptr;
};

// Creates a menu bar (owner's thread). Null with the last error.
HWND createMenuBarWindow(HWND owner, const MenuBarRecord* record, HINSTANCE resources, bool hidden);

// The buttons of a menu bar; empty for another window. Thread: any.
std::vector<MenuBarButton> menuBarButtons(HWND bar);

// Opens a pop-up menu for a menu's items, its bottom-left corner at the top-left
// of anchor (screen coordinates); commands go to commandTarget. Thread: the
// thread that will run the pop-up.
HWND openPopupMenu(HMENU menu, const RECT& anchor, HWND owner, HWND commandTarget);

// Where a pop-up menu's items are, in screen coordinates (separators too). Thread: any.
std::vector<RECT> popupMenuItemRects(HWND popup);

}  // namespace platform::shell
