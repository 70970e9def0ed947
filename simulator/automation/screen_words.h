// The words scripts and tests use for what is on the screen: the states of
// windows and controls, message box buttons, cursors, colours and the keys
// programs inject.
#pragma once

#include <windef.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/dialog_info.h"

namespace sim {

enum class WindowState { Visible, Hidden, Foreground, Focus, Absent };
enum class ControlState { Visible, Hidden, Enabled, Disabled, Focus };

// "visible", "hidden", "foreground", "focus", "absent".
std::optional<WindowState> parseWindowState(std::string_view word);
std::string_view windowStateName(WindowState state);
// "visible", "hidden", "enabled", "disabled", "focus".
std::optional<ControlState> parseControlState(std::string_view word);
std::string_view controlStateName(ControlState state);

// A message box button: "ok", "cancel", "abort", "retry", "ignore", "yes", "no"
// and its id (IDOK …).
std::optional<int> parseButton(std::string_view word);
std::string buttonName(int id);  // "Yes"; "button 9" for an id without a name
// A message box's set of buttons, as its MB_ type names it: "ok", "okcancel",
// "abortretryignore", "yesnocancel", "yesno", "retrycancel"; the ids left to right.
std::optional<std::vector<int>> parseButtonSet(std::string_view word);
std::string buttonSetName(const std::vector<int>& ids);  // "yesno"; "Yes, No, button 9" for any other set

// A message box's text as scripts write it: on one line, each line break
// ("\r\n", "\r" or "\n") read as one blank.
std::string messageBoxLine(const std::u16string& text);

// "wait", "arrow", "none".
std::optional<platform::window::CursorKind> parseCursor(std::string_view word);
std::string_view cursorName(platform::window::CursorKind cursor);

// A colour written RRGGBB in hexadecimal (case ignored), as a COLORREF.
std::optional<COLORREF> parseColor(std::string_view word);
std::string colorText(COLORREF color);  // "RRGGBB", upper case

// An injected key event, as the input stream writes it: "10 down silent",
// "41 up" (the key code in hexadecimal without 0x, case ignored).
struct KeyEvent {
    BYTE vk = 0;
    bool down = true;
    bool silent = false;
    bool operator==(const KeyEvent&) const = default;
};
// Events separated by commas ("10 down silent, 41 down silent"); "none" (or
// nothing) for none. nullopt when an event is not written that way.
std::optional<std::vector<KeyEvent>> parseKeyEvents(std::string_view text);

}  // namespace sim
