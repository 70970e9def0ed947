// The shell: hotkeys, the Start menu, the input panel, launches, the
// foreground window.
#include "simulator/automation/parse.h"
#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {
namespace {

// The message gives the range that expect hotkey accepts, 1 to 0xFE.
Result notAKey(const std::string& text) {
    return Result::badArgument("\"" + text + "\" is not a key code (1 to 0xFE)");
}

// "on"/"off", "open"/"close", "show"/"hide": the first word of the pair is true.
std::optional<bool> choice(const std::string& text, const char* yes, const char* no) {
    // The match is exact and case-sensitive, so "Open" is neither choice.
    if (text == yes) return true;
    if (text == no) return false;
    return std::nullopt;
}

// Names both accepted words, so the message is the same for every on/off style pair.
Result notOneOf(const std::string& text, const char* yes, const char* no) {
    return Result::badArgument("\"" + text + "\" is neither " + yes + " nor " + no);
}

}  // namespace

// The shell commands list hotkeys, drive the Start menu, input panel and foreground window, and
// check launches; each one checks its words and calls one terminal method.
std::vector<Command> shellCommands() {
    return {
        {.name = "hotkeys",
         .usage = "hotkeys",
         .summary = "lists every registered hotkey: key, modifiers, id, window and owning program",
         .maxArgs = 0,
         .run = [](CommandContext& c, Args) { return c.terminal.hotkeys(); }},
        {.name = "startmenu",
         .usage = "startmenu open|close",
         .summary = "opens or closes the shell's Start menu",
         .minArgs = 1,
         .maxArgs = 1,
         .run =
             [](CommandContext& c, Args a) {
                 // Open and close map to true and false through choice, and any other word is
                 // refused.
                 auto open = choice(a[0].text, "open", "close");
                 if (!open) return notOneOf(a[0].text, "open", "close");
                 return c.terminal.startMenu(*open);
             }},
        {.name = "activate",
         .usage = "activate TITLE",
         .summary = "brings a running program's window to the front, as the shell's task list does",
         .details = "The window becomes the foreground window (SetForegroundWindow), also a hidden one:\n"
                    "its owned windows, such as its menu bar, come to the top and its thread gets the keys.",
         .minArgs = 1,
         .maxArgs = 1,
         .run = [](CommandContext& c, Args a) { return c.terminal.activate(WindowSelector::parse(a[0].text)); }},
        {.name = "sip",
         .usage = "sip show|hide",
         .summary = "shows or hides the input panel, as SipShowIM does",
         .minArgs = 1,
         .maxArgs = 1,
         .run =
             [](CommandContext& c, Args a) {
                 auto show = choice(a[0].text, "show", "hide");
                 if (!show) return notOneOf(a[0].text, "show", "hide");
                 return c.terminal.sip(*show);
             }},
        {.name = "expect sip",
         .usage = "expect sip on|off",
         .summary = "the input panel shows (on) or not (off)",
         .minArgs = 1,
         .maxArgs = 1,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 auto on = choice(a[0].text, "on", "off");
                 if (!on) return notOneOf(a[0].text, "on", "off");
                 return c.terminal.expectSip(*on);
             }},
        {.name = "expect hotkey",
         .usage = "expect hotkey VK [MODS] registered|unregistered [by PROGRAM]",
         .summary = "a hotkey of key VK is registered, or none is",
         .details = "VK is a key code (0xC1 or 193). MODS is ALT, CTL, SHIFT, WIN, KEYUP joined by +,\n"
                    "none, or a number; without MODS a hotkey with any modifiers counts. With\n"
                    "\"by PROGRAM\" only hotkeys of that program's processes count.",
         .minArgs = 2,
         .maxArgs = 5,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 // The key code must lie between 1 and 0xFE: the upper bound is given to the
                 // parser and zero is refused here.
                 auto vk = parseUnsigned(a[0].text, 0xFE);
                 if (!vk || *vk == 0) return notAKey(a[0].text);
                 // at walks the optional layout VK [MODS] registered|unregistered [by PROGRAM].
                 size_t at = 1;
                 std::optional<UINT> modifiers;
                 // minArgs 2 ensures a[1] exists; any word there other than registered or
                 // unregistered is taken as MODS, as in "0xC1 ALT+CTL registered".
                 if (a[at].text != "registered" && a[at].text != "unregistered") {
                     modifiers = parseModifiers(a[at].text);
                     if (!modifiers) return Result::badArgument("\"" + a[at].text + "\" is not a set of modifiers");
                     ++at;
                 }
                 // This catches a MODS word with nothing after it, such as "expect hotkey 0xC1
                 // ALT".
                 if (at >= a.size()) return Result::badArgument("registered or unregistered is missing");
                 auto registered = choice(a[at].text, "registered", "unregistered");
                 if (!registered) return notOneOf(a[at].text, "registered", "unregistered");
                 ++at;
                 // An empty program means hotkeys of any process count.
                 std::optional<std::string_view> program;
                 if (at < a.size()) {
                     // "by PROGRAM" must be exactly the last two words, so a lone "by" or extra
                     // words after PROGRAM are refused.
                     if (a[at].text != "by" || at + 2 != a.size())
                         return Result::badArgument("expected \"by PROGRAM\" after " + a[at - 1].text);
                     program = a[at + 1].text;
                 }
                 // An empty modifiers value means a hotkey with any modifiers matches.
                 return c.terminal.expectHotkey(static_cast<UINT>(*vk), modifiers, *registered, program);
             }},
        {.name = "expect launched",
         .usage = "expect launched PROGRAM [ARGS…]",
         .summary = "the shell started PROGRAM since the last `launched clear`; with ARGS, with that command line",
         .details = "ARGS make a command line as `start` makes it (joined by blanks, an argument\n"
                    "with blanks in double quotes), compared with the whole one the program got.",
         .minArgs = 1,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 // With one word only the program is checked; with more, the rest become the
                 // argument list compared with the command line.
                 if (a.size() == 1) return c.terminal.expectLaunched(a[0].text);
                 return c.terminal.expectLaunched(a[0].text, textsOf(a.subspan(1)));
             }},
        {.name = "launched clear",
         .usage = "launched clear",
         .summary = "forgets the programs the shell started so far",
         .maxArgs = 0,
         .run = [](CommandContext& c, Args) { return c.terminal.launchedClear(); }},
        {.name = "expect active",
         .usage = "expect active TITLE",
         .summary = "the foreground window is titled TITLE (or is of class NAME, written class:NAME)",
         .minArgs = 1,
         .maxArgs = 1,
         .expectation = true,
         .run = [](CommandContext& c, Args a) { return c.terminal.expectActive(a[0].text); }},
    };
}

}  // namespace sim::commands
