// What lies under a point of the screen, and how a script names it: the
// window and control the view highlights, the line that replays a tap there,
// and the expectations the page's "assert" mode offers.
//
// Thread: any (the window system's listings take its lock).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/window/window_listing.h"

namespace sim::view {

struct PointInfo {
    int x = 0;
    int y = 0;
    bool onScreen = false;
    std::optional<platform::window::WindowInfo> window;   // the top-level window under the point
    std::optional<platform::window::WindowInfo> control;  // its deepest child there
    bool messageBox = false;                              // the window is a message box
    COLORREF pixel = 0;
};

PointInfo inspectPoint(int x, int y);

// The script line that replays a tap at the point: `answer yes` on a message
// box's button, `click TITLE ID X Y` on a control of a window a script can
// name, else `tap X Y`.
std::string tapLine(const PointInfo& point);

// The expectations that hold there now, most specific first.
std::vector<std::string> expectationLines(const PointInfo& point);

// A word as a script reads it back: quoted when it holds blanks; nullopt when
// it cannot be written (a double quote inside, or nothing).
std::optional<std::string> scriptWord(const std::string& text);

}  // namespace sim::view
