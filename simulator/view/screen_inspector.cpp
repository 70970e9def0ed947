/*
 * Answers what lies under a screen point. inspectPoint takes a fresh screenshot and window
 * listing, then tapLine and expectationLines turn that PointInfo into script text, choosing the
 * most specific form. A title or control id is offered only after the same lookup a script would
 * use finds this very window or control; otherwise the output falls back to coordinates.
 */
#include "simulator/view/screen_inspector.h"

#include <algorithm>
#include <cctype>

#include "platform/text/utf.h"
#include "platform/window/dialog_info.h"
#include "platform/window/screen.h"
#include "simulator/automation/screen_words.h"
#include "simulator/automation/window_selector.h"

namespace sim::view {
namespace {

using platform::window::WindowInfo;

bool contains(const RECT& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

std::string lowered(std::string text) {
    // Casting through unsigned char keeps tolower defined for bytes above 127, such as UTF-8
    // parts.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The window's title as a script names it, when that finds this very window.
std::optional<std::string> titleWord(const WindowInfo& window) {
    const std::string title = platform::text::toUtf8(window.title);
    if (title.empty() || title.starts_with("class:")) return std::nullopt;
    auto found = findTopLevel(WindowSelector::parse(title));
    // When another window shares the title and the lookup finds it instead, the title is not
    // offered.
    if (!found || found->handle != window.handle) return std::nullopt;
    return scriptWord(title);
}

// The control's id, when click finds this very control by it.
std::optional<UINT_PTR> controlId(const WindowInfo& window, const WindowInfo& control) {
    auto found = findControl(window.handle, control.id);
    // Likewise an id that leads findControl to a different control is not offered.
    if (!found || found->handle != control.handle) return std::nullopt;
    return control.id;
}

}  // namespace

std::optional<std::string> scriptWord(const std::string& text) {
    if (text.empty() || text.find('"') != std::string::npos) return std::nullopt;
    // For example, OK stays as is, Save as becomes "Save as" in quotes, and #1 is quoted too.
    const bool plain = text.find_first_of(" \t") == std::string::npos && text[0] != '#';
    return plain ? text : "\"" + text + "\"";
}

PointInfo inspectPoint(int x, int y) {
    PointInfo point;
    point.x = x;
    point.y = y;
    auto screen = platform::window::composeScreenshot();
    // Checked before row(y)[x] is read; an off-screen point carries only its coordinates.
    point.onScreen = x >= 0 && y >= 0 && x < screen->width() && y < screen->height();
    if (!point.onScreen) return point;
    point.pixel = platform::gdi::fromRgb565(screen->row(y)[x]);

    // Top-level windows come top first, each followed by its children.
    const auto windows = platform::window::listWindows();
    // The listing goes top first, so the first visible top-level window containing the point is
    // the one on top. Its children are the entries after it with depth above zero.
    for (size_t i = 0; i < windows.size(); ++i) {
        const WindowInfo& top = windows[i];
        if (top.depth != 0 || !top.visible || !contains(top.rect, x, y)) continue;
        point.window = top;
        for (size_t j = i + 1; j < windows.size() && windows[j].depth > 0; ++j) {
            const WindowInfo& child = windows[j];
            if (!child.visible || !contains(child.rect, x, y)) continue;
            // The deepest child wins; among siblings the first listed.
            if (!point.control || child.depth > point.control->depth) point.control = child;
        }
        break;
    }
    if (point.window) {
        // The window counts as a message box when its handle appears among messageBoxes().
        for (const auto& box : platform::window::messageBoxes())
            if (box.handle == point.window->handle) point.messageBox = true;
    }
    return point;
}

std::string tapLine(const PointInfo& point) {
    const std::string tap = "tap " + std::to_string(point.x) + " " + std::to_string(point.y);
    if (!point.window || !point.control) return tap;
    if (point.messageBox) {
        // The control id is treated as a button code. Its name is parsed back, and only when that
        // gives the same code is the tap written as an answer.
        auto button = parseButton(lowered(buttonName(static_cast<int>(point.control->id))));
        if (button && *button == static_cast<int>(point.control->id)) return "answer " + lowered(buttonName(*button));
    }
    auto title = titleWord(*point.window);
    auto id = controlId(*point.window, *point.control);
    // Either name failing its lookup falls back to raw coordinates.
    if (!title || !id) return tap;
    const RECT& rect = point.control->rect;
    // Offsets are relative to the control's top-left corner: a tap at 105,60 on a control whose
    // rect starts at 100,50 gives 5 10.
    return "click " + *title + " " + std::to_string(*id) + " " + std::to_string(point.x - rect.left) + " " +
        std::to_string(point.y - rect.top);
}

std::vector<std::string> expectationLines(const PointInfo& point) {
    std::vector<std::string> lines;
    if (!point.onScreen) return lines;
    if (point.messageBox) {
        for (const auto& box : platform::window::messageBoxes()) {
            // messageBox is set only when point.window is, so dereferencing the window here holds.
            if (box.handle != point.window->handle) continue;
            auto text = scriptWord(messageBoxLine(box.text));
            auto caption = scriptWord(platform::text::toUtf8(box.caption));
            // A box whose text cannot be written as a script word is skipped; its caption is added
            // only when it can be written.
            if (text) lines.push_back("expect messagebox " + *text + (caption ? " caption " + *caption : ""));
        }
    }
    if (point.window) {
        if (auto title = titleWord(*point.window)) {
            if (point.control && controlId(*point.window, *point.control)) {
                const std::string control = "expect control " + *title + " " + std::to_string(point.control->id);
                lines.push_back(control + " visible");
                lines.push_back(control + (point.control->enabled ? " enabled" : " disabled"));
                if (point.control->focus) lines.push_back(control + " focus");
            }
            lines.push_back("expect window " + *title + " visible");
            if (point.window->foreground) lines.push_back("expect window " + *title + " foreground");
        }
    }
    // The pixel line is added for every on-screen point, so the list is never empty there.
    lines.push_back("expect pixel " + std::to_string(point.x) + " " + std::to_string(point.y) + " " +
                    colorText(point.pixel));
    return lines;
}

}  // namespace sim::view
