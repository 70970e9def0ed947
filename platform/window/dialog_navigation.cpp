// IsDialogMessageW and the tab and group order of a dialog's controls: Tab
// and Shift+Tab move through the WS_TABSTOP controls, the arrow keys within
// a WS_GROUP group, Enter presses the default button (the focused push
// button, else DM_GETDEFID's, else IDOK) and Escape sends IDCANCEL.
#include <algorithm>
#include <string>
#include <vector>

#include "dialog.h"

using namespace platform::window;

namespace {

struct Control {
    HWND hwnd;
    DWORD style;
};

// The dialog's controls in tab order (the order they were made).
std::vector<Control> controlsOf(HWND dialog) {
    std::vector<Control> controls;
    WindowLock lock(windowLock());
    auto window = findWindow(dialog);
    if (!window) return controls;
    for (const auto& child : window->children)
        if (!child->destroyed) controls.push_back(Control{child->handle, child->style});
    return controls;
}

bool canTakeFocus(const Control& c) { return (c.style & WS_VISIBLE) && !(c.style & WS_DISABLED); }

// The position of a control among them, or npos.
size_t positionOf(const std::vector<Control>& controls, HWND hwnd) {
    auto at = std::find_if(controls.begin(), controls.end(), [&](const Control& c) { return c.hwnd == hwnd; });
    return at == controls.end() ? std::string::npos : static_cast<size_t>(at - controls.begin());
}

// Steps from a position (npos: from outside the ends) through the range in
// one direction, wrapping, and returns the first control that qualifies.
template <class Qualifies>
HWND step(const std::vector<Control>& controls, size_t from, bool previous, size_t first, size_t end,
          Qualifies qualifies) {
    const size_t count = end - first;
    if (count == 0) return nullptr;
    size_t at = from == std::string::npos ? (previous ? first : end - 1) : from;
    for (size_t i = 0; i < count; ++i) {
        at = previous ? (at == first ? end - 1 : at - 1) : (at + 1 == end ? first : at + 1);
        if (qualifies(controls[at])) return controls[at].hwnd;
    }
    return nullptr;
}

HWND pressDefault(HWND dialog, HWND focus) {
    WORD id = IDOK;
    if (focus && IsChild(dialog, focus) &&
        (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        id = static_cast<WORD>(GetDlgCtrlID(focus));
    } else if (LRESULT defId = SendMessageW(dialog, DM_GETDEFID, 0, 0); HIWORD(defId) == DC_HASDEFID) {
        id = LOWORD(defId);
    }
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) return nullptr;
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return button;
}

void pressCancel(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) return;
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

void moveFocus(HWND dialog, HWND target) {
    if (!target) return;
    SetFocus(target);
    if (auto state = dialogStateOf(dialog)) {
        WindowLock lock(windowLock());
        state->focus = target;
    }
}

}  // namespace

extern "C" {

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    if (!IsWindow(hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto controls = controlsOf(hDlg);
    const size_t from = hCtl ? positionOf(controls, hCtl) : std::string::npos;
    return step(controls, from, bPrevious != FALSE, 0, controls.size(),
                [](const Control& c) { return canTakeFocus(c) && (c.style & WS_TABSTOP); });
}

HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    if (!IsWindow(hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto controls = controlsOf(hDlg);
    size_t at = hCtl ? positionOf(controls, hCtl) : std::string::npos;
    if (at == std::string::npos) return step(controls, at, bPrevious != FALSE, 0, controls.size(), canTakeFocus);
    // The group: from the WS_GROUP control at or before it up to the next WS_GROUP control.
    size_t first = at;
    while (first > 0 && !(controls[first].style & WS_GROUP)) --first;
    size_t end = at + 1;
    while (end < controls.size() && !(controls[end].style & WS_GROUP)) ++end;
    HWND next = step(controls, at, bPrevious != FALSE, first, end, canTakeFocus);
    return next ? next : hCtl;
}

BOOL WINAPI IsDialogMessageW(HWND hDlg, LPMSG lpMsg) {
    if (!lpMsg || !hDlg || !IsWindow(hDlg)) return FALSE;
    if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;

    const LRESULT code =
        lpMsg->hwnd ? SendMessageW(lpMsg->hwnd, WM_GETDLGCODE, lpMsg->wParam, reinterpret_cast<LPARAM>(lpMsg)) : 0;
    if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))) {
        if (lpMsg->message == WM_KEYDOWN) {
            const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
            switch (lpMsg->wParam) {
                case VK_TAB:
                    if (code & DLGC_WANTTAB) break;
                    moveFocus(hDlg, GetNextDlgTabItem(hDlg, GetFocus(), shift));
                    return TRUE;
                case VK_LEFT:
                case VK_UP:
                case VK_RIGHT:
                case VK_DOWN:
                    if (code & DLGC_WANTARROWS) break;
                    moveFocus(hDlg,
                              GetNextDlgGroupItem(hDlg, GetFocus(),
                                                  lpMsg->wParam == VK_LEFT || lpMsg->wParam == VK_UP));
                    return TRUE;
                case VK_RETURN: pressDefault(hDlg, GetFocus()); return TRUE;
                case VK_ESCAPE: pressCancel(hDlg); return TRUE;
                default: break;
            }
        } else if (lpMsg->message == WM_CHAR && !(code & DLGC_WANTCHARS) &&
                   (lpMsg->wParam == VK_TAB || lpMsg->wParam == VK_RETURN || lpMsg->wParam == VK_ESCAPE)) {
            return TRUE;  // the key itself did the work
        }
    }
    TranslateMessage(lpMsg);
    DispatchMessageW(lpMsg);
    return TRUE;
}

}  // extern "C"
