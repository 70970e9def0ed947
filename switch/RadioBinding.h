// The binding to Radiokit, the terminal's radio power library, loaded by name
// when the dialog starts and kept loaded until the process ends.
//
// Set function: on = 1 switches the radio on, 0 off; non-zero means success.
// Get function: -1 means the state cannot be told; otherwise the out-argument
// tells it (non-zero on, zero off).
#pragma once

#include <windows.h>

typedef int (*PFN_SETPOWERCONTROL)(int nOn);
typedef int (*PFN_GETPOWERCONTROL)(int* pnState);

// Null until bound; null again when binding failed, so that no handler can call
// into a library that is not (or no longer) loaded.
extern PFN_SETPOWERCONTROL g_pfnSetPowerControl;
extern PFN_GETPOWERCONTROL g_pfnGetPowerControl;

// Loads the library into *phRadioLib and looks up the program's two functions.
// On failure shows the reason in a message box and returns FALSE.
BOOL BindRadioLibrary(HMODULE* phRadioLib);
