// A window's text: GetWindowTextW, GetWindowTextLengthW, SetWindowTextW. The
// window's own thread answers through its window procedure; another thread
// reads the text as stored.
#include <algorithm>

#include "messaging.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/thread.h"
#include "window.h"

using namespace platform::window;
using platform::kernel::setLastError;

namespace {

bool ownThread(const Window& window) { return window.threadId == platform::kernel::currentThread().id(); }

}  // namespace

extern "C" {

int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
    bool own;
    {
        WindowLock lock(windowLock());
        auto window = resolveWindow(hWnd);
        if (!window) return 0;
        if (!lpString || nMaxCount <= 0) {
            setLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        own = ownThread(*window);
        if (!own) {
            // Another thread's window: its text as stored, without waiting for that thread.
            size_t count = std::min(window->text.size(), static_cast<size_t>(nMaxCount - 1));
            std::copy_n(window->text.begin(), count, lpString);
            lpString[count] = 0;
            return static_cast<int>(count);
        }
    }
    lpString[0] = 0;
    return static_cast<int>(
        callWindowProcedure(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int WINAPI GetWindowTextLengthW(HWND hWnd) {
    {
        WindowLock lock(windowLock());
        auto window = resolveWindow(hWnd);
        if (!window) return 0;
        if (!ownThread(*window)) return static_cast<int>(window->text.size());
    }
    return static_cast<int>(callWindowProcedure(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
    if (!findWindow(hWnd)) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return sendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) ? TRUE : FALSE;
}

}  // extern "C"
