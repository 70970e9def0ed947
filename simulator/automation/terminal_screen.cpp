// The screen: turning it, screenshots, the window tree, what lies under a
// point and its pixels.
#include <windows.h>

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/gdi/png_writer.h"
#include "platform/kernel/process_control.h"
#include "platform/text/utf.h"
#include "platform/window/screen.h"
#include "platform/window/window_listing.h"
#include "simulator/automation/terminal.h"

namespace sim {
namespace {

using platform::window::WindowInfo;

// A null handle prints as "-"; any other prints as at least eight upper-case hex digits, e.g.
// 0x1A2B gives "00001A2B".
std::string handleText(HWND hwnd) {
    if (!hwnd) return "-";
    char text[24];
    std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd)));
    return text;
}

// Origin, then size: left 10, top 20, right 110, bottom 70 gives "10,20 100x50".
std::string rectText(const RECT& rect) {
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d %dx%d", static_cast<int>(rect.left), static_cast<int>(rect.top),
                  static_cast<int>(rect.right - rect.left), static_cast<int>(rect.bottom - rect.top));
    return text;
}

// A title as one line: its line breaks and other control characters written
// out (\r, \n, \t, \xNN), so that a window stays one line of the listing.
std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                // Other control bytes below 0x20, and DEL, become \xNN, e.g. 0x1B becomes "\x1B";
                // bytes from 0x80 up, as in UTF-8 sequences, are kept as they are.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

// handle, class, title, style, states, rectangle, owner, process.
std::string windowLine(const WindowInfo& window) {
    char styles[64];
    std::snprintf(styles, sizeof styles, "style %08X ex %08X", static_cast<unsigned>(window.style),
                  static_cast<unsigned>(window.exStyle));
    // Two spaces of indent per level of depth, so the listing shows the window tree.
    std::string line(static_cast<size_t>(window.depth) * 2, ' ');
    line += handleText(window.handle) + " " + platform::text::toUtf8(window.className) + " \"" +
        oneLine(platform::text::toUtf8(window.title)) + "\"";
    // Only child windows (depth above 0) show their id; top-level windows have none printed.
    if (window.depth > 0) line += " id " + std::to_string(window.id);
    line += std::string(" ") + styles;
    line += window.visible ? " visible" : " hidden";
    line += window.enabled ? " enabled" : " disabled";
    if (window.focus) line += " focus";
    if (window.foreground) line += " foreground";
    line += " rect " + rectText(window.rect);
    line += " owner " + handleText(window.owner);
    line += " process " + std::to_string(window.processId);
    return line;
}

std::string screenText() {
    auto size = platform::window::screenSize();
    return std::to_string(size.width) + " x " + std::to_string(size.height) + " screen";
}

}  // namespace

Result Terminal::rotate(int angle) {
    settle();
    if (!platform::window::rotateScreen(angle))
        return Result::failure("cannot turn the screen to " + std::to_string(angle) + " degrees (0, 90, 180 or 270)");
    // Settled again after the turn, so the size in the message is the one in the new orientation.
    settle();
    return Result::success("turned to " + std::to_string(angle) + " degrees: a " + screenText());
}

Result Terminal::screenshot(const std::filesystem::path& file, const std::optional<WindowSelector>& window) {
    settle();
    // Screenshots are PNG files; data of one format under another's name would mislead.
    std::string extension = file.extension().string();
    // Lower-cased before comparing, so "shot.PNG" is accepted as well.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".png")
        return Result::badArgument("screenshots are PNG files: name the file .png (not \"" + file.filename().string() +
                                   "\")");
    std::shared_ptr<platform::gdi::Surface> picture;
    if (window) {
        auto found = findTopLevel(*window);
        // A hidden window is refused the same as a missing one.
        if (!found || !found->visible) return Result::failure("no " + window->describe() + " shows on the screen");
        picture = platform::window::windowScreenshot(found->handle);
        // A null picture means the window went away between the lookup and the capture.
        if (!picture) return Result::failure(window->describe() + " is gone");
        if (picture->width() == 0 || picture->height() == 0)
            return Result::failure(window->describe() + " lies outside the screen");
    } else {
        // Without a window the whole composed screen is captured.
        picture = platform::window::composeScreenshot();
    }
    std::error_code error;
    // Missing parent directories are created first; a failure there stops before any file is made.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    if (error) return Result::failure("cannot write " + file.string() + ": " + error.message());
    // Written beside the file and renamed over it only when whole, so a failed
    // screenshot leaves an existing file as it was.
    std::string partial = (file.has_parent_path() ? file : std::filesystem::path(".") / file).string() + ".XXXXXX";
    const int descriptor = mkstemp(partial.data());
    if (descriptor < 0) return Result::failure("cannot write " + file.string() + ": " + std::strerror(errno));
    ::close(descriptor);
    if (!platform::gdi::writePng(*picture, partial)) {
        std::filesystem::remove(partial, error);
        return Result::failure("cannot write " + file.string());
    }
    // mkstemp creates the file readable by its owner only, so read access for group and others is
    // added before the file takes its final name.
    std::filesystem::permissions(partial,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 error);
    std::filesystem::rename(partial, file, error);
    if (error) {
        // The temporary file is removed, so a failed rename leaves no stray file beside the
        // target.
        std::filesystem::remove(partial, error);
        return Result::failure("cannot write " + file.string() + ": it cannot be replaced");
    }
    return Result::success("wrote " + file.string() + " (" + std::to_string(picture->width()) + " x " +
                           std::to_string(picture->height()) + ")");
}

Result Terminal::windows() {
    settle();
    Result result = Result::success();
    for (const WindowInfo& window : platform::window::listWindows()) result.output.push_back(windowLine(window));
    // An empty listing gets a message instead of an empty output.
    if (result.output.empty()) result.message = "no windows";
    return result;
}

Result Terminal::at(int x, int y) {
    settle();
    HWND hit = WindowFromPoint(POINT{x, y});
    if (!hit) return Result::success("no window at " + std::to_string(x) + " " + std::to_string(y));
    // From the window that takes the point up to its top-level window.
    std::vector<WindowInfo> chain;
    // Walks the parent links upward; it stops at a window without a parent, or when a window's
    // details cannot be read.
    for (auto info = platform::window::windowInfo(hit); info; info = platform::window::windowInfo(info->parent)) {
        chain.push_back(*info);
        if (!info->parent) break;
    }
    Result result = Result::success();
    size_t depth = 0;
    // The chain is read backwards so the top-level window comes first as "window" and each deeper
    // control is indented two more spaces, e.g. a button in a dialog gives "window ..." then "
    // control id 1 ...".
    for (auto it = chain.rbegin(); it != chain.rend(); ++it, ++depth) {
        std::string line =
            depth == 0 ? "window " : std::string(depth * 2, ' ') + "control id " + std::to_string(it->id) + " ";
        line += handleText(it->handle) + " " + platform::text::toUtf8(it->className) + " \"" +
            oneLine(platform::text::toUtf8(it->title)) + "\"";
        auto process = platform::kernel::findProcess(it->processId);
        line += " process " + std::to_string(it->processId);
        // The process name is added only when the process can still be found.
        if (process) line += " " + platform::text::toUtf8(process->name);
        result.output.push_back(line);
    }
    return result;
}

Result Terminal::expectPixel(int x, int y, COLORREF color) {
    settle();
    auto picture = platform::window::composeScreenshot();
    const std::string expected = "pixel " + std::to_string(x) + " " + std::to_string(y) + " " + colorText(color);
    // The point is checked against the captured picture's size, so negative or too-large
    // coordinates are a mismatch rather than a read outside the rows.
    if (x < 0 || y < 0 || x >= picture->width() || y >= picture->height())
        return Result::mismatch(expected, "a point outside the " + screenText());
    const uint16_t pixel = picture->row(y)[x];
    // Screen pixels are 16-bit RGB565, so the expected colour is converted to that form first, and
    // colours that differ only in bits RGB565 drops compare equal.
    if (pixel == platform::gdi::toRgb565(color)) return Result::success();
    // The found colour is the pixel widened back, so it can differ slightly from the one that was
    // expected.
    return Result::mismatch(expected, colorText(platform::gdi::fromRgb565(pixel)));
}

}  // namespace sim
