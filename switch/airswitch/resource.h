// AirSwitch's resource identifiers.
#pragma once

#define IDD_SWITCH_DIALOG 102
#define IDR_MAINFRAME 128
#define IDB_STATE_OFF 129
#define IDB_STATE_ON 130
#define IDB_STATE_FAIL 131

// kAirSwitch in the tests repeats these ids (on 1006, off 1005, fail 1003, description 1004), as
// does the soak test.
#define IDC_BTN_FAIL 1003
#define IDC_DESCRIPTION 1004
#define IDC_BTN_OFF 1005
#define IDC_BTN_ON 1006
#define IDC_PROMPT 1007

#define STR_CONFIRM_ON 1102
#define STR_CONFIRM_OFF 1103
#define STR_LOW_BATTERY 1104
