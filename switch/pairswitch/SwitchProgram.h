// PairSwitch's values for the shared switch application and dialog: it
// switches the Bluetooth radio.
#pragma once

#include <windows.h>

#include "resource.h"

// Executable name, dialog title and single-instance mutex name in one.
#define SWITCH_TITLE _T("PairSwitch")

#define SWITCH_SET_FUNCTION _T("SetBTPowerControl")
#define SWITCH_GET_FUNCTION _T("GetBTPowerControl")

#define SWITCH_ON_HANDLER OnBnClickedBtOn
#define SWITCH_OFF_HANDLER OnBnClickedBtOff

// A state button's size on resize, as fractions of the client area.
#define SWITCH_BUTTON_WIDTH 0.9
#define SWITCH_BUTTON_HEIGHT 0.5
// The order in which a resize moves the state buttons (after the description).
// clang-format off
#define SWITCH_LAYOUT_ORDER { IDC_BTN_FAIL, IDC_BTN_ON, IDC_BTN_OFF }
// clang-format on

// Every state's picture is brought to the foreground when shown.
#define SWITCH_FOREGROUND_EVERY_STATE TRUE
