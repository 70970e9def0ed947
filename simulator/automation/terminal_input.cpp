// Touch and keys: taps, clicks on controls, hardware keys, the input log and
// the keys programs inject.
#include <windows.h>

#include "platform/window/input.h"
#include "platform/text/utf.h"
#include "platform/window/screen.h"
#include "simulator/automation/key_names.h"
#include "simulator/automation/terminal.h"

namespace sim {
namespace {

namespace window = platform::window;

// Bounds are inclusive at 0 and exclusive at the size, so a 240 x 320 screen accepts x from 0 to
// 239.
bool onScreen(int x, int y) {
    auto size = window::screenSize();
    return x >= 0 && y >= 0 && x < size.width && y < size.height;
}

Result outside(int x, int y) {
    auto size = window::screenSize();
    return Result::failure(std::to_string(x) + " " + std::to_string(y) + " is outside the " +
                           std::to_string(size.width) + " x " + std::to_string(size.height) + " screen");
}

std::string keyNames(const std::vector<BYTE>& keys) {
    std::string text;
    for (BYTE vk : keys) text += (text.empty() ? "" : "+") + virtualKeyName(vk);
    return text;
}

}  // namespace

Result Terminal::press(int x, int y) {
    settle();
    if (!onScreen(x, y)) return outside(x, y);
    return Result::success(window::describeInput(window::tapDown(x, y)));
}

Result Terminal::release(int x, int y) {
    settle();
    if (!onScreen(x, y)) return outside(x, y);
    return Result::success(window::describeInput(window::tapUp(x, y)));
}

// A press that fails stops the tap before any release. release settles again before the touch is
// lifted, and the message joins both descriptions with "; ".
Result Terminal::tap(int x, int y) {
    Result down = press(x, y);
    if (!down) return down;
    Result up = release(x, y);
    up.message = down.message + "; " + up.message;
    return up;
}

// The top-level window and the control must both be found and visible. The tap goes to the
// control's centre by default. A given point is an offset from the control's top-left and must lie
// within its width and height: with a rect of 20..120 by 40..70, an offset of 5,10 taps 25,50.
Result Terminal::click(const WindowSelector& selector, UINT_PTR id, std::optional<POINT> at) {
    settle();
    auto found = findTopLevel(selector);
    if (!found || !found->visible) return Result::failure("no " + selector.describe() + " shows on the screen");
    auto control = findControl(found->handle, id);
    if (!control) return Result::failure(selector.describe() + " has no control " + std::to_string(id));
    if (!control->visible)
        return Result::failure("control " + std::to_string(id) + " of " + selector.describe() + " is hidden");
    const RECT& rect = control->rect;
    POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    if (at) {
        if (at->x < 0 || at->y < 0 || at->x >= rect.right - rect.left || at->y >= rect.bottom - rect.top)
            return Result::failure(std::to_string(at->x) + " " + std::to_string(at->y) + " is outside control " +
                                   std::to_string(id) + " (" + std::to_string(rect.right - rect.left) + " x " +
                                   std::to_string(rect.bottom - rect.top) + ")");
        point = POINT{rect.left + at->x, rect.top + at->y};
    }
    return tap(static_cast<int>(point.x), static_cast<int>(point.y));
}

// Down presses the keys in order, Up releases them in reverse, and Press does both. Shift+A
// therefore runs Shift down, A down, A up, Shift up. The settle after each event lets the device
// handle that event before the next one.
Result Terminal::key(const std::vector<BYTE>& keys, KeyAction action) {
    settle();
    if (keys.empty()) return Result::failure("no key to press");
    if (action != KeyAction::Up) {
        for (BYTE vk : keys) {
            window::deviceKey(vk, true);
            settle();
        }
    }
    if (action != KeyAction::Down) {
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
            window::deviceKey(*it, false);
            settle();
        }
    }
    const char* what = action == KeyAction::Press ? "pressed " : action == KeyAction::Down ? "held " : "let go ";
    return Result::success(what + keyNames(keys));
}

// Every character is mapped to a stroke before any key is sent, so an unmappable character types
// nothing at all. Each UTF-16 unit is looked up on its own. The results of the individual key
// calls are not checked, and the count reports the strokes sent.
Result Terminal::type(std::string_view text) {
    settle();
    const std::u16string characters = platform::text::toUtf16(text);
    // Caps Lock turns what Shift does to a letter around.
    const bool capsLock = (window::asyncKeyState()[VK_CAPITAL] & 0x01) != 0;
    std::vector<std::vector<BYTE>> strokes;
    for (char16_t character : characters) {
        auto stroke = keyForCharacter(character);
        if (!stroke) {
            return Result::badArgument("no key types \"" + platform::text::toUtf8(std::u16string(1, character)) +
                                       "\"; nothing was typed");
        }
        bool shift = stroke->shift;
        // With Caps Lock on, "a" (no Shift) is sent as Shift+A, and "A" is sent without Shift.
        if (capsLock && stroke->vk >= 'A' && stroke->vk <= 'Z') shift = !shift;
        strokes.push_back(shift ? std::vector<BYTE>{VK_SHIFT, stroke->vk} : std::vector<BYTE>{stroke->vk});
    }
    for (const auto& keys : strokes) key(keys);
    return Result::success("typed " + std::to_string(strokes.size()) + " character(s)");
}

Result Terminal::input() {
    settle();
    Result result = Result::success();
    for (const auto& record : window::inputLog()) result.output.push_back(window::describeInput(record));
    // Gives an empty log a message of its own, so that no output still reads as an answer.
    if (result.output.empty()) result.message = "no input since the log was cleared";
    return result;
}

Result Terminal::inputClear() {
    settle();
    window::clearInputLog();
    return Result::success();
}

// Only records whose source is Injected are compared: key, direction and the silent flag, in
// order. An empty expected list is shown as "none", and a mismatch shows the injected keys through
// injectedKeysText().
Result Terminal::expectInjected(std::string_view keyLog) {
    settle();
    auto expected = parseKeyEvents(keyLog);
    if (!expected)
        return Result::failure("\"" + std::string(keyLog) +
                               "\" is not a list of key events like \"10 down silent, 10 up\"");
    std::vector<KeyEvent> injected;
    for (const auto& record : window::inputLog()) {
        if (record.source != window::InputSource::Injected) continue;
        injected.push_back({record.vk, record.kind == window::InputKind::KeyDown, record.silent});
    }
    if (injected == *expected) return Result::success();
    return Result::mismatch("injected keys " + (expected->empty() ? std::string("none") : std::string(keyLog)),
                            window::injectedKeysText());
}

}  // namespace sim
