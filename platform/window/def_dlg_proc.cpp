// DefDlgProcW: the "Dialog" class's window procedure. It hands each message
// to the dialog procedure first; a procedure that handles a message returns
// TRUE and leaves its result in DWL_MSGRESULT, except for the messages whose
// result is the procedure's return value itself (WM_CTLCOLOR*, WM_INITDIALOG
// and the owner-drawn list questions). What the procedure leaves, the dialog
// does by default: its background from WM_CTLCOLORDLG, WM_CLOSE as IDCANCEL,
// the focus kept on its controls across activation, its default button and
// its font.
#include "dialog.h"
#include "messaging.h"

using namespace platform::window;

namespace {

bool returnsProcedureValue(UINT message) {
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG ||
        message == WM_COMPAREITEM || message == WM_VKEYTOITEM || message == WM_CHARTOITEM;
}

// DWL_MSGRESULT, when the window has the dialog's words.
LONG_PTR* messageResultCell(Window& window) {
    if (window.windowClass->windowExtra < DLGWINDOWEXTRA) return nullptr;
    return &window.extra[DWL_MSGRESULT / 4];
}

void setMessageResult(HWND hwnd, LONG_PTR value) {
    WindowLock lock(windowLock());
    if (auto window = findWindow(hwnd))
        if (LONG_PTR* cell = messageResultCell(*window)) *cell = value;
}

LONG_PTR messageResult(HWND hwnd) {
    WindowLock lock(windowLock());
    auto window = findWindow(hwnd);
    LONG_PTR* cell = window ? messageResultCell(*window) : nullptr;
    return cell ? *cell : 0;
}

bool isControlOf(HWND dialog, HWND control) { return control && control != dialog && IsChild(dialog, control); }

// Where the focus goes when the dialog is activated: the control it had,
// else the first tab stop.
void restoreFocus(HWND dialog, DialogState& state) {
    HWND target = isControlOf(dialog, state.focus) ? state.focus : GetNextDlgTabItem(dialog, nullptr, FALSE);
    SetFocus(target ? target : dialog);
}

LRESULT eraseBackground(HWND dialog, HDC dc) {
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
    if (!brush || GetObjectType(brush) != OBJ_BRUSH)
        return DefWindowProcW(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(dialog, &client);
    FillRect(dc, &client, brush);
    return 1;
}

void setDefaultId(HWND dialog, DialogState& state, WORD id) {
    // The old default button turns into a plain push button, the new one into the default.
    if (HWND old = state.defaultId ? GetDlgItem(dialog, state.defaultId) : nullptr)
        if (SendMessageW(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    state.defaultId = id;
    if (HWND now = GetDlgItem(dialog, id))
        if (SendMessageW(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)
            SendMessageW(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

LRESULT defaultHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto state = dialogStateOf(dialog);
    if (!state) return DefWindowProcW(dialog, message, wParam, lParam);
    switch (message) {
        case WM_ERASEBKGND: return eraseBackground(dialog, reinterpret_cast<HDC>(wParam));
        case WM_CLOSE: {
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            if (cancel && !IsWindowEnabled(cancel)) return 0;
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return 0;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                restoreFocus(dialog, *state);
            } else if (HWND focus = GetFocus(); isControlOf(dialog, focus)) {
                WindowLock lock(windowLock());
                state->focus = focus;
            }
            return 0;
        case WM_SETFOCUS: restoreFocus(dialog, *state); return 0;
        case DM_GETDEFID: {
            WindowLock lock(windowLock());
            return state->defaultId ? MAKELRESULT(state->defaultId, DC_HASDEFID) : 0;
        }
        case DM_SETDEFID: setDefaultId(dialog, *state, static_cast<WORD>(wParam)); return TRUE;
        case WM_GETFONT: {
            WindowLock lock(windowLock());
            return reinterpret_cast<LRESULT>(state->font);
        }
        case WM_SETFONT: {
            // The template's font stays the dialog's (and is deleted with it).
            WindowLock lock(windowLock());
            if (!state->ownsFont) state->font = reinterpret_cast<HFONT>(wParam);
            return 0;
        }
        case WM_NCDESTROY: {
            HFONT owned = nullptr;
            {
                WindowLock lock(windowLock());
                if (state->ownsFont) owned = state->font;
                state->ownsFont = false;
            }
            if (owned) DeleteObject(owned);
            return DefWindowProcW(dialog, message, wParam, lParam);
        }
        default: return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

}  // namespace

extern "C" LRESULT WINAPI DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (DLGPROC proc = dialogProcedureOf(hDlg)) {
        const LONG_PTR saved = messageResult(hDlg);
        setMessageResult(hDlg, 0);
        const INT_PTR handled = proc(hDlg, Msg, wParam, lParam);
        if (handled) {
            if (returnsProcedureValue(Msg)) return handled;
            const LONG_PTR result = messageResult(hDlg);
            setMessageResult(hDlg, saved);
            return result;
        }
        setMessageResult(hDlg, saved);
        if (!IsWindow(hDlg)) return 0;
    }
    return defaultHandling(hDlg, Msg, wParam, lParam);
}
