// AfxWinMain: the application object's life from the program's entry to its end.
#include <afxwin.h>

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPTSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (!app) {
        OutputDebugStringW(u"AfxWinMain: the program defines no application object\r\n");
        return -1;
    }
    app->SetUpForEntry(hInstance, lpCmdLine, nCmdShow);
    if (!app->InitApplication() || !app->InitInstance()) {
        // InitInstance said the program is done: close what it left open.
        if (CWnd* main = app->m_pMainWnd; main && ::IsWindow(main->m_hWnd)) main->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
