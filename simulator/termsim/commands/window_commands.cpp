// Windows and controls: wait window, close, expect window and expect control.
#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {
namespace {

// The words are TITLE, ID and a state word, or rect followed by four numbers. The id is parsed
// first, so a bad id is reported before a bad state.
Result runExpectControl(CommandContext& c, Args a) {
    Result error;
    auto id = controlIdArg(a[1], error);
    if (!id) return error;
    const auto window = WindowSelector::parse(a[0].text);
    // rect takes exactly seven words: TITLE, ID, rect, X, Y, W, H.
    if (a[2].text == "rect") {
        if (a.size() != 7) return Result::failure("rect needs X Y W H");
        int values[4];
        for (size_t i = 0; i < 4; ++i) {
            // The first two numbers are named coordinates and the last two sizes, which only
            // changes the error text.
            auto value = integerArg(a[3 + i], i < 2 ? "a coordinate" : "a size", error);
            if (!value) return error;
            values[i] = *value;
        }
        // Width and height become right and bottom: X 10 Y 20 W 100 H 30 gives RECT{10, 20, 110,
        // 50}.
        return c.terminal.expectControlRect(window, *id,
                                            RECT{values[0], values[1], values[0] + values[2], values[1] + values[3]});
    }
    // A state word must be the last word, so extra words after it get the same message as an
    // unknown state.
    auto state = parseControlState(a[2].text);
    if (!state || a.size() != 3)
        return Result::badArgument("\"" + a[2].text +
                                   "\" is not one of visible, hidden, enabled, disabled, focus, rect X Y W H");
    return c.terminal.expectControl(window, *id, *state);
}

}  // namespace

// The window commands wait for, close and check top-level windows and their controls; TITLE always
// goes through WindowSelector::parse.
std::vector<Command> windowCommands() {
    return {
        {.name = "wait window",
         .usage = "wait window TITLE [TIMEOUT]",
         .summary = "waits until the window TITLE shows (TIMEOUT in device ms)",
         .details = "TITLE is a top-level window's title or class:NAME. Without TIMEOUT it waits 10 s\n"
                    "of real time or 10000 device ms, whichever is longer.",
         .minArgs = 1,
         .maxArgs = 2,
         .run =
             [](CommandContext& c, Args a) {
                 // An empty timeout leaves the default wait, described in the help text, to
                 // waitWindow.
                 std::optional<uint64_t> timeout;
                 if (a.size() == 2) {
                     Result error;
                     // The fallback 0 is never used, because this runs only when the second word
                     // is there.
                     timeout = timeoutArg(a, 1, 0, error);
                     if (!timeout) return error;
                 }
                 return c.terminal.waitWindow(WindowSelector::parse(a[0].text), timeout);
             }},
        {.name = "close",
         .usage = "close TITLE",
         .summary = "taps the OK button in the caption of the window TITLE",
         .minArgs = 1,
         .maxArgs = 1,
         .run = [](CommandContext& c, Args a) { return c.terminal.close(WindowSelector::parse(a[0].text)); }},
        {.name = "expect window",
         .usage = "expect window TITLE visible|hidden|foreground|focus|absent",
         .summary = "the window TITLE is in that state (focus: it or one of its controls has the focus)",
         .details = "When several top-level windows match, the top-most visible one counts, else the\n"
                    "top-most hidden one.",
         .minArgs = 2,
         .maxArgs = 2,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 // The state word is checked before the selector is built, so a bad state is
                 // reported whatever TITLE is.
                 auto state = parseWindowState(a[1].text);
                 if (!state)
                     return Result::badArgument("\"" + a[1].text +
                                                "\" is not one of visible, hidden, foreground, focus, absent");
                 return c.terminal.expectWindow(WindowSelector::parse(a[0].text), *state);
             }},
        {.name = "expect control",
         .usage = "expect control TITLE ID visible|hidden|enabled|disabled|focus|rect X Y W H",
         .summary = "the control ID of the window TITLE is in that state, or has that rectangle",
         .details = "The rectangle is in the parent's client coordinates: left, top, width, height.",
         .minArgs = 3,
         .maxArgs = 7,
         .expectation = true,
         .run = runExpectControl},
    };
}

}  // namespace sim::commands
