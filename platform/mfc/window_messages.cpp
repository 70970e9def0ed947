// How a window's messages reach its object: subclassing, the framework's
// window procedure, the message map, the default handling, and reflection of
// WM_DRAWITEM to the control it is about.
#include <afxwin.h>

#include "internals.h"
#include "thread_state.h"

using platform::mfc::MessageScope;
using platform::mfc::threadState;

namespace platform::mfc {

// Windows with no attached object go to the platform's default procedure. For the others, the
// message is current for Default while WindowProc runs. The scope closes before windowGone, so the
// handled-message entry pointing at the object is gone first.
LRESULT CALLBACK frameworkWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd) return ::DefWindowProcW(hWnd, message, wParam, lParam);
    LRESULT result;
    {
        MessageScope scope(pWnd, message, wParam, lParam);
        result = pWnd->WindowProc(message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) windowGone(*pWnd);
    return result;
}

// The order matters: the main-window pointer is cleared and the handle leaves the map before
// PostNcDestroy. PostNcDestroy is the last step, so nothing here touches the object after it
// returns.
void windowGone(CWnd& wnd) {
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == &wnd) app->m_pMainWnd = nullptr;
    wnd.Detach();
    AfxWndInternals::postNcDestroy(wnd);
}

}  // namespace platform::mfc

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // Attach comes first so that messages arriving after the swap find this object.
    // PreSubclassWindow runs with the handle attached and the old procedure still in place.
    if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&platform::mfc::frameworkWindowProc)));
    // A null previous procedure is treated as failure, and the object is detached again.
    if (!previous) {
        Detach();
        return FALSE;
    }
    m_pfnSuper = previous;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (!pParent) return FALSE;
    // GetDlgItem gives null for an unknown id, which the IsWindow check in SubclassWindow rejects.
    return SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)));
}

// The old procedure is restored only while the window still exists. Either way the object is
// detached.
HWND CWnd::UnsubclassWindow() {
    if (m_pfnSuper && ::IsWindow(m_hWnd))
        ::SetWindowLongPtrW(m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // Messages with no map entry and no reflected handling go to DefWindowProc. For example, an
    // unmapped WM_SIZE reaches a subclassed control's previous procedure.
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

// The map is searched first. Only without an entry is WM_DRAWITEM passed to the control named in
// the draw structure, if that control has a permanent object. pResult is written only when the
// message is handled.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    BOOL handled = FALSE;
    if (const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, wParam)) {
        result = entry->pfnHandler(this, message, wParam, lParam);
        handled = TRUE;
    } else if (message == WM_DRAWITEM && lParam) {
        // The control draws itself, if it has an object that knows how.
        HWND control = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem;
        if (CWnd* child = FromHandlePermanent(control))
            handled = child->OnChildNotify(message, wParam, lParam, &result);
    }
    if (handled && pResult) *pResult = result;
    return handled;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Subclassed windows pass the message to the procedure they had before.
    if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    if (m_bDialogProcedure) {
        // The dialog manager asks the dialog procedure first; it must say no
        // to this very message so that the manager does its own handling.
        const platform::mfc::HandledMessage declined{this, message, wParam, lParam};
        auto& state = threadState();
        const auto* outer = state.declinedMessage();
        // The outer record is saved and restored, so a message sent while DefDlgProcW runs keeps
        // its own record.
        state.setDeclinedMessage(&declined);
        LRESULT result = ::DefDlgProcW(m_hWnd, message, wParam, lParam);
        state.setDeclinedMessage(outer);
        return result;
    }
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    const platform::mfc::HandledMessage* current = threadState().current();
    // Returns 0 when no message is current or the current one belongs to another window.
    if (!current || current->window != this) return 0;
    return DefWindowProc(current->message, current->wParam, current->lParam);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

void CWnd::DoDataExchange(CDataExchange*) {}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

// Returns FALSE only when DoDataExchange marked the exchange as failed.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange exchange(this, bSaveAndValidate);
    DoDataExchange(&exchange);
    return !exchange.m_bFailed;
}

void CWnd::OnSize(UINT, int, int) { Default(); }

// The brush handle comes back as the default handling's result.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }

void CWnd::OnDestroy() { Default(); }

void CWnd::OnPaint() { Default(); }
