// Windows and their controls: waiting for a window, the caption's OK button,
// and the window and control expectations.
#include <windows.h>

#include "platform/text/utf.h"
#include "platform/window/window_listing.h"
#include "simulator/automation/terminal.h"

namespace sim {
namespace {

using platform::window::WindowInfo;

// The window or one of its descendants has the keyboard focus.
bool holdsFocus(const WindowInfo& window) {
    // Entries after the window with a greater depth count as its descendants; the first later
    // entry at its depth or shallower ends the scan.
    bool inside = false;
    for (const WindowInfo& info : platform::window::listWindows()) {
        if (info.handle == window.handle) inside = true;
        else if (inside && info.depth <= window.depth) break;
        if (inside && info.focus) return true;
    }
    return false;
}

std::string rectText(const RECT& rect) {
    // Space-separated origin and size: left 10, top 20, right 110, bottom 70 gives "10 20 100 50".
    return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " + std::to_string(rect.right - rect.left) +
        " " + std::to_string(rect.bottom - rect.top);
}

// What a window is, in the words of the states it can be expected in.
std::string statesOf(const WindowInfo& window, bool focus) {
    std::string text = window.visible ? "visible" : "hidden";
    text += window.enabled ? ", enabled" : ", disabled";
    if (window.foreground) text += ", foreground";
    // Focus is passed in because windows get it from holdsFocus and controls from their own flag.
    if (focus) text += ", focus";
    return text;
}

}  // namespace

Result Terminal::waitWindow(const WindowSelector& selector, std::optional<uint64_t> deviceTimeoutMs) {
    // Without a timeout, the terminal's patienceMs() applies.
    const uint64_t timeout = deviceTimeoutMs ? *deviceTimeoutMs : patienceMs();
    auto shows = [&] {
        auto found = findTopLevel(selector);
        return found && found->visible;
    };
    // The window has to be visible as well as present; a hidden one keeps the wait going.
    if (settleUntil(shows, timeout)) return Result::success();
    // An interruption is reported apart from running out of time.
    if (interrupted()) return Result::failure("interrupted");
    return Result::failure("no " + selector.describe() + " showed within " + std::to_string(timeout) + " ms");
}

Result Terminal::close(const WindowSelector& selector) {
    settle();
    auto found = findTopLevel(selector);
    if (!found || !found->visible) return Result::failure("no " + selector.describe() + " shows on the screen");
    const RECT& ok = found->okButton;
    // An empty or inverted rectangle means the caption has no OK button.
    if (ok.right <= ok.left || ok.bottom <= ok.top)
        return Result::failure(selector.describe() + " has no OK button in its caption");
    // Taps the centre of the button: left 200, right 240, top 0, bottom 26 gives 220, 13.
    return tap(static_cast<int>((ok.left + ok.right) / 2), static_cast<int>((ok.top + ok.bottom) / 2));
}

Result Terminal::expectWindow(const WindowSelector& selector, WindowState state) {
    settle();
    const std::string expected = selector.describe() + " " + std::string(windowStateName(state));
    auto found = findTopLevel(selector);
    if (!found) {
        // Absent holds only when no window is found; a window that is found never counts as
        // absent.
        if (state == WindowState::Absent) return Result::success();
        return Result::mismatch(expected, "no such window");
    }
    // Computed once, both for the Focus check and for the states shown in a mismatch.
    const bool focus = holdsFocus(*found);
    bool holds = false;
    switch (state) {
        case WindowState::Visible: holds = found->visible; break;
        case WindowState::Hidden: holds = !found->visible; break;
        case WindowState::Foreground: holds = found->foreground; break;
        case WindowState::Focus: holds = focus; break;
        case WindowState::Absent: holds = false; break;
    }
    if (holds) return Result::success();
    return Result::mismatch(expected, "it " + statesOf(*found, focus));
}

Result Terminal::expectControl(const WindowSelector& selector, UINT_PTR id, ControlState state) {
    settle();
    const std::string control = "control " + std::to_string(id) + " of " + selector.describe();
    const std::string expected = control + " " + std::string(controlStateName(state));
    auto window = findTopLevel(selector);
    if (!window) return Result::mismatch(expected, "no such window");
    auto found = findControl(window->handle, id);
    if (!found) return Result::mismatch(expected, "no such control");
    bool holds = false;
    switch (state) {
        case ControlState::Visible: holds = found->visible; break;
        case ControlState::Hidden: holds = !found->visible; break;
        case ControlState::Enabled: holds = found->enabled; break;
        case ControlState::Disabled: holds = !found->enabled; break;
        case ControlState::Focus: holds = found->focus; break;
    }
    if (holds) return Result::success();
    return Result::mismatch(expected, "it " + statesOf(*found, found->focus));
}

Result Terminal::expectControlRect(const WindowSelector& selector, UINT_PTR id, const RECT& rect) {
    settle();
    const std::string expected =
        "control " + std::to_string(id) + " of " + selector.describe() + " at " + rectText(rect);
    auto window = findTopLevel(selector);
    if (!window) return Result::mismatch(expected, "no such window");
    auto found = findControl(window->handle, id);
    if (!found) return Result::mismatch(expected, "no such control");
    const RECT& at = found->rectInParent;
    // Compared with the control's rectangle relative to its parent, edge by edge, so every edge
    // must match.
    if (at.left == rect.left && at.top == rect.top && at.right == rect.right && at.bottom == rect.bottom)
        return Result::success();
    return Result::mismatch(expected, rectText(at));
}

}  // namespace sim

namespace sim {
namespace {

// The window, or its control, as a text or an expectation names it.
std::string describeTarget(const WindowSelector& selector, std::optional<UINT_PTR> id) {
    return id ? "control " + std::to_string(*id) + " of " + selector.describe() : selector.describe();
}

}  // namespace

Result Terminal::text(const WindowSelector& selector, std::optional<UINT_PTR> id) {
    settle();
    auto window = findTopLevel(selector);
    if (!window) return Result::failure("no " + selector.describe());
    // Without an id, the target is the window itself and its title is what counts.
    auto target = window;
    if (id) {
        target = findControl(window->handle, *id);
        if (!target) return Result::failure(selector.describe() + " has no control " + std::to_string(*id));
    }
    Result result = Result::success();
    result.output.push_back(platform::text::toUtf8(target->title));
    return result;
}

Result Terminal::expectText(const WindowSelector& selector, std::optional<UINT_PTR> id, std::string_view text) {
    settle();
    const std::string expected = describeTarget(selector, id) + " with the text \"" + std::string(text) + "\"";
    auto window = findTopLevel(selector);
    if (!window) return Result::mismatch(expected, "no such window");
    auto target = window;
    if (id) {
        target = findControl(window->handle, *id);
        if (!target) return Result::mismatch(expected, "no such control");
    }
    const std::string found = platform::text::toUtf8(target->title);
    // An exact comparison of the UTF-8 text: case and spacing must match.
    if (found == text) return Result::success();
    return Result::mismatch(expected, "\"" + found + "\"");
}

Result Terminal::waitControl(const WindowSelector& selector, UINT_PTR id, ControlState state,
                             std::optional<uint64_t> deviceTimeoutMs) {
    const uint64_t timeout = deviceTimeoutMs ? *deviceTimeoutMs : patienceMs();
    // expectControl serves as the test, so each poll makes a fresh lookup of the window and the
    // control.
    if (settleUntil([&] { return expectControl(selector, id, state).ok; }, timeout)) return Result::success();
    if (interrupted()) return Result::failure("interrupted");
    // Checked once more after the time runs out, to report the latest state; the found text is
    // used, or the message when there is none.
    Result last = expectControl(selector, id, state);
    return Result::failure("control " + std::to_string(id) + " of " + selector.describe() + " was not " +
                           std::string(controlStateName(state)) + " within " + std::to_string(timeout) + " ms (" +
                           (last.found.empty() ? last.message : last.found) + ")");
}

}  // namespace sim
