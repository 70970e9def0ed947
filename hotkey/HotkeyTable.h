// The hotkey table: up to 50 entries read once at start-up from
// HKEY_LOCAL_MACHINE "Norvane\Hotkey", one subkey per hotkey.
#pragma once

#include <windows.h>

#define HOTKEY_MAX_ENTRIES 50
#define HOTKEY_TEXT_LENGTH 256  // 255 characters and a terminator

// The key that acts as "HOME" when no entry uses its code.
#define HOTKEY_DEFAULT_HOME 0xD8

// Action kinds (nFlag).
#define HOTKEY_KIND_INJECT 1
#define HOTKEY_KIND_ACTION 2
#define HOTKEY_KIND_LAUNCH 3

typedef struct _HotkeyEntry
{
    int nRegister;  // non-zero while the entry's hotkey is registered
    int nHotKey;    // key code from the subkey's name; hotkey id and virtual key
    int nFlag;      // action kind
    WCHAR strHotKeyMod[HOTKEY_TEXT_LENGTH];
    int nVkey;                               // key injected for kind 1 (low 8 bits)
    int nVControlkey;                        // companion key held around nVkey when greater than 0
    WCHAR strAction[HOTKEY_TEXT_LENGTH];     // "HOME", "BACK", "SIP" or "SCAN" for kind 2
    WCHAR strExecute[HOTKEY_TEXT_LENGTH];    // program or document for kind 3
    WCHAR strParameter[HOTKEY_TEXT_LENGTH];  // its command-line parameters
} HotkeyEntry;

extern HotkeyEntry g_stQnHotkeyList[HOTKEY_MAX_ENTRIES];
// The number of subkeys the table's key reported (at most HOTKEY_MAX_ENTRIES):
// every walk over the table covers slots 0 to g_nHotkeyCount - 1.
extern int g_nHotkeyCount;
// Set while HOTKEY_DEFAULT_HOME is registered by the service itself.
extern BOOL g_bDefaultHomeKey;

// Reads the table from the registry and registers its keys with hWnd.
// Expects the table zeroed and g_bDefaultHomeKey set; returns the subkey count.
int LoadHotkeyTable(HWND hWnd);

// The modifiers the entry's key was registered with (its HotKeyMod word).
UINT GetHotkeyModifiers(const HotkeyEntry* pEntry);
