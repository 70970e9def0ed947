// The window lock, the root window, the Z-ordered tree, lookup of handles, and
// the frame geometry every other part measures windows with.
#include <algorithm>

#include "message_queue.h"
#include "paint.h"
#include "platform/kernel/current.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/last_error.h"
#include "screen.h"
#include "window.h"
#include "window_destroy.h"

namespace platform::window {

// Allocated once and never freed, so the lock outlives static destruction. It is recursive, so
// code holding it can call functions that lock again.
std::recursive_mutex& windowLock() {
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

namespace {

// `topLevel` runs front to back, with the topmost window at index 0. `root` is created on first
// use by `rootWindow`.
struct Tree {
    std::vector<WindowPtr> topLevel;
    WindowPtr root;
};

Tree& tree() {
    static auto* instance = new Tree;
    return *instance;
}

}  // namespace

// The root is created on first use with a system class and registered in the handle table under
// the host process. Every call resets its rectangle to the current screen size.
Window& rootWindow() {
    WindowLock lock(windowLock());
    Tree& t = tree();
    if (!t.root) {
        auto root = std::make_shared<Window>();
        auto cls = std::make_shared<WindowClass>();
        cls->name = u"Desktop";
        cls->system = true;
        root->windowClass = cls;
        root->style = WS_VISIBLE;
        root->handle = static_cast<HWND>(kernel::handleTable().insert(root, kernel::kHostProcessId));
        t.root = root;
    }
    ScreenSize size = screenSize();
    Window& root = *t.root;
    root.rect = RECT{0, 0, size.width, size.height};
    // The surface is refitted and filled with the desktop colour only when it is missing or the
    // screen size changed, so most calls skip the fill.
    if (!root.surface || root.surface->width() != size.width || root.surface->height() != size.height) {
        // The root's surface is the desktop's picture behind every window.
        fitSurface(root);
        // The fill writes surface pixels, which is done while holding the GDI lock.
        std::lock_guard gdi(gdi::gdiLock());
        const uint16_t desktop = gdi::toRgb565(systemColor(COLOR_DESKTOP & ~SYS_COLOR_INDEX_FLAG));
        for (int y = 0; y < root.surface->height(); ++y)
            std::fill_n(root.surface->row(y), root.surface->width(), desktop);
    }
    return root;
}

std::vector<WindowPtr>& topLevelWindows() { return tree().topLevel; }

// Top-level windows share the tree's list, while a child's siblings are its parent's children.
std::vector<WindowPtr>& siblingListOf(const Window& window) {
    return window.parent ? window.parent->children : tree().topLevel;
}

// Works only for a window already owned by a `shared_ptr`.
WindowPtr sharedFrom(Window& window) { return std::static_pointer_cast<Window>(window.shared_from_this()); }

WindowPtr findWindow(HWND hwnd) {
    // The handle table is read before taking the lock. A destroyed window, or one whose thread has
    // ended, counts as absent.
    auto window = kernel::handleTable().lookupAs<Window>(hwnd);
    if (!window) return nullptr;
    WindowLock lock(windowLock());
    if (window->destroyed) return nullptr;
    // A window whose thread has ended goes with it.
    if (window->queue && queueEnded(*window->queue)) {
        // Finding one window of an ended thread clears out all such windows at once.
        dropWindowsOfEndedThreads();
        return nullptr;
    }
    return window;
}

// This and the resolvers below set the last error on failure, while `findWindow` sets none.
WindowPtr resolveWindow(HWND hwnd) {
    auto window = findWindow(hwnd);
    if (!window) kernel::setLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

WindowPtr resolveOwnWindow(HWND hwnd) {
    auto window = resolveWindow(hwnd);
    if (window && window->threadId != kernel::currentThreadId()) {
        kernel::setLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return nullptr;
    }
    return window;
}

WindowPtr resolvePlaceableWindow(HWND hwnd) {
    auto window = resolveWindow(hwnd);
    // The root exists but cannot be placed, so it is refused with ERROR_ACCESS_DENIED. Calling
    // `rootWindow` here creates the root if it is still absent.
    if (window && window.get() == &rootWindow()) {
        kernel::setLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return window;
}

Window& topLevelOf(Window& window) {
    Window* w = &window;
    while (w->parent) w = w->parent;
    return *w;
}

// Strict: a window is not its own ancestor.
bool isAncestor(const Window& ancestor, const Window& window) {
    for (const Window* w = window.parent; w; w = w->parent)
        if (w == &ancestor) return true;
    return false;
}

bool isShowing(const Window& window) {
    for (const Window* w = &window; w; w = w->parent)
        if (!w->visibleStyle()) return false;
    return true;
}

// Preorder: each window is visited before its children.
void forEachInSubtree(Window& window, const std::function<void(Window&)>& visit) {
    visit(window);
    auto children = window.children;  // a visit may not change the list under us
    for (auto& child : children) forEachInSubtree(*child, visit);
}

std::vector<WindowPtr> allWindows() {
    std::vector<WindowPtr> result;
    // Works on a copy of the top-level list. The result is depth-first, in Z-order.
    auto topLevel = tree().topLevel;
    for (auto& window : topLevel) forEachInSubtree(*window, [&](Window& w) { result.push_back(sharedFrom(w)); });
    return result;
}

// ---- geometry ----------------------------------------------------------------

FrameMetrics frameOf(DWORD style, DWORD exStyle) {
    FrameMetrics frame;
    // Any frame style gives one border width, and a client edge adds to it. The caption needs both
    // bits of WS_CAPTION, that is WS_BORDER and WS_DLGFRAME.
    if ((style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) || (exStyle & WS_EX_DLGMODALFRAME))
        frame.border = kBorderWidth;
    if (exStyle & WS_EX_CLIENTEDGE) frame.border += kEdgeWidth;
    if ((style & WS_CAPTION) == WS_CAPTION) frame.caption = kCaptionHeight;
    return frame;
}

RECT clientAreaInWindow(const Window& window) {
    FrameMetrics frame = frameOf(window.style, window.exStyle);
    RECT client{frame.border, frame.border + frame.caption, window.width() - frame.border,
                window.height() - frame.border};
    // Clamped so that a window smaller than its frame gets an empty client area, not a negative
    // one.
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;
    return client;
}

// A child's rect is relative to its parent's client area, so origins add up the chain. For
// example, a child at (5,5) in a parent whose client origin is (100,120) sits at (105,125).
POINT windowOriginOnScreen(const Window& window) {
    POINT origin{window.rect.left, window.rect.top};
    if (window.parent) {
        POINT parentClient = clientOriginOnScreen(*window.parent);
        origin.x += parentClient.x;
        origin.y += parentClient.y;
    }
    return origin;
}

POINT clientOriginOnScreen(const Window& window) {
    POINT origin = windowOriginOnScreen(window);
    RECT client = clientAreaInWindow(window);
    return POINT{origin.x + client.left, origin.y + client.top};
}

RECT windowRectOnScreen(const Window& window) {
    POINT origin = windowOriginOnScreen(window);
    return RECT{origin.x, origin.y, origin.x + window.width(), origin.y + window.height()};
}

// Measured from the top-level window, whose surface the window is placed in.
POINT windowOriginInSurface(const Window& window) {
    const Window& top = topLevelOf(const_cast<Window&>(window));
    POINT onScreen = windowOriginOnScreen(window);
    return POINT{onScreen.x - top.rect.left, onScreen.y - top.rect.top};
}

CaptionButtons captionButtonsOf(const Window& window) {
    CaptionButtons buttons;
    FrameMetrics frame = frameOf(window.style, window.exStyle);
    if (!frame.caption) return buttons;
    int right = window.width() - frame.border;
    const int top = frame.border;
    const int size = frame.caption;
    // Buttons are laid right to left, each a square of caption height. One that would reach into
    // the left border stays empty, and so do the rest. For example, width 100, border 2 and
    // caption 20 put close at (78,2,98,22) and ok at (58,2,78,22).
    auto take = [&](RECT& button) {
        if (right - size < frame.border) return;
        button = RECT{right - size, top, right, top + size};
        right -= size;
    };
    if (window.style & WS_SYSMENU) take(buttons.close);
    if (window.exStyle & WS_EX_CAPTIONOKBTN) take(buttons.ok);
    if (window.exStyle & WS_EX_CONTEXTHELP) take(buttons.help);
    return buttons;
}

namespace {
bool inside(const RECT& r, POINT p) { return PtInRect(&r, p); }
}  // namespace

LRESULT hitTestFrame(const Window& window, POINT p) {
    // The order of the tests matters: out of bounds or outside the region first, then the client
    // area, then the buttons, then the caption bar. Anything else is border.
    if (p.x < 0 || p.y < 0 || p.x >= window.width() || p.y >= window.height()) return HTNOWHERE;
    if (window.region && !window.region->contains(p.x, p.y)) return HTNOWHERE;
    if (inside(clientAreaInWindow(window), p)) return HTCLIENT;
    CaptionButtons buttons = captionButtonsOf(window);
    if (inside(buttons.close, p)) return HTCLOSE;
    if (inside(buttons.ok, p)) return kHitOkButton;
    if (inside(buttons.help, p)) return HTHELP;
    FrameMetrics frame = frameOf(window.style, window.exStyle);
    if (frame.caption && p.y >= frame.border && p.y < frame.border + frame.caption) return HTCAPTION;
    return HTBORDER;
}

bool rectEmpty(const RECT& rect) { return IsRectEmpty(&rect); }

RECT intersect(const RECT& a, const RECT& b) {
    RECT r;
    IntersectRect(&r, &a, &b);  // all zero when they do not overlap
    return r;
}

bool sameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b); }

}  // namespace platform::window
