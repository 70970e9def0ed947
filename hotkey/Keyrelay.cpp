// The service's start-up, its hidden window and message loop, and shutdown.
#include "Keyrelay.h"

#include "HotkeyTable.h"
#include "resource.h"

// Named mutex that WinMain creates owned; a later instance finds ERROR_ALREADY_EXISTS and returns
// before loading any hotkeys.
#define KEYRELAY_MUTEX_NAME _T("Keyrelay")
// Size, in characters, of the title and class buffers, and the limit LoadStringW is given.
#define KEYRELAY_NAME_LENGTH 64

HINSTANCE g_hInstance = NULL;
HWND g_hServiceWnd = NULL;
HWND g_hMenuBar = NULL;
// Zeroed with its size set in OnServiceCreate, then shared by the shell handlers of WM_ACTIVATE
// and WM_SETTINGCHANGE.
SHACTIVATEINFO g_shActivateInfo;

BOOL CreateServiceWindow(HINSTANCE hInstance)
{
    // Set first: CreateWindowExW sends WM_CREATE, and OnServiceCreate reads g_hInstance for the
    // menu bar's resources.
    g_hInstance = hInstance;

    // The class and the title are the program's own words; nothing looks the
    // window up by them.
    WCHAR szTitle[KEYRELAY_NAME_LENGTH];
    WCHAR szClass[KEYRELAY_NAME_LENGTH];
    // LoadStringW returns 0 when the string resource is missing, and the fixed fallback is copied
    // in instead.
    if (LoadStringW(hInstance, IDS_APP_TITLE, szTitle, KEYRELAY_NAME_LENGTH) == 0)
        wcscpy(szTitle, _T("Padkeys"));
    if (LoadStringW(hInstance, IDS_APP_CLASS, szClass, KEYRELAY_NAME_LENGTH) == 0)
        wcscpy(szClass, _T("PADKEYS"));

    WNDCLASSW wc;
    memset(&wc, 0, sizeof(wc));
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = HotkeyWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIconW(hInstance, MAKEINTRESOURCE(IDI_KEYRELAY));
    wc.hCursor = NULL;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = szClass;
    // On a failed class registration or window creation WinMain returns 0 at once, before the
    // mutex or the table.
    if (RegisterClassW(&wc) == 0)
        return FALSE;

    HWND hWnd = CreateWindowExW(0, szClass, szTitle, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, NULL, NULL, hInstance, NULL);
    if (hWnd == NULL)
        return FALSE;

    g_hServiceWnd = hWnd;
    // Created with WS_VISIBLE, then hidden at once; the window exists only to receive hotkeys and
    // commands.
    ShowWindow(hWnd, SW_HIDE);
    UpdateWindow(hWnd);
    return TRUE;
}

// Unregisters every hotkey the service holds and ends the message loop.
static void OnServiceDestroy(HWND hWnd)
{
    // Only slots with nRegister set were registered; a SCAN action or a skipped subkey left it
    // zero.
    for (int i = 0; i < g_nHotkeyCount; i++)
    {
        if (g_stQnHotkeyList[i].nRegister != 0)
            UnregisterHotKey(hWnd, g_stQnHotkeyList[i].nHotKey);
    }
    // Still TRUE only when no table entry used HOTKEY_DEFAULT_HOME's code, so the service
    // registered it itself.
    if (g_bDefaultHomeKey)
        UnregisterHotKey(hWnd, HOTKEY_DEFAULT_HOME);
    if (g_hMenuBar != NULL)
    {
        DestroyWindow(g_hMenuBar);
        g_hMenuBar = NULL;
    }
    // Makes GetMessageW return FALSE, ending WinMain's loop with exit code 0.
    PostQuitMessage(0);
}

static void OnServiceCreate(HWND hWnd)
{
    SHMENUBARINFO mbi;
    memset(&mbi, 0, sizeof(mbi));
    mbi.cbSize = sizeof(mbi);
    mbi.hwndParent = hWnd;
    mbi.nToolBarId = IDR_MENU;
    mbi.hInstRes = g_hInstance;
    // Left NULL when the menu bar cannot be made, so OnServiceDestroy skips destroying it.
    g_hMenuBar = SHCreateMenuBar(&mbi) ? mbi.hwndMB : NULL;

    memset(&g_shActivateInfo, 0, sizeof(g_shActivateInfo));
    g_shActivateInfo.cbSize = sizeof(g_shActivateInfo);
}

LRESULT CALLBACK HotkeyWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_CREATE:
        OnServiceCreate(hWnd);
        return 0;

    case WM_DESTROY:
        OnServiceDestroy(hWnd);
        return 0;

    case WM_ACTIVATE:
        SHHandleWMActivate(hWnd, wParam, lParam, &g_shActivateInfo, 0);
        return 0;

    case WM_SETTINGCHANGE:
        SHHandleWMSettingChange(hWnd, wParam, lParam, &g_shActivateInfo);
        return 0;

    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return 0;
    }

    case WM_CHAR:
        return 0;

    case WM_COMMAND:
        switch (LOWORD(wParam))
        {
        case CMD_OK:
            // DefWindowProcW destroys the window on WM_CLOSE, and WM_DESTROY then unregisters
            // every hotkey.
            SendMessageW(hWnd, WM_CLOSE, 0, 0);
            return 0;
        case CMD_ABOUT:
            DialogBoxParamW(g_hInstance, MAKEINTRESOURCE(IDD_ABOUTBOX), hWnd, AboutDlgProc, 0);
            return 0;
        }
        break;

    case WM_HOTKEY:
        // wParam is the hotkey id, which LoadHotkeyTable registered as the key code itself.
        DispatchHotkey((int)wParam);
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

INT_PTR CALLBACK AboutDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (uMsg)
    {
    case WM_INITDIALOG:
    {
        SHINITDLGINFO shidi;
        memset(&shidi, 0, sizeof(shidi));
        shidi.dwMask = SHIDIM_FLAGS;
        shidi.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN | SHIDIF_EMPTYMENU;
        shidi.hDlg = hDlg;
        SHInitDialog(&shidi);
        return TRUE;
    }

    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
        {
            EndDialog(hDlg, IDOK);
            return TRUE;
        }
        break;

    case WM_CLOSE:
        EndDialog(hDlg, uMsg);
        return TRUE;
    }
    return FALSE;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    (void)hPrevInstance;
    (void)lpCmdLine;
    (void)nCmdShow;

    // Set before loading: LoadHotkeyTable clears it when an entry takes the default home key's
    // code.
    g_bDefaultHomeKey = TRUE;
    if (!CreateServiceWindow(hInstance))
        return 0;

    // Checked after the window exists: a second instance makes its hidden
    // window too, for the moment that it lives.
    HANDLE hMutex = CreateMutexW(NULL, TRUE, KEYRELAY_MUTEX_NAME);
    if (GetLastError() == ERROR_ALREADY_EXISTS)
    {
        CloseHandle(hMutex);
        return 0;
    }

    // LoadHotkeyTable expects zeroed slots, so values missing from the registry read as zero and
    // empty text.
    memset(g_stQnHotkeyList, 0, sizeof(g_stQnHotkeyList));
    g_nHotkeyCount = LoadHotkeyTable(g_hServiceWnd);

    HACCEL hAccel = LoadAcceleratorsW(hInstance, MAKEINTRESOURCE(IDR_ACCELERATOR));

    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0))
    {
        // A key matching the accelerator table becomes WM_COMMAND to msg.hwnd and is not
        // translated or dispatched again.
        if (!TranslateAcceleratorW(msg.hwnd, hAccel, &msg))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return (int)msg.wParam;
}
