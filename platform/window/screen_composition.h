// The screen's composition: the picture the screen shows, made from the
// surfaces of the visible top-level windows over the desktop's.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/gdi/surface.h"

namespace platform::window {

// The picture of the screen now: every visible top-level window's surface in
// Z order over the desktop colour. Thread: any.
std::shared_ptr<gdi::Surface> composeScreenshot();
// The picture of one window as it shows on the screen (its own surface,
// clipped to its region); null for a window that is not a visible window.
std::shared_ptr<gdi::Surface> windowScreenshot(HWND hwnd);

}  // namespace platform::window
