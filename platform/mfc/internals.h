// The framework's procedures: the window procedure of subclassed windows and
// the dialog procedure of CDialog::DoModal. Both route a window's messages
// through its object's message map.
#pragma once

#include <afxwin.h>

// Reaches the members of CWnd that only the framework's procedures use.
struct AfxWndInternals {
    static void setDialogProcedure(CWnd& wnd) { wnd.m_bDialogProcedure = true; }
    static void postNcDestroy(CWnd& wnd) { wnd.PostNcDestroy(); }
};

namespace platform::mfc {

LRESULT CALLBACK frameworkWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK frameworkDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// After the window's last message: the object lets go of it, and stops being
// the application's main window.
void windowGone(CWnd& wnd);

}  // namespace platform::mfc
