// ShellProof: a small device program that calls the shell from the device
// side, for scenario scripts. The first word of the command line chooses:
//   open FILE [PARAMETERS]  ShellExecuteEx (waiting for the start), then ends
//   hotkey VK MODIFIERS     registers the hotkey on a hidden window and logs
//                           each WM_HOTKEY until it is closed
//   post TITLE MESSAGE [WPARAM [LPARAM]]
//                           posts the message to the top-level window titled
//                           TITLE, as another program of the device does; ends
//                           with 0, or 2 when no such window exists
#include <windows.h>
#include <aygshell.h>

static LPWSTR SkipBlanks(LPWSTR psz) {
    while (*psz == TEXT(' ') || *psz == TEXT('\t')) ++psz;
    return psz;
}

// Cuts the first word (quoted or not) off the text; returns the rest.
static LPWSTR CutWord(LPWSTR psz, LPWSTR* ppszWord) {
    psz = SkipBlanks(psz);
    WCHAR chEnd = TEXT(' ');
    if (*psz == TEXT('"')) {
        chEnd = TEXT('"');
        ++psz;
    }
    *ppszWord = psz;
    while (*psz && *psz != chEnd) ++psz;
    if (*psz) *psz++ = 0;
    return SkipBlanks(psz);
}

static DWORD RunOpen(LPWSTR pszArgs) {
    LPWSTR pszFile = NULL;
    LPWSTR pszParameters = CutWord(pszArgs, &pszFile);
    SHELLEXECUTEINFO sei;
    memset(&sei, 0, sizeof(sei));
    sei.cbSize = sizeof(sei);
    sei.fMask = SEE_MASK_FLAG_DDEWAIT;
    sei.lpFile = pszFile;
    sei.lpParameters = pszParameters;
    sei.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteEx(&sei)) {
        DWORD dwError = GetLastError();
        NKDbgPrintfW(TEXT("ShellProof: open failed %u\r\n"), dwError);
        return dwError;
    }
    NKDbgPrintfW(TEXT("ShellProof: opened %s\r\n"), pszFile);
    return 0;
}

static LRESULT CALLBACK HotkeyProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_HOTKEY: NKDbgPrintfW(TEXT("ShellProof: hotkey 0x%02X\r\n"), (unsigned)wParam); return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

static DWORD RunHotkey(HINSTANCE hInstance, LPWSTR pszArgs) {
    LPWSTR pszVk = NULL;
    LPWSTR pszRest = CutWord(pszArgs, &pszVk);
    UINT uVk = (UINT)wcstoul(pszVk, NULL, 0);
    UINT uModifiers = (UINT)wcstoul(pszRest, NULL, 0);
    WNDCLASS wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = HotkeyProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = TEXT("ShellProof");
    if (!RegisterClass(&wc)) return 1;
    HWND hWnd = CreateWindow(TEXT("ShellProof"), TEXT("ShellProof"), 0, 0, 0, 10, 10, NULL, NULL, hInstance, NULL);
    if (!hWnd) return 1;
    if (!RegisterHotKey(hWnd, (int)uVk, uModifiers, uVk)) {
        NKDbgPrintfW(TEXT("ShellProof: hotkey refused %u\r\n"), GetLastError());
        DestroyWindow(hWnd);
        return 2;
    }
    MSG msg;
    while (GetMessage(&msg, NULL, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return (int)msg.wParam;
}

static DWORD RunPost(LPWSTR pszArgs) {
    LPWSTR pszTitle = NULL;
    LPWSTR pszMessage = NULL;
    LPWSTR pszWParam = NULL;
    LPWSTR pszRest = CutWord(pszArgs, &pszTitle);
    pszRest = CutWord(pszRest, &pszMessage);
    pszRest = CutWord(pszRest, &pszWParam);
    UINT uMsg = (UINT)wcstoul(pszMessage, NULL, 0);
    WPARAM wParam = (WPARAM)wcstoul(pszWParam, NULL, 0);
    LPARAM lParam = (LPARAM)wcstol(pszRest, NULL, 0);
    HWND hWnd = FindWindow(NULL, pszTitle);
    if (!hWnd) {
        NKDbgPrintfW(TEXT("ShellProof: no window '%s'\r\n"), pszTitle);
        return 2;
    }
    if (!PostMessage(hWnd, uMsg, wParam, lParam)) {
        NKDbgPrintfW(TEXT("ShellProof: post failed %u\r\n"), GetLastError());
        return 1;
    }
    NKDbgPrintfW(TEXT("ShellProof: posted 0x%04X to '%s'\r\n"), uMsg, pszTitle);
    return 0;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int) {
    LPWSTR pszCmd = NULL;
    LPWSTR pszArgs = CutWord(lpCmdLine, &pszCmd);
    if (wcscmp(pszCmd, TEXT("open")) == 0) return (int)RunOpen(pszArgs);
    if (wcscmp(pszCmd, TEXT("hotkey")) == 0) return (int)RunHotkey(hInstance, pszArgs);
    if (wcscmp(pszCmd, TEXT("post")) == 0) return (int)RunPost(pszArgs);
    NKDbgPrintfW(TEXT("ShellProof: unknown command '%s'\r\n"), pszCmd);
    return 1;
}
