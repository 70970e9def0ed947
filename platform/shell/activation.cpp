// SHHandleWMActivate and SHHandleWMSettingChange: a window's part in keeping
// the input panel as the user left it. On deactivation the window remembers
// the panel's state and its focus; on activation it gets both back. When the
// panel rises or falls, an active full-screen window is fitted to the part of
// the work area the panel leaves free.
#include <aygshell.h>

#include "input_panel.h"
#include "platform/kernel/last_error.h"
#include "shell_layout.h"

using namespace platform::shell;
using platform::kernel::setLastError;

namespace {

bool validRecord(const SHACTIVATEINFO* psai) {
    if (psai && psai->cbSize == sizeof(SHACTIVATEINFO)) return true;
    setLastError(ERROR_INVALID_PARAMETER);
    return false;
}

bool ownsFocus(HWND hwnd, HWND focus) { return focus && (focus == hwnd || IsChild(hwnd, focus)); }

// A window that spans the work area's width from its top: the shell sizes it.
bool fullScreenWindow(HWND hwnd) {
    RECT rect;
    if (GetParent(hwnd) || !GetWindowRect(hwnd, &rect)) return false;
    const RECT area = workAreaRect();
    return rect.left == area.left && rect.top == area.top && rect.right == area.right;
}

}  // namespace

extern "C" {

BOOL WINAPI SHHandleWMActivate(HWND hwnd, WPARAM wParam, LPARAM, SHACTIVATEINFO* psai, DWORD) {
    if (!validRecord(psai)) return FALSE;
    if (!IsWindow(hwnd)) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const bool panelUp = inputPanelShown().value_or(false);
    if (LOWORD(wParam) == WA_INACTIVE) {
        psai->fActive = 0;
        psai->fSipOnDeactivation = panelUp ? 1 : 0;
        HWND focus = GetFocus();
        psai->hwndLastFocus = ownsFocus(hwnd, focus) ? focus : nullptr;
        return TRUE;
    }
    const bool wasActive = psai->fActive != 0;
    psai->fActive = 1;
    if (!wasActive && inputPanelShown() && panelUp != (psai->fSipOnDeactivation != 0))
        showInputPanel(psai->fSipOnDeactivation != 0);
    if (psai->hwndLastFocus && IsWindow(psai->hwndLastFocus) && ownsFocus(hwnd, psai->hwndLastFocus))
        SetFocus(psai->hwndLastFocus);
    psai->fSipUp = inputPanelShown().value_or(false) ? 1 : 0;
    return TRUE;
}

BOOL WINAPI SHHandleWMSettingChange(HWND hwnd, WPARAM wParam, LPARAM, SHACTIVATEINFO* psai) {
    if (!validRecord(psai)) return FALSE;
    if (!IsWindow(hwnd)) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (wParam != SPI_SETSIPINFO) return TRUE;
    const bool panelUp = inputPanelShown().value_or(false);
    psai->fSipUp = panelUp ? 1 : 0;
    if (!psai->fActive || !fullScreenWindow(hwnd)) return TRUE;
    RECT rect;
    GetWindowRect(hwnd, &rect);
    const LONG bottom = panelUp ? inputPanelArea().top : areaAboveMenuBar().bottom;
    if (rect.bottom != bottom)
        SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left, bottom - rect.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

}  // extern "C"
