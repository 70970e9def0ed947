// Shell.exe: the device shell. Started at boot, it makes the desktop, the
// taskbar with the Start menu and the input panel, then serves them until the
// device goes down.
#include "shell_windows.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    // One shell owns the desktop; a second one leaves at once. The mutex is
    // held until this shell ends.
    HANDLE instanceMutex = CreateMutexW(nullptr, FALSE, u"Shell.exe instance");
    if (!instanceMutex) return 1;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        OutputDebugStringW(u"Shell: another shell runs already\r\n");
        CloseHandle(instanceMutex);
        return ERROR_ALREADY_EXISTS;
    }
    if (!shell::createDesktop(instance)) return 1;
    HWND startMenu = shell::createStartMenu(instance);
    if (!startMenu || !shell::createTaskbar(instance, startMenu) || !shell::createInputPanel(instance)) return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
