// Activation, focus, foreground and the Z order of owner groups; SetFocus,
// SetActiveWindow, SetForegroundWindow and their queries.
#include "focus.h"

#include <algorithm>

#include "paint.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/thread.h"
#include "screen_changes.h"

namespace platform::window {

namespace {

// A weak pointer, so being the foreground thread does not keep a queue alive. The slot is
// allocated once and never freed.
std::weak_ptr<ThreadQueue>& foregroundSlot() {
    static auto* slot = new std::weak_ptr<ThreadQueue>;
    return *slot;
}

// Null for a null or unknown handle; otherwise a pointer that does not own the window.
Window* live(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto window = findWindow(hwnd);
    return window ? window.get() : nullptr;
}

// Walks the whole owner chain, so a pop-up owned by an owned pop-up counts too. A window is never
// owned by itself.
bool isOwnedBy(const Window& window, const Window& owner) {
    for (const Window* w = window.owner; w; w = w->owner)
        if (w == &owner) return true;
    return false;
}

// An unowned window is its own root.
Window& rootOwnerOf(Window& window) {
    Window* w = &window;
    while (w->owner) w = w->owner;
    return *w;
}

// Marks the frame for repainting after a change between active and inactive. Destroyed windows are
// skipped.
void frameChanged(Window* window) {
    if (!window || window->destroyed) return;
    window->frameDirty = true;
    updatePaintPending(*window);
}

}  // namespace

bool canActivate(const Window& window) {
    return !window.isChild() && !window.destroying && !window.destroyed && isShowing(window) && window.enabledStyle() &&
        !(window.exStyle & WS_EX_NOACTIVATE) && window.queue;
}

// A child is only moved to the front of its parent's children. Top-level windows are sorted into
// four buckets, and each bucket keeps its old relative order.
void raiseGroup(Window& window) {
    if (window.parent) {
        auto& siblings = window.parent->children;
        auto shared = sharedFrom(window);
        std::erase(siblings, shared);
        siblings.insert(siblings.begin(), shared);
        return;
    }
    auto& list = topLevelWindows();
    Window& root = rootOwnerOf(window);
    std::vector<WindowPtr> ownedByWindow, theWindow, rest, others;
    for (auto& w : list) {
        if (w.get() == &window) theWindow.push_back(w);
        else if (isOwnedBy(*w, window)) ownedByWindow.push_back(w);
        else if (w.get() == &root || isOwnedBy(*w, root)) rest.push_back(w);
        else others.push_back(w);
    }
    // Example: with [A, B owned by A, C], raising B gives theWindow [B], rest [A] and others [C],
    // so the order is [B, A, C]. Raising A gives ownedByWindow [B] and theWindow [A], which is the
    // same order.
    std::vector<WindowPtr> reordered;
    reordered.insert(reordered.end(), ownedByWindow.begin(), ownedByWindow.end());
    reordered.insert(reordered.end(), theWindow.begin(), theWindow.end());
    reordered.insert(reordered.end(), rest.begin(), rest.end());
    reordered.insert(reordered.end(), others.begin(), others.end());
    // Topmost windows move ahead of the rest without reordering either band. In the example, a
    // topmost C gives [C, B, A].
    std::stable_partition(reordered.begin(), reordered.end(),
                          [](const WindowPtr& w) { return (w->exStyle & WS_EX_TOPMOST) != 0; });
    // The screen changes where a window that shows took another place in the order.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] != reordered[i] && isShowing(*reordered[i])) noteWindowArea(*reordered[i]);
    // Every window lands in exactly one bucket, so the two lists have the same length. The
    // comparison above needs the old order, so the list is replaced only after it.
    list = std::move(reordered);
}

Window* foregroundWindow() {
    auto queue = foregroundQueue();
    return queue ? live(queue->active) : nullptr;
}

// A queue whose thread has ended is dropped here, the first time it is asked for after the end.
std::shared_ptr<ThreadQueue> foregroundQueue() {
    auto queue = foregroundSlot().lock();
    if (queue && queueEnded(*queue)) {
        foregroundSlot().reset();
        return nullptr;
    }
    return queue;
}

void clearForeground() { foregroundSlot().reset(); }

// Setting the window that already has the focus sends nothing. WM_KILLFOCUS is added before
// WM_SETFOCUS, and each carries the other window's handle.
void setFocusWindow(ThreadQueue& queue, Window* window, NotificationBatch& batch) {
    Window* old = live(queue.focus);
    if (old == window) return;
    queue.focus = window ? window->handle : nullptr;
    if (old) batch.add(old->handle, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window ? window->handle : nullptr), 0);
    if (window) batch.add(window->handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(old ? old->handle : nullptr), 0);
}

void activateWindow(ThreadQueue& queue, Window* window, WORD how, bool foreground, NotificationBatch& batch) {
    Window* old = live(queue.active);
    // The group is raised even when the window is already active, so SetForegroundWindow on the
    // active window still brings it to the top.
    if (window && foreground) {
        foregroundSlot() = window->queue;
        raiseGroup(*window);
    }
    if (old == window) return;
    queue.active = window ? window->handle : nullptr;
    if (old) {
        batch.add(old->handle, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0),
                  reinterpret_cast<LPARAM>(window ? window->handle : nullptr));
        frameChanged(old);
        // The focus does not stay behind in a window that is no longer active.
        if (!window) {
            Window* focus = live(queue.focus);
            // isAncestor also covers a focused child control of the old window. When another
            // window is being activated, the focus is left to that window's WM_ACTIVATE.
            if (focus && (focus == old || isAncestor(*old, *focus))) setFocusWindow(queue, nullptr, batch);
        }
    }
    if (window) {
        Window& root = rootOwnerOf(*window);
        // The root owner remembers the window activated last; makeForeground reads it back when
        // reactivatePopup is set.
        root.lastActivePopup = window->handle;
        batch.add(window->handle, WM_ACTIVATE, MAKEWPARAM(how, 0),
                  reinterpret_cast<LPARAM>(old ? old->handle : nullptr));
        frameChanged(window);
    }
}

bool makeForeground(Window& given, bool reactivatePopup, WORD how, NotificationBatch& batch) {
    // Children are replaced by their top-level window. This returns true on every path.
    Window* target = &topLevelOf(given);
    if (!target->queue) {
        // The root window: nothing in front any more.
        if (auto old = foregroundQueue()) {
            activateWindow(*old, nullptr, how, false, batch);
            setFocusWindow(*old, nullptr, batch);
        }
        clearForeground();
        return true;
    }
    if (reactivatePopup) {
        Window* popup = live(target->lastActivePopup);
        // The popup is used only if it is another window, is owned by the target and can still be
        // activated; otherwise the target stays.
        if (popup && popup != target && isOwnedBy(*popup, *target) && canActivate(*popup)) target = popup;
    }
    auto old = foregroundQueue();
    // Only another thread's queue loses both its active window and its focus. Within the same
    // queue, activateWindow switches the windows itself.
    if (old && old != target->queue) {
        activateWindow(*old, nullptr, how, false, batch);
        setFocusWindow(*old, nullptr, batch);
    }
    activateWindow(*target->queue, target, how, true, batch);
    return true;
}

void activateNextAfter(Window& leaving, NotificationBatch& batch) {
    // Acts only if the leaving window is its queue's active window.
    if (!leaving.queue || leaving.queue->active != leaving.handle) return;
    ThreadQueue& queue = *leaving.queue;
    Window* next = nullptr;
    for (Window* owner = leaving.owner; owner && !next; owner = owner->owner)
        if (canActivate(*owner)) next = owner;
    if (!next) {
        // Searched from the front of the Z order. The leaving window and the pop-ups it owns are
        // skipped, since they go with it.
        for (auto& w : topLevelWindows()) {
            if (w.get() == &leaving || isOwnedBy(*w, leaving) || !canActivate(*w)) continue;
            next = w.get();
            break;
        }
    }
    const bool wasForeground = foregroundQueue().get() == &queue;
    // Only the foreground thread may hand activation to another thread's window.
    if (next && wasForeground) {
        makeForeground(*next, false, WA_ACTIVE, batch);
        return;
    }
    // Otherwise only a window of the same queue is activated; with none, the queue is left without
    // an active window.
    if (next && next->queue.get() == &queue) {
        activateWindow(queue, next, WA_ACTIVE, false, batch);
        return;
    }
    activateWindow(queue, nullptr, WA_ACTIVE, false, batch);
}

}  // namespace platform::window

using namespace platform::window;
using platform::kernel::setLastError;

namespace {

// Handles that no longer resolve read as null, so a stale focus, active or capture handle is never
// returned.
HWND liveHandle(HWND hwnd) { return hwnd && findWindow(hwnd) ? hwnd : nullptr; }

}  // namespace

extern "C" {

HWND WINAPI SetFocus(HWND hWnd) {
    auto queue = currentQueue();
    NotificationBatch batch;
    HWND previous;
    {
        WindowLock lock(windowLock());
        previous = liveHandle(queue->focus);
        if (!hWnd) {
            setFocusWindow(*queue, nullptr, batch);
        } else {
            auto window = resolveOwnWindow(hWnd);
            if (!window) return nullptr;
            Window& top = topLevelOf(*window);
            // The top-level window is activated first, so its WM_ACTIVATE comes before
            // WM_SETFOCUS. It becomes the foreground only when there is no foreground thread or
            // this thread already is it.
            if (queue->active != top.handle) {
                auto foreground = foregroundQueue();
                activateWindow(*queue, &top, WA_ACTIVE, !foreground || foreground == queue, batch);
            }
            setFocusWindow(*queue, window.get(), batch);
        }
    }
    // Delivered after the lock is released, so window procedures run without it and may call these
    // functions again.
    batch.deliver();
    return previous;
}

HWND WINAPI GetFocus(void) {
    auto queue = currentQueue();
    WindowLock lock(windowLock());
    return liveHandle(queue->focus);
}

HWND WINAPI SetActiveWindow(HWND hWnd) {
    auto queue = currentQueue();
    NotificationBatch batch;
    HWND previous;
    {
        WindowLock lock(windowLock());
        previous = liveHandle(queue->active);
        Window* target = nullptr;
        if (hWnd) {
            auto window = resolveOwnWindow(hWnd);
            if (!window) return nullptr;
            // A child handle activates its top-level window; a null handle deactivates.
            target = &topLevelOf(*window);
        }
        auto foreground = foregroundQueue();
        activateWindow(*queue, target, WA_ACTIVE, !foreground || foreground == queue, batch);
    }
    batch.deliver();
    return previous;
}

HWND WINAPI GetActiveWindow(void) {
    auto queue = currentQueue();
    WindowLock lock(windowLock());
    return liveHandle(queue->active);
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
    // Bit 0 of the handle asks for the last active owned pop-up as well.
    const auto raw = reinterpret_cast<ULONG_PTR>(hWnd);
    // Example: 0x1235 asks for the pop-up and names the window 0x1234.
    const bool reactivatePopup = (raw & 1) != 0;
    HWND hwnd = reinterpret_cast<HWND>(raw & ~static_cast<ULONG_PTR>(1));
    NotificationBatch batch;
    {
        WindowLock lock(windowLock());
        auto window = resolveWindow(hwnd);
        if (!window) return FALSE;
        makeForeground(*window, reactivatePopup, WA_ACTIVE, batch);
    }
    batch.deliver();
    return TRUE;
}

HWND WINAPI GetForegroundWindow(void) {
    WindowLock lock(windowLock());
    Window* window = foregroundWindow();
    return window ? window->handle : nullptr;
}

HWND WINAPI SetCapture(HWND hWnd) {
    auto queue = currentQueue();
    NotificationBatch batch;
    HWND previous;
    {
        WindowLock lock(windowLock());
        previous = nullptr;
        // Capture holds across all queues: every queue is cleared, and only the caller's is set. A
        // rejected handle returns null before anything is cleared. A null handle simply removes
        // capture everywhere.
        for (auto& q : allQueues())
            if (q->capture && findWindow(q->capture)) previous = q->capture;
        if (hWnd && !resolveOwnWindow(hWnd)) return nullptr;
        for (auto& q : allQueues()) q->capture = nullptr;
        queue->capture = hWnd;
        // The window that loses capture is told which window now has it.
        if (previous && previous != hWnd) batch.add(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    }
    batch.deliver();
    return previous;
}

BOOL WINAPI ReleaseCapture(void) {
    auto queue = currentQueue();
    NotificationBatch batch;
    {
        WindowLock lock(windowLock());
        // Clears the calling thread's capture only, and reports success even when there was none.
        HWND previous = liveHandle(queue->capture);
        queue->capture = nullptr;
        if (previous) batch.add(previous, WM_CAPTURECHANGED, 0, 0);
    }
    batch.deliver();
    return TRUE;
}

HWND WINAPI GetCapture(void) {
    auto queue = currentQueue();
    WindowLock lock(windowLock());
    return liveHandle(queue->capture);
}

}  // extern "C"
