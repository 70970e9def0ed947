// CDialog: modal dialogs from templates, whose messages reach the object
// through the framework's dialog procedure; dialog data exchange.
#include <afxwin.h>

#include "internals.h"
#include "thread_state.h"

using platform::mfc::MessageScope;
using platform::mfc::threadState;

namespace platform::mfc {

namespace {

bool isCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

// The object of a dialog's window: known already, or the one DoModal is
// making, which takes the window at its first message (it may get WM_SIZE
// and others before WM_INITDIALOG).
CWnd* dialogObject(HWND hWnd, UINT message, LPARAM lParam) {
    auto& state = threadState();
    if (CWnd* known = state.permanent(hWnd)) return known;
    CWnd* pWnd = state.creating;
    if (!pWnd && message == WM_INITDIALOG) pWnd = reinterpret_cast<CDialog*>(lParam);
    if (!pWnd || !pWnd->Attach(hWnd)) return nullptr;
    state.creating = nullptr;
    AfxWndInternals::setDialogProcedure(*pWnd);
    return pWnd;
}

}  // namespace

INT_PTR CALLBACK frameworkDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (threadState().takeDeclined(hWnd, message, wParam, lParam)) return FALSE;
    CWnd* pWnd = dialogObject(hWnd, message, lParam);
    if (!pWnd) return FALSE;

    LRESULT result = 0;
    BOOL handled;
    {
        MessageScope scope(pWnd, message, wParam, lParam);
        if (message == WM_INITDIALOG) return static_cast<CDialog*>(pWnd)->OnInitDialog();
        handled = pWnd->OnWndMsg(message, wParam, lParam, &result);
    }
    if (message == WM_NCDESTROY) {
        windowGone(*pWnd);
        return FALSE;
    }
    if (!handled) return FALSE;
    // These messages answer with the procedure's own result; the others
    // through the dialog's result word.
    if (isCtlColor(message)) return result;
    ::SetWindowLongPtrW(hWnd, DWL_MSGRESULT, result);
    return TRUE;
}

}  // namespace platform::mfc

// ---- CDialog ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    // Owned by the given parent, else by the application's main window when
    // that is another window.
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner) {
        CWnd* main = AfxGetMainWnd();
        if (main && main != this && ::IsWindow(main->m_hWnd)) owner = main->m_hWnd;
    }
    auto& state = threadState();
    CWnd* outer = state.creating;
    state.creating = this;
    INT_PTR result = ::DialogBoxParamW(AfxGetResourceHandle(), m_lpszTemplateName, owner,
                                       &platform::mfc::frameworkDialogProc, reinterpret_cast<LPARAM>(this));
    if (state.creating == this) state.creating = outer;  // the dialog never came to be
    // The window is gone once the dialog has ended.
    if (m_hWnd && !::IsWindow(m_hWnd)) Detach();
    return result;
}

void CDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// ---- dialog data exchange -------------------------------------------------------

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND hWnd = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
    if (!hWnd) Fail();
    return hWnd;
}

void CDataExchange::Fail() { m_bFailed = TRUE; }

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.m_hWnd) return;  // bound already
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (hWnd && !rControl.SubclassWindow(hWnd)) pDX->Fail();
}
