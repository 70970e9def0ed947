// Composing the screen: the picture of every visible window in Z order, and
// of one window as it shows.
#include "screen_composition.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "paint.h"
#include "screen_metrics.h"
#include "window.h"
#include "window_destroy.h"

namespace platform::window {

// Gathers the layers under the window lock and releases it before taking the GDI lock to compose.
// The list runs bottom to top: the root window's surface first, over the whole screen, then each
// visible top-level window that has a surface.
std::shared_ptr<gdi::Surface> composeScreenshot() {
    std::vector<gdi::Layer> layers;
    ScreenSize size;
    {
        WindowLock lock(windowLock());
        dropWindowsOfEndedThreads();
        size = screenSize();
        Window& root = rootWindow();
        if (root.surface) layers.push_back(gdi::Layer{root.surface, POINT{0, 0}, gdi::Region(screenRect())});
        auto& windows = topLevelWindows();
        // topLevelWindows() is top first, so walking it backwards pushes the bottom window first
        // and the topmost window last.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            Window& window = **it;
            if (!window.visibleStyle() || !window.surface) continue;
            layers.push_back(
                gdi::Layer{window.surface, POINT{window.rect.left, window.rect.top}, visibleOnScreen(window)});
        }
    }
    // The picture uses the size read under the window lock, so it matches the screen the layer
    // rectangles were taken from.
    auto picture = std::make_shared<gdi::Surface>(size.width, size.height);
    std::lock_guard lock(gdi::gdiLock());
    gdi::composeScreen(*picture, layers);
    return picture;
}

// Cuts the window's area out of a full screen composition, so anything covering the window shows
// in the result. For example, a window at (10,40)-(250,100) on a 240-wide screen gives an area of
// (10,40)-(240,100) and a 230 x 60 picture, and screen row 40 from column 10 becomes picture row
// 0.
std::shared_ptr<gdi::Surface> windowScreenshot(HWND hwnd) {
    RECT area;
    {
        WindowLock lock(windowLock());
        auto window = findWindow(hwnd);
        if (!window || !isShowing(*window)) return nullptr;
        area = intersect(windowRectOnScreen(*window), screenRect());
    }
    auto screenPicture = composeScreenshot();
    auto picture = std::make_shared<gdi::Surface>(area.right - area.left, area.bottom - area.top);
    std::lock_guard lock(gdi::gdiLock());
    for (LONG y = area.top; y < area.bottom; ++y)
        std::copy_n(screenPicture->row(static_cast<int>(y)) + area.left, area.right - area.left,
                    picture->row(static_cast<int>(y - area.top)));
    return picture;
}

}  // namespace platform::window
