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

// One key event of an injection: the key, the modifiers held when it comes
// and whether it is the release.
typedef struct _INJECTED_EVENT
{
    BYTE vk;
    UINT fsModifiers;
    BOOL bUp;
} INJECTED_EVENT;

// The most events one injection makes: companion down, key down, companion
// up, key up.
#define INJECTED_EVENT_MAX 4

static UINT ModifierOfKey(BYTE vk)
{
    switch (vk)
    {
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
        return MOD_ALT;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
        return MOD_CONTROL;
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
        return MOD_SHIFT;
    case VK_LWIN:
    case VK_RWIN:
        return MOD_WIN;
    }
    return 0;
}

// The events InjectKey sends for pEntry, each with the modifiers the injection
// itself holds at that moment. Returns their count.
static int ListInjectedEvents(const HotkeyEntry* pEntry, INJECTED_EVENT* pEvents)
{
    BYTE bControlKey = (BYTE)(pEntry->nVControlkey & 0xFF);
    BYTE bKey = (BYTE)(pEntry->nVkey & 0xFF);
    BOOL bHasControlKey = pEntry->nVControlkey > 0;
    UINT fsControl = bHasControlKey ? ModifierOfKey(bControlKey) : 0;
    UINT fsKey = ModifierOfKey(bKey);
    int n = 0;

    if (bHasControlKey)
    {
        pEvents[n].vk = bControlKey;
        pEvents[n].fsModifiers = 0;
        pEvents[n++].bUp = FALSE;
    }
    pEvents[n].vk = bKey;
    pEvents[n].fsModifiers = fsControl;
    pEvents[n++].bUp = FALSE;
    if (bHasControlKey)
    {
        pEvents[n].vk = bControlKey;
        pEvents[n].fsModifiers = fsControl | fsKey;
        pEvents[n++].bUp = TRUE;
    }
    pEvents[n].vk = bKey;
    pEvents[n].fsModifiers = fsKey;
    pEvents[n++].bUp = TRUE;
    return n;
}

// The slot that acts on the event, or -1 when no hotkey of this service
// matches it. A registered key matches as the window system matches it: the
// same key with exactly its modifiers held, a release only when it was
// registered with MOD_KEYUP. The lowest slot with the key then acts.
static int ActingSlot(const INJECTED_EVENT* pEvent)
{
    BOOL bMatched = FALSE;
    for (int i = 0; i < g_nHotkeyCount && !bMatched; i++)
    {
        const HotkeyEntry* pEntry = &g_stQnHotkeyList[i];
        if (pEntry->nRegister == 0 || pEntry->nHotKey != (int)pEvent->vk)
            continue;
        UINT fsRegistered = GetHotkeyModifiers(pEntry);
        if ((fsRegistered & ~MOD_KEYUP) != pEvent->fsModifiers)
            continue;
        if (pEvent->bUp && !(fsRegistered & MOD_KEYUP))
            continue;
        bMatched = TRUE;
    }
    if (!bMatched)
        return -1;
    for (int i = 0; i < g_nHotkeyCount; i++)
    {
        if (g_stQnHotkeyList[i].nHotKey == (int)pEvent->vk)
            return i;
    }
    return -1;
}

// Whether injecting the key of slot nSlot comes back, through the injections
// of the entries its keys make act, to a slot already on the path. abOnPath
// marks the path; abClear the slots already known to end without a loop.
// *pnLoopSlot is set to the slot reached again.
static BOOL InjectionLoops(int nSlot, BOOL* abOnPath, BOOL* abClear, int* pnLoopSlot)
{
    const HotkeyEntry* pEntry = &g_stQnHotkeyList[nSlot];
    if (pEntry->nFlag != HOTKEY_KIND_INJECT || abClear[nSlot])
        return FALSE;

    abOnPath[nSlot] = TRUE;
    INJECTED_EVENT astEvents[INJECTED_EVENT_MAX];
    int nEvents = ListInjectedEvents(pEntry, astEvents);
    for (int i = 0; i < nEvents; i++)
    {
        int nNext = ActingSlot(&astEvents[i]);
        if (nNext < 0)
            continue;
        if (abOnPath[nNext])
        {
            *pnLoopSlot = nNext;
            abOnPath[nSlot] = FALSE;
            return TRUE;
        }
        if (InjectionLoops(nNext, abOnPath, abClear, pnLoopSlot))
        {
            abOnPath[nSlot] = FALSE;
            return TRUE;
        }
    }
    abOnPath[nSlot] = FALSE;
    abClear[nSlot] = TRUE;
    return FALSE;
}

// An injected key that is another entry's hotkey comes back as WM_HOTKEY and
// makes that entry act: that is how one key is chained to another entry's
// action. Only an injection that would come round to an entry already on its
// way is refused, as it would go round for ever.
static void InjectKey(int nSlot)
{
    const HotkeyEntry* pEntry = &g_stQnHotkeyList[nSlot];
    BYTE bControlKey = (BYTE)(pEntry->nVControlkey & 0xFF);
    BYTE bKey = (BYTE)(pEntry->nVkey & 0xFF);
    BOOL bHasControlKey = pEntry->nVControlkey > 0;

    BOOL abOnPath[HOTKEY_MAX_ENTRIES];
    BOOL abClear[HOTKEY_MAX_ENTRIES];
    memset(abOnPath, 0, sizeof(abOnPath));
    memset(abClear, 0, sizeof(abClear));
    int nLoopSlot = -1;
    if (InjectionLoops(nSlot, abOnPath, abClear, &nLoopSlot))
    {
        NKDbgPrintfW(
            _T("[WM_HOTKEY]      not injected: %02x %02x would come back to the hotkey %02x of ")
            _T("g_stQnHotkeyList[%d] and go round for ever\r\n"),
            bHasControlKey ? bControlKey : 0, bKey, g_stQnHotkeyList[nLoopSlot].nHotKey, nLoopSlot);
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
            InjectKey(i);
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
