// The desktop window: the shell's, once it has named one, else the root.
#include "desktop.h"

#include "window.h"

namespace platform::window {

namespace {

HWND& shellDesktop() {
    static HWND hwnd = nullptr;
    return hwnd;
}

}  // namespace

void setShellDesktopWindow(HWND hwnd) {
    WindowLock lock(windowLock());
    shellDesktop() = hwnd;
}

HWND desktopWindow() {
    WindowLock lock(windowLock());
    if (shellDesktop() && findWindow(shellDesktop())) return shellDesktop();
    return rootWindow().handle;
}

}  // namespace platform::window

using namespace platform::window;

extern "C" {

HWND WINAPI GetDesktopWindow(void) { return desktopWindow(); }

}  // extern "C"
