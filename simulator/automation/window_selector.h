// How scripts and tests name a window: its title ("Proof Dialog"), or
// "class:NAME" for its class. Only top-level windows are named this way; their
// controls are found by id.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/window/window_listing.h"

namespace sim {

struct WindowSelector {
    std::string text;  // the title, or the class name
    bool byClass = false;

    // "class:NAME" names a class; anything else is a title (exact, case counts).
    static WindowSelector parse(std::string_view text);
    bool matches(const platform::window::WindowInfo& window) const;
    // "window \"Proof Dialog\"" or "window of class Dialog".
    std::string describe() const;
};

// The top-level window the selector names: the top-most visible one that
// matches, else the top-most hidden one.
std::optional<platform::window::WindowInfo> findTopLevel(const WindowSelector& selector);

// The control with that id below the window (its children first, then their
// children, in the window tree's order).
std::optional<platform::window::WindowInfo> findControl(HWND window, UINT_PTR id);

}  // namespace sim
