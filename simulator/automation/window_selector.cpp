/*
 * Turns script text into a window selector and looks windows up with it in the platform's flat
 * window listing. parse splits off the prefix, matches compares exactly in UTF-16, and the two
 * searches read each entry's depth.
 */
#include "simulator/automation/window_selector.h"

#include "platform/text/utf.h"

namespace sim {

using platform::window::WindowInfo;

namespace {
constexpr std::string_view kClassPrefix = "class:";
}  // namespace

WindowSelector WindowSelector::parse(std::string_view text) {
    // "class:Dialog" gives text "Dialog" with byClass true; "class:" alone gives an empty class
    // name.
    if (text.starts_with(kClassPrefix)) return {std::string(text.substr(kClassPrefix.size())), true};
    return {std::string(text), false};
}

bool WindowSelector::matches(const WindowInfo& window) const {
    const std::u16string wanted = platform::text::toUtf16(text);
    return byClass ? window.className == wanted : window.title == wanted;
}

std::string WindowSelector::describe() const { return byClass ? "window of class " + text : "window \"" + text + "\""; }

std::optional<WindowInfo> findTopLevel(const WindowSelector& selector) {
    std::optional<WindowInfo> hidden;
    for (const WindowInfo& window : platform::window::listWindows()) {
        if (window.depth != 0 || !selector.matches(window)) continue;
        // A visible match wins at once; the first hidden match is only the fallback.
        if (window.visible) return window;
        if (!hidden) hidden = window;
    }
    return hidden;
}

std::optional<WindowInfo> findControl(HWND window, UINT_PTR id) {
    const auto windows = platform::window::listWindows();
    std::optional<WindowInfo> deeper;
    bool inside = false;
    int depth = 0;
    for (const WindowInfo& info : windows) {
        if (info.handle == window) {
            inside = true;
            depth = info.depth;
            continue;
        }
        if (!inside) continue;
        // The walk relies on a window's descendants following it at greater depth: the first entry
        // no deeper ends the subtree, and a direct child beats the first deeper match.
        if (info.depth <= depth) break;
        if (info.id != id) continue;
        if (info.depth == depth + 1) return info;
        if (!deeper) deeper = info;
    }
    return deeper;
}

}  // namespace sim
