// Message boxes and the cursor: waiting for a box, answering it, and the
// message box and cursor expectations.
#include <windows.h>

#include "platform/text/utf.h"
#include "platform/window/dialog_info.h"
#include "simulator/automation/screen_words.h"
#include "simulator/automation/terminal.h"

namespace sim {
namespace {

using platform::window::MessageBoxInfo;

// The first entry of messageBoxes() is taken as the box on top; an empty list means that no box is
// showing.
std::optional<MessageBoxInfo> topMessageBox() {
    auto boxes = platform::window::messageBoxes();
    if (boxes.empty()) return std::nullopt;
    return boxes.front();
}

// Adds quotes around the text for messages only; quotes inside the text are not escaped.
std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// With no timeout given, patienceMs() is used. settleUntil runs the device until a box exists or
// the time is up. On a false return, an interrupt is reported ahead of the timeout, so a script
// can tell the two apart.
Result Terminal::waitMessageBox(std::optional<uint64_t> deviceTimeoutMs) {
    const uint64_t timeout = deviceTimeoutMs ? *deviceTimeoutMs : patienceMs();
    if (settleUntil([] { return topMessageBox().has_value(); }, timeout)) return Result::success();
    if (interrupted()) return Result::failure("interrupted");
    return Result::failure("no message box showed within " + std::to_string(timeout) + " ms");
}

Result Terminal::answer(int buttonId) {
    settle();
    auto box = topMessageBox();
    if (!box) return Result::failure("no message box");
    auto button = findControl(box->handle, static_cast<UINT_PTR>(buttonId));
    if (!button || !button->visible)
        return Result::failure("the message box " + inQuotes(messageBoxLine(box->text)) + " has no " +
                               buttonName(buttonId) + " button (it has " + buttonSetName(box->buttons) + ")");
    const RECT& rect = button->rect;
    Result pressed =
        tap(static_cast<int>((rect.left + rect.right) / 2), static_cast<int>((rect.top + rect.bottom) / 2));
    if (!pressed) return pressed;
    settle();  // the box's loop ends and takes it away
    for (const auto& shown : platform::window::messageBoxes())
        if (shown.handle == box->handle)
            return Result::failure("the message box " + inQuotes(messageBoxLine(box->text)) + " still shows after " +
                                   buttonName(buttonId) + " was pressed");
    return Result::success("pressed " + buttonName(buttonId));
}

// The expected description is built before anything is compared, so a mismatch names everything
// that was asked for. Caption and buttons are only compared when given. The shown text goes
// through messageBoxLine before it is compared with the text, and the caption is compared as
// UTF-8.
Result Terminal::expectMessageBox(std::string_view text, std::optional<std::string_view> caption,
                                  std::optional<std::vector<int>> buttons) {
    settle();
    std::string expected = "a message box " + inQuotes(text);
    if (caption) expected += " captioned " + inQuotes(*caption);
    if (buttons) expected += " with buttons " + buttonSetName(*buttons);
    auto box = topMessageBox();
    if (!box) return Result::mismatch(expected, "no message box");
    const std::string shownText = messageBoxLine(box->text);
    const std::string shownCaption = platform::text::toUtf8(box->caption);
    const bool holds =
        shownText == text && (!caption || shownCaption == *caption) && (!buttons || box->buttons == *buttons);
    if (holds) return Result::success();
    return Result::mismatch(expected,
                            inQuotes(shownText) + " captioned " + inQuotes(shownCaption) + " with buttons " +
                                buttonSetName(box->buttons));
}

// Only the top box is looked at; a mismatch reports its text and caption.
Result Terminal::expectNoMessageBox() {
    settle();
    auto box = topMessageBox();
    if (!box) return Result::success();
    return Result::mismatch("no message box",
                            "a message box " + inQuotes(messageBoxLine(box->text)) + " captioned " +
                                inQuotes(platform::text::toUtf8(box->caption)));
}

// The wanted title is converted to UTF-16 and compared with the recorded titles. The list is
// walked from its back, so the last entry with that title decides. An earlier ending with the
// wanted result does not count if a later one differs.
Result Terminal::expectDialogResult(std::string_view title, long result) {
    settle();
    const std::u16string wanted = platform::text::toUtf16(std::string(title));
    const auto ended = platform::window::endedDialogs();
    const std::string expected =
        "the dialog " + inQuotes(std::string(title)) + " to have ended with " + std::to_string(result);
    for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
        if (it->title != wanted) continue;
        if (it->result == result) return Result::success();
        return Result::mismatch(expected, std::to_string(it->result));
    }
    return Result::mismatch(expected, "no such dialog ended");
}

// The mismatch names both the expected cursor and the shown cursor through cursorName.
Result Terminal::expectCursor(platform::window::CursorKind cursor) {
    settle();
    auto shown = platform::window::currentCursor();
    if (shown == cursor) return Result::success();
    return Result::mismatch("the " + std::string(cursorName(cursor)) + " cursor",
                            "the " + std::string(cursorName(shown)) + " cursor");
}

}  // namespace sim
