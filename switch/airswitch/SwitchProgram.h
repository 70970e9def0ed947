// AirSwitch's values for the shared switch application and dialog: it switches
// the WLAN radio.
#pragma once

#include <windows.h>

#include "resource.h"

// Executable name, dialog title and single-instance mutex name in one.
#define SWITCH_TITLE _T("AirSwitch")

#define SWITCH_SET_FUNCTION _T("SetWLANPowerControl")
#define SWITCH_GET_FUNCTION _T("GetWLANPowerControl")

#define SWITCH_ON_HANDLER OnBnClickedWlanOn
#define SWITCH_OFF_HANDLER OnBnClickedWlanOff

// A state button's size on resize, as fractions of the client area.
#define SWITCH_BUTTON_WIDTH 0.5
#define SWITCH_BUTTON_HEIGHT 0.45
// The order in which a resize moves the state buttons (after the description).
// clang-format off
#define SWITCH_LAYOUT_ORDER { IDC_BTN_ON, IDC_BTN_OFF, IDC_BTN_FAIL }
// clang-format on

// Only the FAIL picture is brought to the foreground when shown.
#define SWITCH_FOREGROUND_EVERY_STATE FALSE
