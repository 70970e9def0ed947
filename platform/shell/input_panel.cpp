// SipGetInfo and SipShowIM on the shell's input panel window.
#include "input_panel.h"

#include <sipapi.h>

#include <vector>

#include "platform/kernel/last_error.h"
#include "shell_layout.h"

namespace platform::shell {

namespace {

// EnumWindows callback: adds each top-level handle to the vector passed in list; returning TRUE
// keeps the enumeration going.
BOOL CALLBACK collectWindow(HWND hwnd, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

// Tells every top-level window, without waiting for any of them.
void announceChange() {
    // The windows are gathered first and told only after EnumWindows has returned.
    std::vector<HWND> windows;
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows));
    // SPI_SETSIPINFO is the wParam SHHandleWMSettingChange acts on; it ignores other settings.
    for (HWND hwnd : windows) SendNotifyMessageW(hwnd, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
}

}  // namespace

HWND inputPanelWindow() { return FindWindowW(kInputPanelClass, nullptr); }

// nullopt when no panel window exists, so callers can tell a missing panel from a hidden one.
std::optional<bool> inputPanelShown() {
    HWND panel = inputPanelWindow();
    if (!panel) return std::nullopt;
    return IsWindowVisible(panel) != FALSE;
}

bool showInputPanel(bool show) {
    HWND panel = inputPanelWindow();
    if (!panel) return false;
    // Already in the asked state: true, with no move and no announcement.
    if ((IsWindowVisible(panel) != FALSE) == show) return true;
    const RECT area = inputPanelArea();
    // The panel is kept topmost and put at inputPanelArea each time it is shown or hidden.
    SetWindowPos(panel, HWND_TOPMOST, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    announceChange();
    return true;
}

}  // namespace platform::shell

using namespace platform::shell;
using platform::kernel::setLastError;

extern "C" {

BOOL WINAPI SipGetInfo(SIPINFO* pSipInfo) {
    if (!pSipInfo || pSipInfo->cbSize != sizeof(SIPINFO)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HWND panel = inputPanelWindow();
    if (!panel) {
        setLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    const bool shown = IsWindowVisible(panel) != FALSE;
    pSipInfo->fdwFlags = shown ? (SIPF_ON | SIPF_DOCKED) : 0;
    pSipInfo->rcSipRect = inputPanelArea();
    pSipInfo->rcVisibleDesktop = areaAboveMenuBar();
    // When shown, the visible desktop ends where the panel starts.
    if (shown) pSipInfo->rcVisibleDesktop.bottom = pSipInfo->rcSipRect.top;
    pSipInfo->dwImDataSize = 0;
    return TRUE;
}

BOOL WINAPI SipShowIM(DWORD dwFlag) {
    if (dwFlag != SIPF_ON && dwFlag != SIPF_OFF) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // False from showInputPanel means there is no panel window.
    if (!showInputPanel(dwFlag == SIPF_ON)) {
        setLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
