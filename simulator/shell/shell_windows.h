// The device shell's windows, all owned by the shell program's one thread:
//   the desktop    class "DesktopExplorerWindow", titled "Desktop", the whole
//                  screen at the bottom of the Z order; GetDesktopWindow names it
//   the taskbar    class "HHTaskBar", untitled, the top strip (the screen's
//                  taskbar height), never activated; its Start button opens
//                  the Start menu
//   the Start menu class "MSSTARTMENU", titled "Start", below the Start button:
//                  one item per program in \Windows; Escape, a tap outside or
//                  the loss of activation close it
//   the input panel class "SipWndClass", untitled, above the menu-bar strip,
//                  hidden until SipShowIM shows it; a tap on a key injects it
//
// The simulator drives the Start menu with the two messages below, posted to
// the Start menu window.
#pragma once

#include <windows.h>

namespace shell {

inline constexpr const WCHAR* kDesktopClass = u"DesktopExplorerWindow";
inline constexpr const WCHAR* kDesktopTitle = u"Desktop";
inline constexpr const WCHAR* kTaskbarClass = u"HHTaskBar";
inline constexpr const WCHAR* kStartMenuClass = u"MSSTARTMENU";
inline constexpr const WCHAR* kStartMenuTitle = u"Start";

inline constexpr UINT kOpenStartMenu = WM_APP + 1;
inline constexpr UINT kCloseStartMenu = WM_APP + 2;

// Each registers its class and makes its window; null on failure.
HWND createDesktop(HINSTANCE instance);
HWND createTaskbar(HINSTANCE instance, HWND startMenu);
HWND createStartMenu(HINSTANCE instance);
HWND createInputPanel(HINSTANCE instance);

}  // namespace shell
