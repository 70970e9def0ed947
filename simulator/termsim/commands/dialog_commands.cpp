// Message boxes and the cursor: answer, wait messagebox, expect messagebox,
// expect no-messagebox and expect cursor.
#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {
namespace {

// expect messagebox TEXT [caption CAPTION] [buttons SET], the options in any order.
Result runExpectMessageBox(CommandContext& c, Args a) {
    // Each option may appear only once. A repeated caption or buttons fails its own test and falls
    // through to the error below.
    std::optional<std::string_view> caption;
    std::optional<std::vector<int>> buttons;
    // Options are read as key and value pairs, starting with the word after TEXT. "expect
    // messagebox Saved buttons okcancel caption Camera" reads buttons at index 1 and caption at
    // index 3; maxArgs 5 leaves room for at most two pairs.
    for (size_t i = 1; i < a.size(); i += 2) {
        // A trailing keyword with nothing after it, such as "caption" as the last word, is
        // reported as needing a value.
        if (i + 1 >= a.size()) return Result::badArgument("\"" + a[i].text + "\" needs a value");
        // Only unquoted keywords count; a quoted "caption" in a key position ends in the error
        // below.
        if (a[i].text == "caption" && !a[i].quoted && !caption) {
            caption = a[i + 1].text;
        } else if (a[i].text == "buttons" && !a[i].quoted && !buttons) {
            buttons = parseButtonSet(a[i + 1].text);
            if (!buttons)
                return Result::badArgument(
                    "\"" + a[i + 1].text +
                    "\" is not one of ok, okcancel, yesno, yesnocancel, retrycancel, abortretryignore");
        } else {
            return Result::badArgument("\"" + a[i].text + "\" is neither caption nor buttons");
        }
    }
    // An option that was not given stays nullopt, so the terminal compares only the text and the
    // options the line named.
    return c.terminal.expectMessageBox(a[0].text, caption, buttons);
}

}  // namespace

// Builds the dialog rows. Each parses its words into a button, cursor or number and returns a
// bad-argument result for an unknown word before it calls the terminal.
std::vector<Command> dialogCommands() {
    return {
        {.name = "answer",
         .usage = "answer ok|yes|no|cancel|retry|abort|ignore",
         .summary = "taps that button of the top-most message box; fails when there is none",
         .details = "Fails as well when the box has no such button or still shows afterwards.",
         .minArgs = 1,
         .maxArgs = 1,
         .run =
             [](CommandContext& c, Args a) {
                 auto button = parseButton(a[0].text);
                 if (!button)
                     return Result::badArgument("\"" + a[0].text +
                                                "\" is not one of ok, yes, no, cancel, retry, abort, ignore");
                 return c.terminal.answer(*button);
             }},
        {.name = "wait messagebox",
         .usage = "wait messagebox [TIMEOUT]",
         .summary = "waits until a message box shows (TIMEOUT in device ms)",
         .details = "Without TIMEOUT it waits 10 s of real time or 10000 device ms, whichever is longer.",
         .maxArgs = 1,
         .run =
             [](CommandContext& c, Args a) {
                 std::optional<uint64_t> timeout;
                 // With no argument, timeout stays nullopt and the terminal uses its default wait;
                 // maxArgs 1 means any argument sits at index 0.
                 if (a.size() == 1) {
                     Result error;
                     timeout = timeoutArg(a, 0, 0, error);
                     if (!timeout) return error;
                 }
                 return c.terminal.waitMessageBox(timeout);
             }},
        {.name = "expect messagebox",
         .usage = "expect messagebox TEXT [caption CAPTION] [buttons SET]",
         .summary = "the top-most message box shows TEXT, and the CAPTION and buttons when given",
         .details = "TEXT is the whole text; a line break in the box reads as one blank. SET is one of\n"
                    "ok, okcancel, yesno, yesnocancel, retrycancel, abortretryignore.",
         .minArgs = 1,
         .maxArgs = 5,
         .expectation = true,
         .run = runExpectMessageBox},
        {.name = "expect no-messagebox",
         .usage = "expect no-messagebox",
         .summary = "no message box shows",
         .maxArgs = 0,
         .expectation = true,
         .run = [](CommandContext& c, Args) { return c.terminal.expectNoMessageBox(); }},
        {.name = "expect cursor",
         .usage = "expect cursor wait|arrow|none",
         .summary = "the cursor on the screen is the wait cursor, the arrow, or none",
         .minArgs = 1,
         .maxArgs = 1,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 auto cursor = parseCursor(a[0].text);
                 if (!cursor) return Result::badArgument("\"" + a[0].text + "\" is not one of wait, arrow, none");
                 return c.terminal.expectCursor(*cursor);
             }},
        {.name = "expect dialog-result",
         .usage = "expect dialog-result TITLE VALUE",
         .summary = "the modal dialog titled TITLE that ended last returned VALUE to its program",
         .details = "What DialogBoxParamW (or MessageBoxW, by its caption) returned, decimal or 0x hex,\n"
                    "may be negative. The latest 100 modal dialogs that ended are kept.",
         .minArgs = 2,
         .maxArgs = 2,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 const std::string& text = a[1].text;
                 char* end = nullptr;
                 // Base 0 reads decimal, 0x hex and a leading minus, so "-1" and "0x10" (16) are
                 // both valid. The empty check refuses "", which strtol would otherwise read as 0.
                 const long value = std::strtol(text.c_str(), &end, 0);
                 if (text.empty() || *end != 0) return Result::badArgument("\"" + text + "\" is not a number");
                 // TITLE is passed as written; the terminal decides which ended dialog it names.
                 return c.terminal.expectDialogResult(a[0].text, value);
             }},
    };
}

}  // namespace sim::commands
