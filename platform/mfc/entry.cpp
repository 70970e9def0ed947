// The program's entry. A program linked with the framework defines no WinMain
// of its own: this one runs the application object that the program defines.
// (The framework's library asks the linker for this file by the entry's name.)
#include <afxwin.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
