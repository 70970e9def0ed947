// DllMain of a library linked with the framework: the library's application
// object is set up and started when a process loads the library, and ended
// when it frees it.
#include <afxwin.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID /*pReserved*/) {
    CWinApp* app = AfxGetApp();
    if (!app) return TRUE;  // a library without an application object
    if (dwReason == DLL_PROCESS_ATTACH) {
        app->SetUpForEntry(hInstance, nullptr, 0);
        // FALSE from InitInstance fails the load, after the object has ended.
        if (!app->InitInstance()) {
            app->ExitInstance();
            return FALSE;
        }
    } else if (dwReason == DLL_PROCESS_DETACH) {
        app->ExitInstance();
    }
    return TRUE;
}
