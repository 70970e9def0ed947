// Keyrelay: a background service that turns hardware keys into key presses,
// built-in actions and program launches. One thread does everything.
#pragma once

#include <windows.h>
#include <aygshell.h>

extern HINSTANCE g_hInstance;
extern HWND g_hServiceWnd;
extern HWND g_hMenuBar;
extern SHACTIVATEINFO g_shActivateInfo;

BOOL CreateServiceWindow(HINSTANCE hInstance);
LRESULT CALLBACK HotkeyWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Runs the action of the hotkey with this id (its key code).
void DispatchHotkey(int nId);
