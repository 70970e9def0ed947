// The shell's launching call: ShellExecuteEx starts a program, or opens a
// document with the program its type is associated with.
#pragma once

#include <windows.h>

#define WINSHELLAPI WINBASEAPI

// SHELLEXECUTEINFO.fMask
#define SEE_MASK_CLASSNAME 0x00000001
#define SEE_MASK_CLASSKEY 0x00000003
#define SEE_MASK_IDLIST 0x00000004
#define SEE_MASK_INVOKEIDLIST 0x0000000C
#define SEE_MASK_ICON 0x00000010
#define SEE_MASK_HOTKEY 0x00000020
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_CONNECTNETDRV 0x00000080
#define SEE_MASK_FLAG_DDEWAIT 0x00000100
#define SEE_MASK_DOENVSUBST 0x00000200
#define SEE_MASK_FLAG_NO_UI 0x00000400

// SHELLEXECUTEINFO.hInstApp after a failure.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

typedef struct _SHELLEXECUTEINFO {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    LPVOID lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
} SHELLEXECUTEINFO, *LPSHELLEXECUTEINFO;
typedef SHELLEXECUTEINFO SHELLEXECUTEINFOW;
typedef LPSHELLEXECUTEINFO LPSHELLEXECUTEINFOW;

PLATFORM_ASSERT_LAYOUT(sizeof(SHELLEXECUTEINFO) == 60, "SHELLEXECUTEINFO is 60 bytes");

EXTERN_C_START

// Starts lpFile: a program (a device path, or a name found in \Windows; ".exe"
// may be left out) with lpParameters as its command line, or a document
// through its type's association under HKEY_CLASSES_ROOT. FALSE with the last
// error (and hInstApp an SE_ERR_ code) when nothing could be started.
WINSHELLAPI BOOL WINAPI ShellExecuteEx(LPSHELLEXECUTEINFO lpExecInfo);

EXTERN_C_END

#define ShellExecuteExW ShellExecuteEx
