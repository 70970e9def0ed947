// ProofWindow: a small window program for the simulator's own tests. It shows
// a maximised captioned window "Proof Window" with the caption's OK button and
// three pads: pad 100 (red, focused), pad 101 (green, disabled) and pad 102
// (hidden). It writes
// what it receives to the debug log:
//   "ProofWindow: size W H"            WM_SIZE
//   "ProofWindow: settings changed"    WM_SETTINGCHANGE
//   "ProofWindow: key down XX" / "key up XX"   keys at the focused pad
//   "ProofWindow: pad tapped X Y"      a tap released on pad 100; it then
//                                      injects Shift+A with KEYEVENTF_SILENT
//   "ProofWindow: ok"                  the caption's OK button; the program ends
#include <windows.h>

#define IDC_PAD 100
#define IDC_PAD_DISABLED 101
#define IDC_PAD_HIDDEN 102

static const WCHAR c_szMainClass[] = TEXT("ProofWindow");
static const WCHAR c_szPadClass[] = TEXT("ProofPad");

static void InjectShiftA(void) {
    keybd_event(VK_SHIFT, 0, KEYEVENTF_SILENT, 0);
    keybd_event('A', 0, KEYEVENTF_SILENT, 0);
    keybd_event('A', 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
    keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
}

static LRESULT CALLBACK PadProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(hWnd, &ps);
            RECT rc;
            GetClientRect(hWnd, &rc);
            COLORREF crFill = GetDlgCtrlID(hWnd) == IDC_PAD ? RGB(255, 0, 0) : RGB(0, 255, 0);
            HBRUSH hbr = CreateSolidBrush(crFill);
            FillRect(hdc, &rc, hbr);
            DeleteObject(hbr);
            EndPaint(hWnd, &ps);
            return 0;
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
            NKDbgPrintfW(TEXT("ProofWindow: key %s %02X\r\n"), uMsg == WM_KEYDOWN ? TEXT("down") : TEXT("up"),
                         (unsigned)wParam);
            return 0;
        case WM_LBUTTONUP:
            NKDbgPrintfW(TEXT("ProofWindow: pad tapped %d %d\r\n"), (int)(short)LOWORD(lParam),
                         (int)(short)HIWORD(lParam));
            InjectShiftA();
            return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

static LRESULT CALLBACK MainProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_SIZE:
            NKDbgPrintfW(TEXT("ProofWindow: size %d %d\r\n"), (int)LOWORD(lParam), (int)HIWORD(lParam));
            return 0;
        case WM_SETTINGCHANGE: NKDbgPrintfW(TEXT("ProofWindow: settings changed\r\n")); return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                NKDbgPrintfW(TEXT("ProofWindow: ok\r\n"));
                DestroyWindow(hWnd);
                return 0;
            }
            break;
        case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

static BOOL RegisterClasses(HINSTANCE hInstance) {
    WNDCLASSW wc;
    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = MainProc;
    wc.hInstance = hInstance;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = c_szMainClass;
    if (!RegisterClassW(&wc)) return FALSE;
    wc.lpfnWndProc = PadProc;
    wc.hbrBackground = NULL;
    wc.lpszClassName = c_szPadClass;
    return RegisterClassW(&wc) != 0;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int) {
    if (!RegisterClasses(hInstance)) return 1;
    HWND hWnd = CreateWindowExW(WS_EX_CAPTIONOKBTN, c_szMainClass, TEXT("Proof Window"), WS_POPUP | WS_CAPTION, 0, 0,
                                200, 200, NULL, NULL, hInstance, NULL);
    if (!hWnd) return 2;
    HWND hPad = CreateWindowExW(0, c_szPadClass, TEXT("pad"), WS_CHILD | WS_VISIBLE, 10, 10, 100, 40, hWnd,
                                (HMENU)IDC_PAD, hInstance, NULL);
    HWND hOff = CreateWindowExW(0, c_szPadClass, TEXT("disabled pad"), WS_CHILD | WS_VISIBLE | WS_DISABLED, 10, 60, 100,
                                40, hWnd, (HMENU)IDC_PAD_DISABLED, hInstance, NULL);
    HWND hHidden = CreateWindowExW(0, c_szPadClass, TEXT("hidden pad"), WS_CHILD, 10, 110, 100, 40, hWnd,
                                   (HMENU)IDC_PAD_HIDDEN, hInstance, NULL);
    if (!hPad || !hOff || !hHidden) return 3;
    ShowWindow(hWnd, SW_MAXIMIZE);
    UpdateWindow(hWnd);
    SetFocus(hPad);

    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return (int)msg.wParam;
}
