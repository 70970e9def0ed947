// Update regions and where window DCs draw.
#include "paint.h"

#include <algorithm>

#include "message_queue.h"
#include "messaging.h"
#include "platform/kernel/scheduler.h"
#include "screen.h"

namespace platform::window {

namespace {

// Only a border or a caption gives a window a frame to paint; without either, a dirty frame never
// makes a paint pending and WM_NCPAINT is never due.
bool hasFrame(const Window& window) {
    FrameMetrics frame = frameOf(window.style, window.exStyle);
    return frame.border > 0 || frame.caption > 0;
}

// The client area in client coordinates: a client at (4,24)-(104,124) inside its window gives
// (0,0)-(100,100).
RECT clientSize(const Window& window) {
    RECT client = clientAreaInWindow(window);
    return RECT{0, 0, client.right - client.left, client.bottom - client.top};
}

RECT offsetRect(RECT r, POINT by) { return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

// The window's shape in its top-level window's surface: its rectangle within its region.
gdi::Region shapeInSurface(const Window& window) {
    POINT origin = windowOriginInSurface(window);
    gdi::Region shape(RECT{origin.x, origin.y, origin.x + window.width(), origin.y + window.height()});
    // The window region is in window coordinates, so it is moved by the window's origin before it
    // cuts the rectangle.
    if (window.region) shape = shape.intersected(window.region->offset(origin.x, origin.y));
    return shape;
}

gdi::Region clientInSurface(const Window& window) {
    // Only the client rectangle counts here; the window's region is not applied.
    return gdi::Region(offsetRect(clientAreaInWindow(window), windowOriginInSurface(window)));
}

}  // namespace

// Keeps the queue's paint-pending set in step with the window: pending only for a live, showing
// window with a non-empty update region or a dirty frame it actually has. Call it after any change
// to update or frameDirty. A window with no queue is left alone.
void updatePaintPending(Window& window) {
    if (!window.queue) return;
    const bool pending =
        !window.destroyed && isShowing(window) && (!window.update.empty() || (window.frameDirty && hasFrame(window)));
    // The queue's Locked methods need the kernel lock held around them.
    kernel::KernelLock lock(kernel::kernelLock());
    if (pending) window.queue->addPaintPendingLocked(window.handle);
    else window.queue->removePaintPendingLocked(window.handle);
}

void invalidateClient(Window& window, const gdi::Region& area, bool erase) {
    if (window.destroyed || !isShowing(window)) return;
    // The area is in client coordinates and is cut to the client, so nothing outside it enters the
    // update region. The erase flag is raised only when something was actually added.
    gdi::Region clipped = area.intersected(gdi::Region(clientSize(window)));
    if (!clipped.empty()) {
        window.update = window.update.united(clipped);
        if (erase) window.eraseNeeded = true;
    }
    updatePaintPending(window);
}

void invalidateWhole(Window& window, bool erase) {
    if (window.destroyed || !isShowing(window)) return;
    // A frameless window gets no dirty frame, so only its client is invalidated.
    if (hasFrame(window)) window.frameDirty = true;
    invalidateClient(window, gdi::Region(clientSize(window)), erase);
}

void invalidateSubtree(Window& window) {
    forEachInSubtree(window, [](Window& w) { invalidateWhole(w, true); });
}

void validateSubtree(Window& window) {
    forEachInSubtree(window, [](Window& w) {
        w.update = gdi::Region();
        w.eraseNeeded = false;
        // Validating clears the client but leaves the frame dirty on any window that has one, so
        // WM_NCPAINT is still owed.
        w.frameDirty = hasFrame(w);
        updatePaintPending(w);
    });
}

void validateClient(Window& window, const gdi::Region* area) {
    // A null area validates the whole client. The erase flag goes only once nothing is left to
    // paint.
    window.update = area ? window.update.subtracted(*area) : gdi::Region();
    if (window.update.empty()) window.eraseNeeded = false;
    updatePaintPending(window);
}

// inParentClient is in the parent's client coordinates, the same space as the siblings' rects,
// which are intersected with it directly.
void invalidateParentArea(Window& child, const RECT& inParentClient) {
    Window* parent = child.parent;
    if (!parent) return;
    invalidateClient(*parent, gdi::Region(inParentClient), true);
    // What lay under the child shows again: the parent and the siblings there.
    for (auto& sibling : parent->children) {
        if (sibling.get() == &child || !isShowing(*sibling)) continue;
        RECT overlap = intersect(sibling->rect, inParentClient);
        if (rectEmpty(overlap)) continue;
        RECT client = clientAreaInWindow(*sibling);
        // Moves the overlap into the sibling's client coordinates: sibling at left 50 with client
        // at left 2 turns overlap left 60 into 8.
        POINT to{-(sibling->rect.left + client.left), -(sibling->rect.top + client.top)};
        invalidateClient(*sibling, gdi::Region(offsetRect(overlap, to)), true);
        // The overlap may cover the sibling's border, so its whole frame is marked. Pending is
        // recomputed because invalidateClient ran before frameDirty changed.
        if (hasFrame(*sibling)) {
            sibling->frameDirty = true;
            updatePaintPending(*sibling);
        }
    }
}

// A Whole DC draws from the window's origin over the whole window. Client and Paint DCs draw from
// the client's origin over the client only.
gdi::DrawTarget drawTargetFor(Window& window, WindowDc::Kind kind, const gdi::Region* paintClip) {
    gdi::DrawTarget target;
    Window& top = topLevelOf(window);
    target.surface = top.surface;
    target.window = window.handle;
    const POINT origin = windowOriginInSurface(window);
    const RECT client = clientAreaInWindow(window);
    RECT area;
    if (kind == WindowDc::Kind::Whole) {
        target.origin = origin;
        area = RECT{origin.x, origin.y, origin.x + window.width(), origin.y + window.height()};
    } else {
        target.origin = POINT{origin.x + client.left, origin.y + client.top};
        area = offsetRect(client, origin);
    }
    // A hidden or destroyed window, or one with no surface, gets its origin but not the clip built
    // below.
    if (window.destroyed || !isShowing(window) || !top.surface) return target;

    gdi::Region clip(area);
    if (window.region) clip = clip.intersected(window.region->offset(origin.x, origin.y));
    // Each ancestor limits the drawing to its own client area and its region, both moved into
    // surface coordinates.
    for (Window* a = window.parent; a; a = a->parent) {
        clip = clip.intersected(clientInSurface(*a));
        if (a->region) {
            POINT at = windowOriginInSurface(*a);
            clip = clip.intersected(a->region->offset(at.x, at.y));
        }
    }
    // Siblings in front of the window, and of each of its ancestors, cover it.
    for (Window* w = &window; w->parent; w = w->parent) {
        for (auto& sibling : w->parent->children) {
            // Children are kept front to back: the siblings listed before w lie in front of it, so
            // the scan stops at w.
            if (sibling.get() == w) break;
            if (isShowing(*sibling)) clip = clip.subtracted(shapeInSurface(*sibling));
        }
    }
    // The window's own showing children are cut out, so drawing never lands on them.
    for (auto& child : window.children)
        if (isShowing(*child)) clip = clip.subtracted(shapeInSurface(*child));
    // The paint clip is in client coordinates; target.origin is the client's origin for a Paint
    // DC.
    if (paintClip) clip = clip.intersected(paintClip->offset(target.origin.x, target.origin.y));
    gdi::Region bounds(RECT{0, 0, top.surface->width(), top.surface->height()});
    target.clip = clip.intersected(bounds);
    return target;
}

void retargetDcs(Window& anyInTree) {
    // A change to one window alters the clips of its siblings and ancestors, so every DC in the
    // whole top-level tree is recomputed. Paint DCs keep their paint clip.
    forEachInSubtree(topLevelOf(anyInTree), [](Window& w) {
        for (auto& dc : w.dcs)
            gdi::retargetWindowDC(dc.dc,
                                  drawTargetFor(w, dc.kind,
                                                dc.kind == WindowDc::Kind::Paint ? &dc.paintClip : nullptr));
    });
}

void releaseDcs(Window& window) {
    // Releases Paint DCs as well as the others and leaves the window with none.
    for (auto& dc : window.dcs) gdi::releaseWindowDC(dc.dc);
    window.dcs.clear();
}

void fitSurface(Window& topLevel) {
    std::lock_guard lock(gdi::gdiLock());
    // Negative sizes are clamped to 0. The surface is made on first use and resized only when a
    // dimension differs.
    const int width = std::max(topLevel.width(), 0);
    const int height = std::max(topLevel.height(), 0);
    if (!topLevel.surface) topLevel.surface = std::make_shared<gdi::Surface>(width, height);
    else if (topLevel.surface->width() != width || topLevel.surface->height() != height)
        topLevel.surface->resize(width, height);
}

void sendFramePaint(HWND hwnd) {
    // wParam 1 asks for the whole frame. The window lock is taken only after the call, and the
    // window is looked up again, since it may be gone by then.
    callWindowProcedure(hwnd, WM_NCPAINT, 1, 0);
    WindowLock lock(windowLock());
    if (auto window = findWindow(hwnd)) {
        window->frameDirty = false;
        updatePaintPending(*window);
    }
}

gdi::Region visibleOnScreen(const Window& topLevel) {
    // The window's screen rectangle, cut by its region moved to screen coordinates, then by the
    // screen itself.
    RECT onScreen = windowRectOnScreen(topLevel);
    gdi::Region visible(onScreen);
    if (topLevel.region) visible = visible.intersected(topLevel.region->offset(onScreen.left, onScreen.top));
    return visible.intersected(gdi::Region(screenRect()));
}

}  // namespace platform::window
