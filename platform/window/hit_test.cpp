// Which window a point on the screen reaches: hitTestScreen for taps,
// WindowFromPoint and ChildWindowFromPoint, and windows taps pass through.
#include "hit_test.h"

#include "window.h"
#include "window_destroy.h"

namespace platform::window {

namespace {

// The point comes in the parent's coordinates and is moved into the window's own. A point outside
// the width x height box misses. Inside the box, a window with a region also needs the region to
// contain the point; without one, the whole box counts.
bool containsPoint(const Window& window, POINT inParent) {
    POINT at{inParent.x - window.rect.left, inParent.y - window.rect.top};
    if (at.x < 0 || at.y < 0 || at.x >= window.width() || at.y >= window.height()) return false;
    return !window.region || window.region->contains(at.x, at.y);
}

}  // namespace

// The first visible top-level window in topLevelWindows order that contains the point takes it. A
// disabled one is reported as disabled without looking at its children.
HitResult hitTestScreen(POINT screen) {
    dropWindowsOfEndedThreads();
    HitResult result;
    for (auto& top : topLevelWindows()) {
        if (!top->visibleStyle() || !containsPoint(*top, screen)) continue;
        if (!top->enabledStyle()) {
            result.window = top.get();
            result.disabled = true;
            return result;
        }
        Window* window = top.get();
        // Descends one level per pass while a child takes the point. It stops when the point
        // leaves the current window's client area, so frame hits stay with that window.
        for (bool descended = true; descended;) {
            descended = false;
            POINT origin = clientOriginOnScreen(*window);
            POINT inClient{screen.x - origin.x, screen.y - origin.y};
            RECT client = clientAreaInWindow(*window);
            POINT inWindow{screen.x - windowOriginOnScreen(*window).x, screen.y - windowOriginOnScreen(*window).y};
            if (inWindow.x < client.left || inWindow.y < client.top || inWindow.x >= client.right ||
                inWindow.y >= client.bottom)
                break;
            for (auto& child : window->children) {
                // Hidden, disabled and hit-transparent children are passed over, so a later
                // sibling or the parent itself gets the point.
                if (!child->visibleStyle() || !child->enabledStyle() || child->hitTransparent) continue;
                if (!containsPoint(*child, inClient)) continue;
                window = child.get();
                descended = true;
                break;
            }
        }
        POINT origin = windowOriginOnScreen(*window);
        result.window = window;
        // hitTestFrame gets the point relative to the window's top-left corner.
        result.hit = hitTestFrame(*window, POINT{screen.x - origin.x, screen.y - origin.y});
        return result;
    }
    return result;
}

}  // namespace platform::window

using namespace platform::window;

extern "C" {

HWND WINAPI WindowFromPoint(POINT Point) {
    WindowLock lock(windowLock());
    HitResult hit = hitTestScreen(Point);
    if (!hit.window || hit.disabled) return nullptr;
    return hit.window->handle;
}

// Point is in the parent's client coordinates, and only direct children are tried. Hidden or
// disabled children are not skipped here. A point outside the client area gives null; a point that
// no child contains gives the parent.
HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT Point) {
    WindowLock lock(windowLock());
    auto parent = resolveWindow(hWndParent);
    if (!parent) return nullptr;
    RECT client = clientAreaInWindow(*parent);
    if (Point.x < 0 || Point.y < 0 || Point.x >= client.right - client.left || Point.y >= client.bottom - client.top)
        return nullptr;
    for (auto& child : parent->children) {
        POINT at{Point.x - child->rect.left, Point.y - child->rect.top};
        if (at.x < 0 || at.y < 0 || at.x >= child->width() || at.y >= child->height()) continue;
        if (child->region && !child->region->contains(at.x, at.y)) continue;
        return child->handle;
    }
    return parent->handle;
}

}  // extern "C"

void platform::window::setHitTransparent(HWND hwnd, bool transparent) {
    WindowLock lock(windowLock());
    if (auto window = findWindow(hwnd)) window->hitTransparent = transparent;
}
