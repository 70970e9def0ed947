// The start-up code every device library carries: the entry point its image
// names, which the loader calls with DLL_PROCESS_ATTACH after the library's
// globals are built and with DLL_PROCESS_DETACH before they are destroyed.
// It hands both on to the library's DllMain, when the library has one.
#include <windows.h>

// Hidden and weak: a library without a DllMain gets null here, never another
// module's.
extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID pReserved)
    __attribute__((weak, visibility("hidden")));

extern "C" BOOL WINAPI _DllMainCRTStartup(HINSTANCE hInstance, DWORD dwReason, LPVOID pReserved) {
    return DllMain ? DllMain(hInstance, dwReason, pReserved) : TRUE;
}
