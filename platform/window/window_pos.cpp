// ShowWindow, SetWindowPos, MoveWindow, BringWindowToTop, EnableWindow and
// the size notifications they cause.
#include "window_pos.h"

#include <algorithm>

#include "focus.h"
#include "messaging.h"
#include "notifications.h"
#include "paint.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/thread.h"
#include "screen.h"
#include "screen_changes.h"

namespace platform::window {

namespace {

using kernel::setLastError;

bool ownThread(const Window& window) { return window.threadId == kernel::currentThread().id(); }

// Puts the window into its sibling list after insertAfter (window lock held).
// Returns whether the order changed.
bool restack(Window& window, HWND insertAfter) {
    // A reference into the tree, so the edits below reorder the real list. `before` is a copy of
    // the old order, used to tell whether anything changed.
    auto& siblings = siblingListOf(window);
    const auto before = siblings;
    // TOPMOST and NOTOPMOST set or clear the style before any move, so the placement that follows
    // already sees the new flag.
    if (insertAfter == HWND_TOPMOST) window.exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) window.exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
    // The three top-of-list values go through `raiseGroup`. Any other value places the window at
    // the bottom or after a named sibling.
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        raiseGroup(window);
    } else {
        auto self = sharedFrom(window);
        std::erase(siblings, self);
        if (insertAfter == HWND_BOTTOM) {
            siblings.push_back(self);
        } else {
            auto at = std::find_if(siblings.begin(), siblings.end(),
                                   [&](const WindowPtr& w) { return w->handle == insertAfter; });
            // `at + 1` puts the window right after the named sibling. For example, [A,B,C] with B
            // erased is [A,C], and insertAfter C gives [A,C,B]. A handle that names no sibling,
            // including the window itself (just erased), puts it at the front.
            siblings.insert(at == siblings.end() ? siblings.begin() : at + 1, self);
        }
        // Only the top-level list keeps topmost windows ahead of the others. `stable_partition`
        // keeps the order inside each group. For example, topmost T1 sent to the bottom of
        // [T1,N1,N2] gives [N1,N2,T1], which is partitioned back to [T1,N1,N2].
        if (!window.parent)
            std::stable_partition(siblings.begin(), siblings.end(),
                                  [](const WindowPtr& w) { return (w->exStyle & WS_EX_TOPMOST) != 0; });
    }
    // Compares the pointer sequences, so a request that leaves the order as it was reports no
    // restack and causes no repaint.
    return before != siblings;
}

// Applies a placement (window lock held) and gathers the messages it causes.
void applyPlacement(Window& window, const WINDOWPOS& pos, NotificationBatch& batch) {
    // Captured before any change, so the old screen area can still be repainted afterwards and the
    // shown or hidden transitions can be detected.
    const RECT oldRect = window.rect;
    const RECT oldOnScreen = windowRectOnScreen(window);
    // `wasShowing` also needs every ancestor visible and drives repainting. `wasVisible` is only
    // the window's own WS_VISIBLE bit and drives the shown and hidden edges.
    const bool wasShowing = isShowing(window);
    const bool wasVisible = window.visibleStyle();
    const UINT flags = pos.flags;

    RECT rect = oldRect;
    // A move keeps the size. For example, rect (10,10,110,60) moved to (50,20) becomes
    // (50,20,150,70).
    if (!(flags & SWP_NOMOVE)) {
        rect.right = pos.x + (rect.right - rect.left);
        rect.bottom = pos.y + (rect.bottom - rect.top);
        rect.left = pos.x;
        rect.top = pos.y;
    }
    // The size is applied after the move, so it builds on the new left and top. A negative width
    // or height is clamped to zero.
    if (!(flags & SWP_NOSIZE)) {
        rect.right = rect.left + std::max(pos.cx, 0);
        rect.bottom = rect.top + std::max(pos.cy, 0);
    }
    // Both tests compare against the old rectangle, so a request that restates the current
    // placement counts as neither moved nor sized.
    const bool moved = rect.left != oldRect.left || rect.top != oldRect.top;
    const bool sized = (rect.right - rect.left) != (oldRect.right - oldRect.left) ||
        (rect.bottom - rect.top) != (oldRect.bottom - oldRect.top);
    window.rect = rect;
    if (flags & SWP_SHOWWINDOW) window.style |= WS_VISIBLE;
    // With both SWP_SHOWWINDOW and SWP_HIDEWINDOW set, the hide wins because it is applied second.
    if (flags & SWP_HIDEWINDOW) window.style &= ~static_cast<DWORD>(WS_VISIBLE);
    const bool becameVisible = !wasVisible && window.visibleStyle();
    const bool becameHidden = wasVisible && !window.visibleStyle();
    const bool restacked = !(flags & SWP_NOZORDER) && restack(window, pos.hwndInsertAfter);
    // True only the first time the window ever becomes visible. It forces a WM_WINDOWPOSCHANGED
    // below even when nothing moved.
    const bool firstShow = becameVisible && !window.shownOnce;
    if (firstShow) window.shownOnce = true;
    // Only a top-level window has its surface resized here.
    if (sized && !window.parent) fitSurface(window);

    const bool showing = isShowing(window);
    // A child that was showing leaves its old area uncovered in the parent. `oldRect` is already
    // in the parent's client coordinates, so it is invalidated as is.
    if (window.parent && wasShowing && (moved || sized || becameHidden || restacked))
        invalidateParentArea(window, oldRect);
    // The window repaints itself when it appears, resizes or changes frame. As a child, it also
    // repaints when it moves or restacks.
    if (showing && (!wasShowing || sized || (window.parent && (moved || restacked)) || (flags & SWP_FRAMECHANGED)))
        invalidateSubtree(window);
    // A window that stops showing drops any invalid area it still had pending.
    if (!showing && wasShowing) validateSubtree(window);
    retargetDcs(window);
    // The old on-screen rectangle is recorded when the window was showing, and the new area when
    // it is showing, so both the uncovered and the newly covered parts are noted.
    if ((wasShowing || showing) &&
        (moved || sized || restacked || becameVisible || becameHidden || (flags & SWP_FRAMECHANGED))) {
        if (wasShowing) noteScreenChange(oldOnScreen);
        if (showing) noteWindowArea(window);
    }

    // WM_WINDOWPOSCHANGED is queued only when something changed. The first show always sends it.
    if (moved || sized || restacked || becameVisible || becameHidden || firstShow || (flags & SWP_FRAMECHANGED)) {
        WINDOWPOS changed = pos;
        changed.x = rect.left;
        changed.y = rect.top;
        changed.cx = rect.right - rect.left;
        changed.cy = rect.bottom - rect.top;
        // NOMOVE and NOSIZE are recomputed from what actually changed. For example, a new x with
        // the same size reports SWP_NOSIZE. On the first show both are cleared, so the window
        // hears its full placement.
        changed.flags = flags & ~static_cast<UINT>(SWP_NOMOVE | SWP_NOSIZE);
        if (!moved && !firstShow) changed.flags |= SWP_NOMOVE;
        if (!sized && !firstShow) changed.flags |= SWP_NOSIZE;
        batch.add(window.handle, WM_WINDOWPOSCHANGED, 0, 0, changed);
    }

    // Children only hand the focus back. Activation below applies to top-level windows only, so
    // the function returns here.
    if (window.parent) {
        // A hidden child gives the focus back to its parent.
        if (becameHidden && window.queue) {
            // The focus is looked up by handle, so a focus window that no longer exists is
            // ignored.
            auto focus = window.queue->focus ? findWindow(window.queue->focus) : nullptr;
            if (focus && (focus.get() == &window || isAncestor(window, *focus)))
                setFocusWindow(*window.queue, window.parent, batch);
        }
        return;
    }
    // A top-level window that hides passes activation on. One that is showing activates unless
    // SWP_NOACTIVATE is set or `canActivate` refuses. Every path adds to the batch rather than
    // sending, since the lock is held.
    if (becameHidden) {
        activateNextAfter(window, batch);
    } else if (showing && !(flags & SWP_NOACTIVATE) && canActivate(window)) {
        makeForeground(window, false, WA_ACTIVE, batch);
    }
}

}  // namespace

// The frame is pushed outside the available area. For example, a work area of (0,0,800,600) with
// border 2 gives (-2,-2,802,602). A child maximizes within its parent's client area, measured from
// that area's origin.
RECT maximizedRect(const Window& window) {
    FrameMetrics frame = frameOf(window.style, window.exStyle);
    RECT area = workArea();
    if (window.parent) {
        RECT client = clientAreaInWindow(*window.parent);
        area = RECT{0, 0, client.right - client.left, client.bottom - client.top};
    }
    return RECT{area.left - frame.border, area.top - frame.border, area.right + frame.border,
                area.bottom + frame.border};
}

BOOL setWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // `pos` lives outside the locks so the window procedure can edit it during
    // WM_WINDOWPOSCHANGING.
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    bool own;
    {
        // The first locked section only validates the handle and fills in the current position and
        // size for NOMOVE and NOSIZE, so WM_WINDOWPOSCHANGING sees a complete placement.
        WindowLock lock(windowLock());
        auto window = resolvePlaceableWindow(hwnd);
        if (!window) return FALSE;
        own = ownThread(*window);
        if (flags & SWP_NOMOVE) {
            pos.x = window->rect.left;
            pos.y = window->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            pos.cx = window->width();
            pos.cy = window->height();
        }
    }
    // Only a window of the calling thread can answer in time to change the placement.
    if (own && !(flags & SWP_NOSENDCHANGING))
        callWindowProcedure(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // The handle is restored in case the window procedure changed it. Its other edits to `pos` are
    // kept.
    pos.hwnd = hwnd;
    NotificationBatch batch;
    {
        WindowLock lock(windowLock());
        // The window is looked up again after the callback, because the procedure may have
        // destroyed it.
        auto window = findWindow(hwnd);
        if (!window) {
            setLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        applyPlacement(*window, pos, batch);
    }
    // Messages gathered under the lock are delivered only after it is released, so window
    // procedures run without holding it.
    batch.deliver();
    return TRUE;
}

BOOL showWindow(HWND hwnd, int command) {
    bool wasVisible;
    bool maximized;
    RECT target{};
    {
        WindowLock lock(windowLock());
        auto window = resolvePlaceableWindow(hwnd);
        if (!window) return FALSE;
        wasVisible = window->visibleStyle();
        maximized = window->maximized;
        // Under the lock only the maximized state and the target rectangle are decided. The
        // messages and the placement happen after release.
        switch (command) {
            case SW_HIDE:
            case SW_MINIMIZE:
            case SW_SHOW:
            case SW_SHOWNA:
            case SW_SHOWNOACTIVATE: break;
            case SW_SHOWNORMAL:
            case SW_RESTORE:
                // `restoreRect` is the target, but it is applied only when the window was
                // maximized (see `placed` below).
                target = window->restoreRect;
                window->maximized = false;
                break;
            case SW_MAXIMIZE:
                // `restoreRect` is saved only on the first maximize, so a second SW_MAXIMIZE keeps
                // the earlier rectangle.
                if (!window->maximized) window->restoreRect = window->rect;
                window->maximized = true;
                target = maximizedRect(*window);
                break;
            default: setLastError(ERROR_INVALID_PARAMETER); return FALSE;
        }
    }
    const bool hide = command == SW_HIDE || command == SW_MINIMIZE;
    if (hide) {
        // Hiding a window that is already hidden sends nothing and returns FALSE.
        if (!wasVisible) return FALSE;
        notifyWindow(hwnd, WM_SHOWWINDOW, FALSE, 0);
        setWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    // WM_SHOWWINDOW goes out before the placement, and only when the window was hidden.
    if (!wasVisible) notifyWindow(hwnd, WM_SHOWWINDOW, TRUE, 0);
    UINT flags = SWP_SHOWWINDOW | SWP_NOZORDER;
    if (command == SW_SHOWNA || command == SW_SHOWNOACTIVATE) flags |= SWP_NOACTIVATE;
    // SW_MAXIMIZE always applies the target. SHOWNORMAL and RESTORE apply `restoreRect` only if
    // the window was maximized. For example, SW_RESTORE on a normal window just shows it in place.
    const bool placed = command == SW_MAXIMIZE || ((command == SW_SHOWNORMAL || command == SW_RESTORE) && maximized);
    if (!placed) flags |= SWP_NOMOVE | SWP_NOSIZE;
    setWindowPos(hwnd, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top, flags);
    // Returns the previous visibility, so showing a hidden window returns FALSE.
    return wasVisible;
}

}  // namespace platform::window

using namespace platform::window;
using platform::kernel::setLastError;

extern "C" {

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) { return showWindow(hWnd, nCmdShow); }

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
    return setWindowPos(hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags);
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (!bRepaint) flags |= SWP_NOREDRAW;
    return setWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight, flags);
}

// Without SWP_NOACTIVATE, `applyPlacement` may also activate a top-level window that is showing.
BOOL WINAPI BringWindowToTop(HWND hWnd) { return setWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    NotificationBatch batch;
    // Reports whether the window was disabled before the call, not its new state.
    BOOL wasDisabled;
    {
        WindowLock lock(windowLock());
        auto window = resolveWindow(hWnd);
        if (!window) return FALSE;
        wasDisabled = !window->enabledStyle();
        // Only a real change updates the style and queues WM_ENABLE, so repeated calls send
        // nothing.
        if (bEnable && wasDisabled) {
            window->style &= ~static_cast<DWORD>(WS_DISABLED);
            batch.add(hWnd, WM_ENABLE, TRUE, 0);
        } else if (!bEnable && !wasDisabled) {
            window->style |= WS_DISABLED;
            // A disabled window keeps neither the focus nor the capture.
            for (auto& queue : allQueues()) {
                // Matches the window itself or any descendant. A null or stale handle never
                // matches.
                auto inside = [&](HWND hwnd) {
                    auto w = hwnd ? findWindow(hwnd) : nullptr;
                    return w && (w == window || isAncestor(*window, *w));
                };
                if (inside(queue->focus)) setFocusWindow(*queue, nullptr, batch);
                // The capture is cleared directly, without a message.
                if (inside(queue->capture)) queue->capture = nullptr;
            }
            batch.add(hWnd, WM_ENABLE, FALSE, 0);
        }
    }
    batch.deliver();
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    WindowLock lock(windowLock());
    auto window = resolveWindow(hWnd);
    return window && window->enabledStyle();
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
    WindowLock lock(windowLock());
    auto window = resolveWindow(hWnd);
    // Visible means the window and all its ancestors have WS_VISIBLE.
    return window && isShowing(*window);
}

}  // extern "C"
