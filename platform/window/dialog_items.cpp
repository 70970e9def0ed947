// A dialog's controls by id (GetDlgItem, GetDlgCtrlID, SendDlgItemMessageW,
// Set/GetDlgItemTextW, CheckDlgButton, IsDlgButtonChecked) and its units
// (MapDialogRect, GetDialogBaseUnits).
#include "dialog.h"
#include "platform/kernel/last_error.h"

using namespace platform::window;
using platform::kernel::setLastError;

namespace {

// The control, or null with the last error set (GetDlgItem's).
HWND item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

}  // namespace

extern "C" {

// Searches only the dialog's direct children, in their list order, and returns the first whose id,
// read as an int, equals the one asked for. A handle that does not resolve returns null at once; a
// resolved dialog with no such control sets ERROR_CONTROL_ID_NOT_FOUND.
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
    WindowLock lock(windowLock());
    auto dialog = resolveWindow(hDlg);
    if (!dialog) return nullptr;
    for (auto& child : dialog->children)
        if (static_cast<int>(child->id) == nIDDlgItem) return child->handle;
    setLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hWnd) {
    WindowLock lock(windowLock());
    auto window = resolveWindow(hWnd);
    // A top-level window and an unknown handle both give 0, which cannot be told apart from a
    // child whose id is 0.
    if (!window || !window->isChild()) return 0;
    return static_cast<int>(window->id);
}

LRESULT WINAPI SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
    HWND control = item(hDlg, nIDDlgItem);
    // With no such control nothing is sent, and the 0 returned looks the same as a message that
    // answered 0.
    return control ? SendMessageW(control, Msg, wParam, lParam) : 0;
}

BOOL WINAPI SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
    HWND control = item(hDlg, nIDDlgItem);
    return control ? SetWindowTextW(control, lpString) : FALSE;
}

UINT WINAPI GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int nMaxCount) {
    HWND control = item(hDlg, nIDDlgItem);
    if (!control) {
        // The caller's buffer is still emptied when the control is missing, as long as there is
        // room for the terminator.
        if (lpString && nMaxCount > 0) lpString[0] = 0;
        return 0;
    }
    const int copied = GetWindowTextW(control, lpString, nMaxCount);
    // A negative count from GetWindowTextW is reported as 0 characters.
    return copied > 0 ? static_cast<UINT>(copied) : 0;
}

BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
    HWND control = item(hDlg, nIDButton);
    if (!control) return FALSE;
    SendMessageW(control, BM_SETCHECK, uCheck, 0);
    // TRUE means only that the control was found and the message sent; the button's answer is
    // ignored.
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
    HWND control = item(hDlg, nIDButton);
    return control ? static_cast<UINT>(SendMessageW(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
    if (!lpRect) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The checks run in order: the null rectangle first, then the handle, then whether the window
    // is a dialog at all.
    if (!resolveWindow(hDlg)) return FALSE;
    auto state = dialogStateOf(hDlg);
    if (!state) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *lpRect = dialogUnitsToPixels(*lpRect, state->baseUnits);
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void) {
    const SIZE units = systemBaseUnits();
    // The width goes in the low word and the height in the high word, so units of 8 by 16 give
    // 0x00100008.
    return MAKELONG(units.cx, units.cy);
}

}  // extern "C"
