#include "SwitchApp.h"

#include "SwitchDlg.h"

BEGIN_MESSAGE_MAP(CSwitchApp, CWinApp)
END_MESSAGE_MAP()

CSwitchApp::CSwitchApp()
{
}

// The one application object. The framework takes the application's name from
// the executable's file name, which is also the dialog's title.
CSwitchApp theApp;

BOOL CSwitchApp::InitInstance()
{
    // Only fixes where profile settings would go; the program keeps none.
    SetRegistryKey(_T("로컬 응용 프로그램 마법사에서 생성된 응용 프로그램"));

    // The mutex marks a running instance for as long as this process lives; it
    // is never released or closed on the first instance's path.
    HANDLE hMutex = CreateMutexW(NULL, TRUE, SWITCH_TITLE);
    if (GetLastError() == ERROR_ALREADY_EXISTS)
    {
        HWND hWnd = FindWindowW(NULL, SWITCH_TITLE);
        if (hWnd != NULL)
        {
            // Bit 0 set: bring the dialog's owned pop-ups (an open message
            // box) to the front with it.
            SetForegroundWindow((HWND)((ULONG_PTR)hWnd | 0x01));
        }
        else
        {
            CloseHandle(hMutex);
        }
        return FALSE;
    }

    CSwitchDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // The dialog object goes with this function; leave the framework no pointer to it.
    m_pMainWnd = NULL;
    return FALSE;
}
