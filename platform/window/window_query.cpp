// Questions about windows and their relations: IsWindow, GetWindow,
// GetParent, IsChild, FindWindowW, EnumWindows, the owning thread, rectangles
// and coordinates. Hit testing is in hit_test.cpp, the desktop in desktop.cpp,
// window text in window_text.cpp, dialog items in dialog_items.cpp.
#include <algorithm>

#include "platform/kernel/last_error.h"
#include "window.h"
#include "window_class.h"
#include "window_destroy.h"

using namespace platform::window;
using platform::kernel::setLastError;

namespace {

HWND handleOf(const Window* window) { return window ? window->handle : nullptr; }

// Window text is compared with the same function used for class names.
bool matchesText(const std::u16string& text, LPCWSTR wanted) { return sameClassName(text, wanted); }

bool matchesClass(const Window& window, LPCWSTR wanted) {
    // A pointer value with nothing above its low 16 bits is a class atom, so it is compared with
    // the atom instead of being read as a string.
    if ((reinterpret_cast<ULONG_PTR>(wanted) >> 16) == 0)
        return window.windowClass->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(wanted));
    return sameClassName(window.windowClass->name, wanted);
}

// The window, when the out-parameter is there to take the answer.
template <class T>
WindowPtr windowWithOut(HWND hwnd, T* out) {
    // Handle errors come from `resolveWindow`. A missing out-pointer is reported only for a valid
    // window, so a bad handle takes precedence.
    auto window = resolveWindow(hwnd);
    if (window && !out) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return window;
}

// A sign of 1 maps client to screen and -1 maps screen to client. For example, client origin
// (100,50) turns client point (10,10) into (110,60).
BOOL shiftByClientOrigin(HWND hwnd, LPPOINT point, int sign) {
    WindowLock lock(windowLock());
    auto window = windowWithOut(hwnd, point);
    if (!window) return FALSE;
    POINT origin = clientOriginOnScreen(*window);
    point->x += sign * origin.x;
    point->y += sign * origin.y;
    return TRUE;
}

}  // namespace

extern "C" {

BOOL WINAPI IsWindow(HWND hWnd) { return findWindow(hWnd) != nullptr; }

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
    WindowLock lock(windowLock());
    auto window = resolveWindow(hWnd);
    if (!window) return nullptr;
    // The root window reports the top-level windows as its children and has no siblings or parent
    // list.
    const bool root = window.get() == &rootWindow();
    if (uCmd == GW_CHILD) {
        const auto& children = root ? topLevelWindows() : window->children;
        // The front of a child list is the top of its Z-order.
        return children.empty() ? nullptr : children.front()->handle;
    }
    if (uCmd == GW_OWNER) return handleOf(window->owner);
    if (root) return nullptr;
    const auto& siblings = siblingListOf(*window);
    auto it = std::find(siblings.begin(), siblings.end(), window);
    // HWNDNEXT steps toward the bottom of the Z-order, and HWNDPREV toward the top.
    switch (uCmd) {
        case GW_HWNDFIRST: return siblings.front()->handle;
        case GW_HWNDLAST: return siblings.back()->handle;
        case GW_HWNDNEXT: return it + 1 < siblings.end() ? (*(it + 1))->handle : nullptr;
        case GW_HWNDPREV: return it > siblings.begin() ? (*(it - 1))->handle : nullptr;
        default: setLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND WINAPI GetParent(HWND hWnd) {
    WindowLock lock(windowLock());
    auto window = resolveWindow(hWnd);
    if (!window) return nullptr;
    // A child reports its parent, and a popup its owner. Other top-level windows report null.
    if (window->isChild()) return handleOf(window->parent);
    if (window->style & WS_POPUP) return handleOf(window->owner);
    return nullptr;
}

BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
    WindowLock lock(windowLock());
    // Uses `findWindow`, so bad handles set no last error. A window is not its own child.
    auto parent = findWindow(hWndParent);
    auto window = findWindow(hWnd);
    return parent && window && isAncestor(*parent, *window);
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    WindowLock lock(windowLock());
    auto window = resolveWindow(hWnd);
    if (!window) return 0;
    // The process id is written only when a pointer is given. A return of 0 means the handle was
    // invalid.
    if (lpdwProcessId) *lpdwProcessId = window->processId;
    return window->threadId;
}

HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
    WindowLock lock(windowLock());
    // Windows of ended threads are dropped first, so they are never returned.
    dropWindowsOfEndedThreads();
    // Only top-level windows are searched, front to back, and the first match wins. A null class
    // or name matches any window.
    for (auto& window : topLevelWindows()) {
        if (lpClassName && !matchesClass(*window, lpClassName)) continue;
        if (lpWindowName && !matchesText(window->text, lpWindowName)) continue;
        return window->handle;
    }
    return nullptr;
}

BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    if (!lpEnumFunc) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Handles are copied under the lock and the callback runs without it, so it may create or
    // destroy windows. Each handle is checked again before its call.
    std::vector<HWND> windows;
    {
        WindowLock lock(windowLock());
        dropWindowsOfEndedThreads();
        for (auto& window : topLevelWindows()) windows.push_back(window->handle);
    }
    for (HWND hwnd : windows) {
        if (!findWindow(hwnd)) continue;  // gone while the enumeration ran
        // A callback returning FALSE stops the enumeration and makes the result FALSE.
        if (!lpEnumFunc(hwnd, lParam)) return FALSE;
    }
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    WindowLock lock(windowLock());
    auto window = windowWithOut(hWnd, lpRect);
    if (!window) return FALSE;
    // For example, a 200x100 window with border 2 and caption 20 has client area (2,22,198,98),
    // which is returned as (0,0,196,76).
    RECT client = clientAreaInWindow(*window);
    *lpRect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    WindowLock lock(windowLock());
    auto window = windowWithOut(hWnd, lpRect);
    if (!window) return FALSE;
    *lpRect = windowRectOnScreen(*window);
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) { return shiftByClientOrigin(hWnd, lpPoint, 1); }

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) { return shiftByClientOrigin(hWnd, lpPoint, -1); }

int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
    WindowLock lock(windowLock());
    POINT from{0, 0};
    POINT to{0, 0};
    // A null handle stands for screen coordinates, with its origin at (0,0).
    if (hWndFrom) {
        auto window = resolveWindow(hWndFrom);
        if (!window) return 0;
        from = clientOriginOnScreen(*window);
    }
    if (hWndTo) {
        auto window = resolveWindow(hWndTo);
        if (!window) return 0;
        to = clientOriginOnScreen(*window);
    }
    // The offset added to every point. For example, from client origin (100,50) to (20,10) it is
    // (80,40).
    const LONG dx = from.x - to.x;
    const LONG dy = from.y - to.y;
    if (lpPoints)
        for (UINT i = 0; i < cPoints; ++i) {
            lpPoints[i].x += dx;
            lpPoints[i].y += dy;
        }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL, DWORD dwExStyle) {
    if (!lpRect) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Each side grows by the border and the top also by the caption. For example, (0,0,100,50)
    // with border 2 and caption 20 becomes (-2,-22,102,52).
    FrameMetrics frame = frameOf(dwStyle, dwExStyle);
    lpRect->left -= frame.border;
    lpRect->right += frame.border;
    lpRect->top -= frame.border + frame.caption;
    lpRect->bottom += frame.border;
    return TRUE;
}

}  // extern "C"
