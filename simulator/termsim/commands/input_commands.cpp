// Touch and keys: tap, press, release, click, key, input, input clear and
// expect injected.
#include "simulator/automation/key_names.h"
#include "simulator/automation/parse.h"
#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {
namespace {

// Builds one runner for tap, press and release out of a pointer to a Terminal member that takes
// screen X and Y. The member pointer is captured by value, so each command gets its own lambda
// that calls it on whichever terminal the context holds.
std::function<Result(CommandContext&, Args)> atPoint(Result (Terminal::*touch)(int, int)) {
    return [touch](CommandContext& c, Args a) {
        Result error;
        // pointArgs reads X and Y from arguments 0 and 1. When either is bad it fills error and
        // returns an empty optional, and that error becomes the command's result unchanged.
        auto point = pointArgs(a, 0, error);
        if (!point) return error;
        // The parsed coordinates are narrowed to int because the Terminal touch members take int.
        return (c.terminal.*touch)(static_cast<int>(point->x), static_cast<int>(point->y));
    };
}

// "key VK", "key VK+VK", "key VK down|up".
Result runKey(CommandContext& c, Args a) {
    // A chord such as SHIFT+A comes back as the keys held together. An empty optional means some
    // part of the chord is not a key, and the whole argument is refused.
    auto keys = parseKeyChord(a[0].text);
    if (!keys) return Result::badArgument("\"" + a[0].text + "\" is not a key (0xNN or a name such as RETURN)");
    // With one argument the key goes down and then up. A second argument of "down" or "up",
    // matched in any case (so "DOWN" works), sends only that half, and any other word is refused.
    auto action = Terminal::KeyAction::Press;
    if (a.size() == 2) {
        if (equalsIgnoringCase(a[1].text, "down")) action = Terminal::KeyAction::Down;
        else if (equalsIgnoringCase(a[1].text, "up")) action = Terminal::KeyAction::Up;
        else return Result::badArgument("\"" + a[1].text + "\" is neither down nor up");
    }
    return c.terminal.key(*keys, action);
}

}  // namespace

// Each run function reads up to minArgs arguments without checking a.size(). The minArgs and
// maxArgs of each entry must therefore cover every index its run uses.
std::vector<Command> inputCommands() {
    return {
        {.name = "tap",
         .usage = "tap X Y",
         .summary = "taps the screen at X Y (screen coordinates): a press, then a release",
         .details = "Prints where the press and the release went. A point outside the screen fails.",
         .minArgs = 2,
         .maxArgs = 2,
         .run = atPoint(&Terminal::tap)},
        {.name = "press",
         .usage = "press X Y",
         .summary = "puts a finger down at X Y and leaves it there",
         .minArgs = 2,
         .maxArgs = 2,
         .run = atPoint(&Terminal::press)},
        {.name = "release",
         .usage = "release X Y",
         .summary = "lifts the finger at X Y",
         .minArgs = 2,
         .maxArgs = 2,
         .run = atPoint(&Terminal::release)},
        {.name = "click",
         .usage = "click TITLE ID [X Y]",
         .summary = "taps the control ID of the window TITLE: on its centre, or at X Y inside it",
         .details = "TITLE is a window's title or class:NAME. X Y count from the control's top left corner.",
         .minArgs = 2,
         .maxArgs = 4,
         .run =
             [](CommandContext& c, Args a) {
                 // With maxArgs 4, three arguments would be an X without a Y, so that case is
                 // refused before anything is parsed. Two arguments mean no point at all.
                 if (a.size() == 3) return Result::failure("a point inside the control needs both X and Y");
                 Result error;
                 // controlIdArg parses ID from the second argument and fills error when it is not
                 // a control ID.
                 auto id = controlIdArg(a[1], error);
                 if (!id) return error;
                 // at stays empty with two arguments, and click receives it empty, so the
                 // control's centre is used.
                 std::optional<POINT> at;
                 if (a.size() == 4) {
                     // X and Y are arguments 2 and 3 and count from the control's top left corner,
                     // not from the screen.
                     at = pointArgs(a, 2, error);
                     if (!at) return error;
                 }
                 return c.terminal.click(WindowSelector::parse(a[0].text), *id, at);
             }},
        {.name = "key",
         .usage = "key VK[+VK…] [down|up]",
         .summary = "presses a hardware key (down, then up), or keys held together (A+B), or only down or up",
         .details = "VK is 0xNN or a name: RETURN, ESCAPE, TAB, SPACE, BACK, LEFT, RIGHT, UP, DOWN,\n"
                    "HOME, END, PRIOR, NEXT, INSERT, DELETE, SHIFT, CONTROL, MENU (ALT), F1…F24,\n"
                    "NUMPAD0…NUMPAD9, a letter or a digit; VK_ may lead, case is ignored.\n"
                    "The terminal's own keys: HOMEKEY (0xD8), SCAN (0xC6), APP1…APP6 (0xC1…0xC6),\n"
                    "OEM_1…OEM_7, OEM_PLUS, OEM_COMMA, OEM_MINUS, OEM_PERIOD.\n"
                    "Keys held together are pressed in order and let go in reverse order.",
         .minArgs = 1,
         .maxArgs = 2,
         .run = runKey},
        {.name = "type",
         .usage = "type TEXT",
         .summary = "types the text with the keys that make its characters (Shift where needed)",
         .details = "Each character is a key press, as the US layout types it. A character that no\n"
                    "key types is refused and nothing is typed. Quote a text with blanks.",
         .minArgs = 1,
         .maxArgs = 1,
         .run = [](CommandContext& c, Args a) { return c.terminal.type(a[0].text); }},
        {.name = "input",
         .usage = "input",
         .summary = "shows the input log: every tap and key since `input clear`, and where it went",
         .maxArgs = 0,
         .run = [](CommandContext& c, Args) { return c.terminal.input(); }},
        {.name = "input clear",
         .usage = "input clear",
         .summary = "empties the input log (and so the injected keys)",
         .maxArgs = 0,
         .run = [](CommandContext& c, Args) { return c.terminal.inputClear(); }},
        {.name = "expect injected",
         .usage = "expect injected KEYLOG",
         .summary = "programs injected exactly these key events (keybd_event) since `input clear`",
         .details = "KEYLOG: events separated by commas, each the key code in hex without 0x (or a\n"
                    "key's name of three letters or more, as key takes it), down or up, and silent\n"
                    "for KEYEVENTF_SILENT: 10 down silent, 41 down silent, 41 up silent, SHIFT up\n"
                    "silent. `none` for no event. It may be quoted or not.",
         .minArgs = 1,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 // Without maxArgs, an unquoted key log arrives split into words, and the commas
                 // stay attached to the words. For example, 41 down silent, 41 up silent arrives
                 // as six words and is rejoined into "41 down silent, 41 up silent". A quoted log
                 // arrives as one word and passes through unchanged.
                 std::string keyLog;
                 // The blank is added only before the second and later words, so the rebuilt log
                 // never starts with a space.
                 for (const auto& word : a) keyLog += (keyLog.empty() ? "" : " ") + word.text;
                 return c.terminal.expectInjected(keyLog);
             }},
    };
}

}  // namespace sim::commands
