// CreateWindowExW: class, parent or owner, place, the creation messages, and
// the first show for WS_VISIBLE.
#include <algorithm>

#include "message_queue.h"
#include "messaging.h"
#include "paint.h"
#include "platform/kernel/current.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/process.h"
#include "platform/kernel/thread.h"
#include "screen.h"
#include "window.h"
#include "window_class.h"
#include "window_destroy.h"
#include "window_pos.h"

namespace platform::window {
namespace {

using kernel::setLastError;

// The final position and size of a new window, after CW_USEDEFAULT has been resolved.
struct Placement {
    int x, y, cx, cy;
};

// CW_USEDEFAULT: a top-level window takes the work area (from its given
// corner, when only the size is left to the system); a child takes 0.
Placement resolvePlacement(int x, int y, int cx, int cy, bool topLevel) {
    RECT area = workArea();
    // When x is CW_USEDEFAULT, y is ignored and replaced too.
    if (x == CW_USEDEFAULT) {
        x = topLevel ? area.left : 0;
        y = topLevel ? area.top : 0;
    } else if (y == CW_USEDEFAULT) {
        y = topLevel ? area.top : 0;
    }
    if (cx == CW_USEDEFAULT) {
        // The default size runs from the chosen corner to the work area's far edge. With a work
        // area of {0,0,800,600} and a window at (100,50), the result is 700 by 550. A corner past
        // the edge gives 0, not a negative size.
        cx = topLevel ? std::max<int>(0, area.right - x) : 0;
        cy = topLevel ? std::max<int>(0, area.bottom - y) : 0;
    } else if (cy == CW_USEDEFAULT) {
        cy = topLevel ? std::max<int>(0, area.bottom - y) : 0;
    }
    // Explicit negative sizes are clamped to 0 as well.
    return Placement{x, y, std::max(cx, 0), std::max(cy, 0)};
}

void insertIntoTree(Window& window) {
    auto shared = sharedFrom(window);
    if (window.parent) {
        // Children go behind their siblings: the first one made comes first.
        window.parent->children.push_back(shared);
        return;
    }
    auto& list = topLevelWindows();
    auto at = list.begin();
    // A topmost window goes to the front of the list. Any other window goes just before the first
    // non-topmost one, which is above all non-topmost windows but below every topmost one.
    if (!(window.exStyle & WS_EX_TOPMOST))
        at = std::find_if(list.begin(), list.end(), [](const WindowPtr& w) { return !(w->exStyle & WS_EX_TOPMOST); });
    list.insert(at, shared);
}

// Makes the window record and puts it into the tree (window lock held).
WindowPtr makeWindow(const std::shared_ptr<WindowClass>& cls, DWORD exStyle, LPCWSTR name, DWORD style,
                     const Placement& place, Window* parent, Window* owner, HMENU menu, HINSTANCE instance) {
    auto window = std::make_shared<Window>();
    window->windowClass = cls;
    // WS_VISIBLE is stripped so the window stays hidden through WM_NCCREATE and WM_CREATE.
    // CreateWindowExW shows it afterwards through showWindow.
    window->style = style & ~WS_VISIBLE;
    window->exStyle = exStyle;
    if (name) window->text = name;
    window->proc = cls->proc;
    window->instance = instance;
    // hMenu is the control id only for a child. A top-level window's id is 0.
    window->id = parent ? reinterpret_cast<UINT_PTR>(menu) : 0;
    // Extra bytes are held as cells, each serving one 4-byte index, rounded up. A cbWndExtra of 6
    // gives 2 cells.
    window->extra.assign(static_cast<size_t>((cls->windowExtra + 3) / 4), 0);
    window->parent = parent;
    window->owner = owner;
    window->rect = RECT{place.x, place.y, place.x + place.cx, place.y + place.cy};
    window->restoreRect = window->rect;
    auto& thread = kernel::currentThread();
    window->threadId = thread.id();
    window->processId = thread.process().id();
    window->queue = currentQueue();
    window->handle = static_cast<HWND>(kernel::handleTable().insert(window));
    // Returning before insertIntoTree leaves the tree and both counters unchanged, so nothing
    // needs undoing.
    if (!window->handle) return nullptr;
    insertIntoTree(*window);
    if (!parent) fitSurface(*window);
    // The class and thread counters are lowered again in unlinkWindow. This count is what blocks
    // UnregisterClassW while the window exists.
    ++cls->liveWindows;
    ++thread.windowCount;
    return window;
}

}  // namespace
}  // namespace platform::window

using namespace platform::window;
using platform::kernel::setLastError;

extern "C" HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X,
                                       int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                                       HINSTANCE hInstance, LPVOID lpParam) {
    // Runs once per process. It makes sure the process's windows, hotkeys and classes are dropped
    // when it exits.
    installProcessExitHook();
    CREATESTRUCTW create{};
    HWND hwnd = nullptr;
    {
        // The lock covers only lookup and record creation. It is released before any message is
        // sent, so the window procedure can call back into these functions.
        WindowLock lock(windowLock());
        auto cls = findClassForCreate(lpClassName, hInstance);
        if (!cls) return nullptr;

        Window* parent = nullptr;
        Window* owner = nullptr;
        if (hWndParent) {
            auto given = resolveWindow(hWndParent);
            if (!given) return nullptr;
            // An overlapped window given a parent becomes its child, as on this platform.
            if (!(dwStyle & WS_POPUP)) dwStyle |= WS_CHILD;
            if (dwStyle & WS_CHILD) {
                // Naming the desktop window as the parent makes the window top-level, and WS_CHILD
                // is cleared for it.
                parent = given.get() == &rootWindow() ? nullptr : given.get();
                if (!parent) dwStyle &= ~WS_CHILD;
            } else if (given.get() != &rootWindow()) {
                // A popup's owner is always a top-level window: a child named as the owner is
                // replaced by its top-level ancestor.
                owner = &topLevelOf(*given);
            }
        } else if (dwStyle & WS_CHILD) {
            setLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        // When both WS_CHILD and WS_POPUP remain, WS_CHILD wins.
        if ((dwStyle & WS_CHILD) && (dwStyle & WS_POPUP)) dwStyle &= ~WS_POPUP;

        Placement place = resolvePlacement(X, Y, nWidth, nHeight, parent == nullptr);
        auto window = makeWindow(cls, dwExStyle, lpWindowName, dwStyle, place, parent, owner, hMenu, hInstance);
        if (!window) {
            setLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        hwnd = window->handle;
        create.lpCreateParams = lpParam;
        create.hInstance = hInstance;
        create.hMenu = hMenu;
        create.hwndParent = hWndParent;
        create.x = place.x;
        create.y = place.y;
        create.cx = place.cx;
        create.cy = place.cy;
        // create carries the adjusted style, including WS_VISIBLE, and the parent handle exactly
        // as given, even when that was the desktop.
        create.style = static_cast<LONG>(dwStyle);
        create.lpszName = lpWindowName;
        create.lpszClass = lpClassName;
        create.dwExStyle = dwExStyle;
    }

    LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    // A refused WM_NCCREATE destroys the window without WM_DESTROY. A WM_CREATE that returns -1
    // gets the full destruction with WM_DESTROY.
    if (!callWindowProcedure(hwnd, WM_NCCREATE, 0, createParam)) {
        destroyWindowTree(hwnd, false);
        return nullptr;
    }
    if (callWindowProcedure(hwnd, WM_CREATE, 0, createParam) == -1) {
        destroyWindowTree(hwnd, true);
        return nullptr;
    }
    // Either procedure may have destroyed the window itself, so the handle is looked up again
    // before showing it. It is checked once more after showing.
    if (!findWindow(hwnd)) return nullptr;  // destroyed during creation
    // A child is shown with SW_SHOWNA, so creating a visible control does not activate anything.
    if (dwStyle & WS_VISIBLE) showWindow(hwnd, (dwStyle & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
    return findWindow(hwnd) ? hwnd : nullptr;
}
