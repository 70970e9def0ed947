// ProofDlg: a dialog from a DIALOGEX template, the way the terminal's own
// programs build theirs. A Korean hint (a static text) sits above a disc: an
// owner-drawn button whose window region is a disc, painted blue. A tap on the
// disc asks a yes/no question in a message box and writes the answer to the
// debug log; after a "yes" the wait cursor shows while the switch takes a
// second. The dialog fills the work area, with a white background, and lays
// its controls out whenever its size changes (a turned screen included).
//
// Debug log:
//   "ProofDlg: size W H"       the client size the controls were laid out for
//   "ProofDlg: answer yes|no"  the message box's answer
//   "ProofDlg: switched"       the switch after a "yes" is done
//   "ProofDlg: ended N"        DialogBoxParamW returned N
#include <windows.h>

#include "resource.h"

#define DISC_DIAMETER 100
#define HINT_HEIGHT 20
#define SWITCH_TIMER 1
#define SWITCH_MS 1000

static HINSTANCE g_hInstance;
static HBRUSH g_hbrDisc;
static HCURSOR g_hcurBefore;

// A disc as the union of one-pixel rows (the platform has no elliptic regions):
// a pixel belongs to it when its centre lies within the circle.
static HRGN CreateDiscRgn(int nDiameter) {
    HRGN hrgnDisc = CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < nDiameter; ++y) {
        int dy = 2 * y + 1 - nDiameter;  // in half pixels from the centre
        int nLeft = 0;
        while (nLeft < nDiameter / 2 &&
               (2 * nLeft + 1 - nDiameter) * (2 * nLeft + 1 - nDiameter) + dy * dy > nDiameter * nDiameter)
            ++nLeft;
        HRGN hrgnRow = CreateRectRgn(nLeft, y, nDiameter - nLeft, y + 1);
        CombineRgn(hrgnDisc, hrgnDisc, hrgnRow, RGN_OR);
        DeleteObject(hrgnRow);
    }
    return hrgnDisc;
}

static void OnSize(HWND hDlg, int cx, int cy) {
    NKDbgPrintfW(TEXT("ProofDlg: size %d %d\r\n"), cx, cy);
    MoveWindow(GetDlgItem(hDlg, IDC_HINT), 8, 8, cx - 16, HINT_HEIGHT, TRUE);
    int nTop = HINT_HEIGHT + 16 + (cy - HINT_HEIGHT - 16 - DISC_DIAMETER) / 2;
    if (nTop < HINT_HEIGHT + 16) nTop = HINT_HEIGHT + 16;
    MoveWindow(GetDlgItem(hDlg, IDC_DISC), (cx - DISC_DIAMETER) / 2, nTop, DISC_DIAMETER, DISC_DIAMETER, TRUE);
}

static BOOL OnInitDialog(HWND hDlg) {
    // The window owns the region from here on.
    if (!SetWindowRgn(GetDlgItem(hDlg, IDC_DISC), CreateDiscRgn(DISC_DIAMETER), FALSE)) return FALSE;
    RECT rcWork;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    MoveWindow(hDlg, rcWork.left, rcWork.top, rcWork.right - rcWork.left, rcWork.bottom - rcWork.top, FALSE);
    return TRUE;
}

static void OnDrawItem(const DRAWITEMSTRUCT* pdis) {
    // The region clips the square to the disc.
    FillRect(pdis->hDC, &pdis->rcItem, g_hbrDisc);
}

static void OnDiscClicked(HWND hDlg) {
    WCHAR szQuestion[64];
    WCHAR szCaption[32];
    LoadStringW(g_hInstance, IDS_QUESTION, szQuestion, 64);
    LoadStringW(g_hInstance, IDS_CAPTION, szCaption, 32);
    int nAnswer = MessageBoxW(hDlg, szQuestion, szCaption, MB_YESNO | MB_ICONQUESTION);
    OutputDebugStringW(nAnswer == IDYES ? TEXT("ProofDlg: answer yes\r\n") : TEXT("ProofDlg: answer no\r\n"));
    if (nAnswer == IDYES) {
        g_hcurBefore = SetCursor(LoadCursorW(NULL, IDC_WAIT));
        SetTimer(hDlg, SWITCH_TIMER, SWITCH_MS, NULL);
    }
}

static INT_PTR CALLBACK ProofDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_INITDIALOG:
            if (!OnInitDialog(hDlg)) EndDialog(hDlg, -1);
            return TRUE;
        case WM_SIZE: OnSize(hDlg, LOWORD(lParam), HIWORD(lParam)); return TRUE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
            SetBkColor((HDC)wParam, RGB(255, 255, 255));
            return (INT_PTR)GetStockObject(WHITE_BRUSH);
        case WM_DRAWITEM:
            if (wParam == IDC_DISC) {
                OnDrawItem((const DRAWITEMSTRUCT*)lParam);
                return TRUE;
            }
            break;
        case WM_TIMER:
            if (wParam == SWITCH_TIMER) {
                KillTimer(hDlg, SWITCH_TIMER);
                SetCursor(g_hcurBefore);
                OutputDebugStringW(TEXT("ProofDlg: switched\r\n"));
                return TRUE;
            }
            break;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_DISC:
                    if (HIWORD(wParam) == BN_CLICKED) OnDiscClicked(hDlg);
                    return TRUE;
                case IDOK:
                case IDCANCEL: EndDialog(hDlg, LOWORD(wParam)); return TRUE;
            }
            break;
    }
    return FALSE;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int) {
    g_hInstance = hInstance;
    g_hbrDisc = CreateSolidBrush(RGB(0, 0x60, 0xC0));
    INT_PTR nResult = DialogBoxParamW(hInstance, MAKEINTRESOURCEW(IDD_PROOF), NULL, ProofDlgProc, 0);
    NKDbgPrintfW(TEXT("ProofDlg: ended %d\r\n"), (int)nResult);
    DeleteObject(g_hbrDisc);
    return (int)nResult;
}
