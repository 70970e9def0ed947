// The shell library: menu bars, full-screen dialogs, activation and
// setting-change handling for the input panel.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <sipapi.h>

// ---- menu bar ------------------------------------------------------------------
// SHMENUBARINFO.dwFlags
#define SHCMBF_EMPTYBAR 0x0001
#define SHCMBF_HIDDEN 0x0002
#define SHCMBF_HIDESIPBUTTON 0x0004
#define SHCMBF_COLORBK 0x0008
#define SHCMBF_HMENU 0x0010

#ifndef NOMENU
#define NOMENU 0xFFFF
#endif

typedef struct tagSHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;  // the menu-bar record (or with SHCMBF_HMENU a menu) in hInstRes
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;  // out: the menu bar
    COLORREF clrBk;
} SHMENUBARINFO, *PSHMENUBARINFO;

// ---- full-screen dialogs ----------------------------------------------------------
#define SHIDIM_FLAGS 0x0001

#define SHIDIF_DONEBUTTON 0x0001
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010
#define SHIDIF_EMPTYMENU 0x0020

typedef struct tagSHINITDIALOG {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
} SHINITDLGINFO, *PSHINITDLGINFO;

// ---- activation and the input panel ------------------------------------------------
#define SHA_INPUTDIALOG 0x00000001

typedef struct {
    DWORD cbSize;
    HWND hwndLastFocus;
    UINT fSipUp : 1;
    UINT fSipOnDeactivation : 1;
    UINT fActive : 1;
    UINT fReserved : 29;
} SHACTIVATEINFO, *PSHACTIVATEINFO;

PLATFORM_ASSERT_LAYOUT(sizeof(SHMENUBARINFO) == 36, "SHMENUBARINFO is 36 bytes");
PLATFORM_ASSERT_LAYOUT(sizeof(SHINITDLGINFO) == 12, "SHINITDLGINFO is 12 bytes");
PLATFORM_ASSERT_LAYOUT(sizeof(SHACTIVATEINFO) == 12, "SHACTIVATEINFO is 12 bytes");

EXTERN_C_START

// Creates the menu bar of hwndParent at the bottom of the screen from the
// menu-bar record nToolBarId (RCDATA) of hInstRes; its buttons send
// WM_COMMAND to hwndParent. TRUE with hwndMB set, FALSE with the last error.
WINSHELLAPI BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* pmb);
// Call in WM_INITDIALOG: sizes the dialog, adds the Done button, lowers the
// input panel, gives the dialog an empty menu bar, as dwFlags ask.
WINSHELLAPI BOOL WINAPI SHInitDialog(PSHINITDLGINFO pshidi);
// Call in WM_ACTIVATE: remembers the input panel and the focus on
// deactivation and restores them on activation.
WINSHELLAPI BOOL WINAPI SHHandleWMActivate(HWND hwnd, WPARAM wParam, LPARAM lParam,
                                           SHACTIVATEINFO* psai, DWORD dwFlags);
// Call in WM_SETTINGCHANGE: when the input panel rose or fell, fits an active
// full-screen window to the part of the screen it leaves free.
WINSHELLAPI BOOL WINAPI SHHandleWMSettingChange(HWND hwnd, WPARAM wParam, LPARAM lParam,
                                                SHACTIVATEINFO* psai);

EXTERN_C_END
