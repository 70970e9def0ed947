// What a hotkey does: inject a key press, show the desktop ("HOME"), close
// the top window ("BACK"), toggle the input panel ("SIP"), or launch a program.
#include "Keyrelay.h"

#include <shellapi.h>

#include "HotkeyTable.h"

#define TOP_WINDOW_LIST_SIZE 256
#define TITLE_PEEK_LENGTH 4  // the first three characters and a terminator
#define CLASS_NAME_LENGTH 64

// Pause before "HOME", in milliseconds.
#define SHOW_DESKTOP_DELAY_MS 300

#define KEYEVENT_DOWN KEYEVENTF_SILENT
#define KEYEVENT_UP (KEYEVENTF_KEYUP | KEYEVENTF_SILENT)

// Whether vk is a key this service holds as a hotkey. Such a key never reaches
// the focus window when injected: the window system hands it straight back as
// WM_HOTKEY, so an entry that injects its own key (or two entries that inject
// each other's) would go round for ever.
static BOOL IsServiceHotkey(BYTE vk)
{
    for (int i = 0; i < g_nHotkeyCount; i++)
    {
        if (g_stQnHotkeyList[i].nRegister != 0 && g_stQnHotkeyList[i].nHotKey == (int)vk)
            return TRUE;
    }
    return g_bDefaultHomeKey && vk == HOTKEY_DEFAULT_HOME;
}

static void InjectKey(const HotkeyEntry* pEntry)
{
    BYTE bControlKey = (BYTE)(pEntry->nVControlkey & 0xFF);
    BYTE bKey = (BYTE)(pEntry->nVkey & 0xFF);
    BOOL bHasControlKey = pEntry->nVControlkey > 0;

    if (IsServiceHotkey(bKey) || (bHasControlKey && IsServiceHotkey(bControlKey)))
    {
        NKDbgPrintfW(_T("[WM_HOTKEY]      not injected: %02x %02x is a hotkey of this service\r\n"),
                     bHasControlKey ? bControlKey : 0, bKey);
        return;
    }

    // The companion key is released before the main key.
    if (bHasControlKey)
        keybd_event(bControlKey, 0, KEYEVENT_DOWN, 0);
    keybd_event(bKey, 0, KEYEVENT_DOWN, 0);
    if (bHasControlKey)
        keybd_event(bControlKey, 0, KEYEVENT_UP, 0);
    keybd_event(bKey, 0, KEYEVENT_UP, 0);
}

static void ShowDesktop()
{
    Sleep(SHOW_DESKTOP_DELAY_MS);
    HWND hDesktop = GetDesktopWindow();
    SetActiveWindow(hDesktop);
    SetForegroundWindow(hDesktop);
}

// EnumWindows callback of CloseTopWindow: keeps visible, titled windows other
// than the desktop, top of the Z order first.
static BOOL CALLBACK CollectTopWindows(HWND hWnd, LPARAM lParam)
{
    HWND* phWndList = (HWND*)lParam;

    WCHAR szTitle[TITLE_PEEK_LENGTH];
    szTitle[0] = 0;
    GetWindowTextW(hWnd, szTitle, TITLE_PEEK_LENGTH);
    if (!IsWindowVisible(hWnd) || szTitle[0] == 0)
        return TRUE;

    WCHAR szClass[CLASS_NAME_LENGTH];
    szClass[0] = 0;
    GetClassNameW(hWnd, szClass, CLASS_NAME_LENGTH);
    if (wcscmp(szClass, _T("DesktopExplorerWindow")) == 0)
        return TRUE;

    for (int i = 0; i < TOP_WINDOW_LIST_SIZE; i++)
    {
        if (phWndList[i] == NULL)
        {
            phWndList[i] = hWnd;
            break;
        }
    }
    return TRUE;
}

static void CloseTopWindow()
{
    HWND ahWndList[TOP_WINDOW_LIST_SIZE];
    memset(ahWndList, 0, sizeof(ahWndList));
    EnumWindows(CollectTopWindows, (LPARAM)ahWndList);

    HWND hTarget = ahWndList[0];
    if (hTarget == NULL)
        return;

    WCHAR szClass[CLASS_NAME_LENGTH];
    szClass[0] = 0;
    GetClassNameW(hTarget, szClass, CLASS_NAME_LENGTH);
    if (wcscmp(szClass, _T("MSSTARTMENU")) == 0)
    {
        keybd_event(VK_ESCAPE, 0, KEYEVENT_DOWN, 0);
        keybd_event(VK_ESCAPE, 0, KEYEVENT_UP, 0);
    }
    else if (wcscmp(szClass, _T("Dialog")) == 0)
    {
        PostMessageW(hTarget, WM_COMMAND, IDCANCEL, 0);
    }
    else
    {
        PostMessageW(hTarget, WM_CLOSE, 0, 0);
    }
}

static void ToggleInputPanel()
{
    SIPINFO si;
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    SipGetInfo(&si);
    SipShowIM(si.fdwFlags == 0 ? SIPF_ON : SIPF_OFF);
}

static void LaunchProgram(LPCWSTR pszProgram, LPCWSTR pszParameters)
{
    SHELLEXECUTEINFO sei;
    memset(&sei, 0, sizeof(sei));
    sei.cbSize = sizeof(sei);
    sei.fMask = SEE_MASK_FLAG_DDEWAIT;
    sei.hwnd = NULL;
    sei.lpVerb = NULL;
    sei.lpFile = pszProgram;
    sei.lpParameters = pszParameters;
    sei.lpDirectory = NULL;
    sei.nShow = SW_SHOWNORMAL;
    ShellExecuteEx(&sei);
}

void DispatchHotkey(int nId)
{
    NKDbgPrintfW(_T("[WM_HOTKEY]----------------------> g_nHotkeyCount: %d\r\n"), g_nHotkeyCount);

    // The lowest slot with the code wins, registered or not.
    for (int i = 0; i < g_nHotkeyCount; i++)
    {
        HotkeyEntry* pEntry = &g_stQnHotkeyList[i];
        if (pEntry->nHotKey != nId)
            continue;

        NKDbgPrintfW(_T("[WM_HOTKEY]g_stQnHotkeyList[%d].nHotKey : %02x\r\n"), i, pEntry->nHotKey);
        NKDbgPrintfW(_T("[WM_HOTKEY]g_stQnHotkeyList[%d].nFlag : %02x\r\n"), i, pEntry->nFlag);
        switch (pEntry->nFlag)
        {
        case HOTKEY_KIND_INJECT:
            InjectKey(pEntry);
            break;
        case HOTKEY_KIND_ACTION:
            if (wcscmp(pEntry->strAction, _T("HOME")) == 0)
            {
                ShowDesktop();
            }
            else if (wcscmp(pEntry->strAction, _T("BACK")) == 0)
            {
                NKDbgPrintfW(_T("[WM_HOTKEY]      Action.... BACK\r\n"));
                CloseTopWindow();
            }
            else if (wcscmp(pEntry->strAction, _T("SIP")) == 0)
            {
                ToggleInputPanel();
            }
            break;
        case HOTKEY_KIND_LAUNCH:
            LaunchProgram(pEntry->strExecute, pEntry->strParameter);
            break;
        }
        break;
    }

    if (g_bDefaultHomeKey && nId == HOTKEY_DEFAULT_HOME)
        ShowDesktop();
}
