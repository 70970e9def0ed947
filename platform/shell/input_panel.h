// The input panel as programs see it: the shell's panel window (class
// kInputPanelClass) shows and hides, and its visibility is the panel's state.
// Every change is announced to the top-level windows with WM_SETTINGCHANGE
// (wParam SPI_SETSIPINFO). Thread: any.
#pragma once

#include <windows.h>

#include <optional>

namespace platform::shell {

// The panel window, or null when no shell runs.
HWND inputPanelWindow();
// Whether the panel shows; nothing when there is no panel.
std::optional<bool> inputPanelShown();
// Shows or hides it; false when there is no panel.
bool showInputPanel(bool show);

}  // namespace platform::shell
