// PairSwitch's resource identifiers.
#pragma once

#define IDD_SWITCH_DIALOG 102
#define IDR_MAINFRAME 128
#define IDB_STATE_FAIL 131
#define IDB_STATE_OFF 132
#define IDB_STATE_ON 134

#define IDC_DESCRIPTION 1001
// kPairSwitch in the tests and the soak test's off button 1004 repeat these ids.
#define IDC_BTN_ON 1003
#define IDC_BTN_OFF 1004
#define IDC_BTN_FAIL 1005
#define IDC_STATIC (-1)
