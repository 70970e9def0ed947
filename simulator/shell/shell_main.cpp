// Shell.exe: the device shell. Started at boot, it makes the desktop, the
// taskbar with the Start menu and the input panel, then serves them until the
// device goes down.
#include "shell_windows.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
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
