// Looking inside: a window's text, what lies under a point, waiting for a
// control, messages posted and sent as another program would, and hotkeys.
#include "simulator/automation/message_names.h"
#include "simulator/automation/parse.h"
#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {
namespace {

// post and send: TITLE MESSAGE WPARAM LPARAM.
Result runMessage(CommandContext& c, Args a, bool send) {
    // parseMessage accepts a name, a name plus a number, or a plain number. An empty result
    // refuses the command before any window is looked up.
    auto message = parseMessage(a[1].text);
    if (!message) return Result::badArgument("\"" + a[1].text + "\" is not a message (WM_CLOSE, WM_USER+1, 0x10, …)");
    // UINT32_MAX is the upper bound, so a WPARAM that needs more than 32 bits is refused rather
    // than cut short.
    auto wParam = parseUnsigned(a[2].text, UINT32_MAX);
    if (!wParam) return Result::badArgument("\"" + a[2].text + "\" is not a 32-bit WPARAM");
    auto lParam = parseUnsigned(a[3].text, UINT32_MAX);
    if (!lParam) return Result::badArgument("\"" + a[3].text + "\" is not a 32-bit LPARAM");
    // Both post and send parse the window the same way: a title, or class:NAME.
    const auto window = WindowSelector::parse(a[0].text);
    // LPARAM is signed on the device: 0xFFFFFFFF reads as -1 there.
    const auto deviceLParam = static_cast<LPARAM>(static_cast<int32_t>(static_cast<uint32_t>(*lParam)));
    // post and send parse identical arguments; the flag from the command table only chooses which
    // Terminal member receives them.
    return send ? c.terminal.send(window, *message, static_cast<WPARAM>(*wParam), deviceLParam)
                : c.terminal.post(window, *message, static_cast<WPARAM>(*wParam), deviceLParam);
}

// This help text is shared by post and send, and send appends its own note about sends that have
// not returned.
constexpr const char* kMessageDetails =
    "MESSAGE: a name (WM_CLOSE, WM_COMMAND, WM_KEYDOWN, WM_HOTKEY, WM_USER, WM_APP, …),\n"
    "a name plus a number (WM_USER+1) or a number (0x10). WPARAM and LPARAM: numbers of\n"
    "32 bits (0xFFFFFFFF is -1). Messages whose parameters are pointers (WM_SETTEXT, …)\n"
    "are refused. WM_COMMAND with WPARAM ID presses the menu command ID.";

}  // namespace

std::vector<Command> inspectCommands() {
    return {
        {.name = "text",
         .usage = "text TITLE [ID]",
         .summary = "prints the text of the window TITLE, or of its control ID",
         .minArgs = 1,
         .maxArgs = 2,
         .run =
             [](CommandContext& c, Args a) {
                 // With one argument, id stays empty and text reads the window itself rather than
                 // one of its controls.
                 std::optional<UINT_PTR> id;
                 if (a.size() == 2) {
                     Result error;
                     id = controlIdArg(a[1], error);
                     if (!id) return error;
                 }
                 return c.terminal.text(WindowSelector::parse(a[0].text), id);
             }},
        {.name = "expect text",
         .usage = "expect text TITLE [ID] TEXT",
         .summary = "the window TITLE, or its control ID, has exactly the text TEXT",
         .minArgs = 2,
         .maxArgs = 3,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 // TEXT is always the last argument, so a.back() finds it whether or not an ID
                 // sits in between. With three arguments the middle one is the ID.
                 std::optional<UINT_PTR> id;
                 if (a.size() == 3) {
                     Result error;
                     id = controlIdArg(a[1], error);
                     if (!id) return error;
                 }
                 return c.terminal.expectText(WindowSelector::parse(a[0].text), id, a.back().text);
             }},
        {.name = "wait control",
         .usage = "wait control TITLE ID visible|hidden|enabled|disabled|focus [TIMEOUT]",
         .summary = "waits until the control ID of the window TITLE is in that state (TIMEOUT in device ms)",
         .details = "Without TIMEOUT it waits 10 s of real time or 10000 device ms, whichever is longer.",
         .minArgs = 3,
         .maxArgs = 4,
         .run =
             [](CommandContext& c, Args a) {
                 Result error;
                 auto id = controlIdArg(a[1], error);
                 if (!id) return error;
                 // The state must be one of the five words; parseControlState decides which
                 // spellings it accepts.
                 auto state = parseControlState(a[2].text);
                 if (!state)
                     return Result::badArgument("\"" + a[2].text +
                                                "\" is not one of visible, hidden, enabled, disabled, focus");
                 // Without TIMEOUT, timeout stays empty and waitControl applies the default given
                 // in details.
                 std::optional<uint64_t> timeout;
                 if (a.size() == 4) {
                     // timeoutArg parses argument 3 and fills error when it is not a usable
                     // timeout.
                     timeout = timeoutArg(a, 3, 0, error);
                     if (!timeout) return error;
                 }
                 return c.terminal.waitControl(WindowSelector::parse(a[0].text), *id, *state, timeout);
             }},
        {.name = "at",
         .usage = "at X Y",
         .summary = "the window under the screen point and its controls down to the one that takes it",
         .details = "A line each: handle, class, title in quotes, the control's id, the process id and name.",
         .minArgs = 2,
         .maxArgs = 2,
         .run =
             [](CommandContext& c, Args a) {
                 Result error;
                 auto point = pointArgs(a, 0, error);
                 if (!point) return error;
                 // The coordinates are narrowed to int, as they are for the touch commands.
                 return c.terminal.at(static_cast<int>(point->x), static_cast<int>(point->y));
             }},
        {.name = "post",
         .usage = "post TITLE MESSAGE WPARAM LPARAM",
         .summary = "posts a message to the window TITLE, as another program would",
         .details = kMessageDetails,
         .minArgs = 4,
         .maxArgs = 4,
         .run = [](CommandContext& c, Args a) { return runMessage(c, a, false); }},
        {.name = "send",
         .usage = "send TITLE MESSAGE WPARAM LPARAM",
         .summary = "sends a message to the window TITLE and prints what it returned",
         .details = std::string(kMessageDetails) +
             "\nA send that has not returned once the device is idle (a message box waits)\n"
             "fails and returns later.",
         .minArgs = 4,
         .maxArgs = 4,
         .run = [](CommandContext& c, Args a) { return runMessage(c, a, true); }},
        {.name = "expect hotkeys",
         .usage = "expect hotkeys none [PROGRAM]",
         .summary = "no hotkey is registered (by any process of PROGRAM)",
         .minArgs = 1,
         .maxArgs = 2,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 // Only the bare word none is accepted. A quoted "none" is refused as well, and
                 // the comparison is case-sensitive, so NONE fails.
                 if (a[0].quoted || a[0].text != "none")
                     return Result::badArgument("\"" + a[0].text + "\" is not none");
                 // A PROGRAM narrows the check to that program's processes; without one, a hotkey
                 // from any process makes the expectation fail.
                 if (a.size() == 2) return c.terminal.expectNoHotkeys(a[1].text);
                 return c.terminal.expectNoHotkeys();
             }},
    };
}

}  // namespace sim::commands
