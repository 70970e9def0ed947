// The radios behind Radiokit, the library's call record and which build of the
// library is installed.
#include "simulator/automation/parse.h"
#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {
namespace {

// What `radio wlan|bt …` does to one radio.
Result setRadio(CommandContext& c, Radio radio, Args a) {
    // The first argument selects what to change; the radio itself is fixed by the command's name.
    const std::string& what = a[0].text;
    // query-result and delay are handled first because they are the only ones that take a value.
    // Each must have exactly two arguments.
    if (what == "query-result") {
        if (a.size() != 2)
            return Result::badArgument("radio " + std::string(radioName(radio)) + " query-result needs N");
        // parseInteger accepts a sign, so a negative N such as -5 is passed on.
        auto value = parseInteger(a[1].text);
        if (!value) return Result::badArgument("\"" + a[1].text + "\" is not a whole number");
        return c.terminal.radioQueryResult(radio, *value);
    }
    if (what == "delay") {
        if (a.size() != 2) return Result::badArgument("radio " + std::string(radioName(radio)) + " delay needs MS");
        // parseDword reads MS as an unsigned 32-bit time.
        auto ms = parseDword(a[1].text);
        if (!ms) return Result::badArgument("\"" + a[1].text + "\" is not a time in milliseconds");
        return c.terminal.radioDelay(radio, *ms);
    }
    // Every remaining word takes no value. An unknown word given with a value, such as foo 1, gets
    // this message rather than the "none of" one.
    if (a.size() != 1)
        return Result::badArgument("radio " + std::string(radioName(radio)) + " " + what + " takes nothing more");
    if (what == "on") return c.terminal.radioPower(radio, RadioPower::On);
    if (what == "off") return c.terminal.radioPower(radio, RadioPower::Off);
    if (what == "unknown") return c.terminal.radioPower(radio, RadioPower::Unknown);
    if (what == "fail-set") return c.terminal.radioSwitchFails(radio, true);
    // ok resets both faults. It drops the query override by passing nullopt and ends switch
    // failures. Only the second call's result is returned.
    if (what == "ok") {
        c.terminal.radioQueryResult(radio, std::nullopt);
        return c.terminal.radioSwitchFails(radio, false);
    }
    return Result::badArgument("\"" + what + "\" is none of on, off, unknown, fail-set, query-result, ok, delay");
}

// The radio is captured by value, so the WLAN and Bluetooth commands share setRadio but each
// passes its own radio.
Command radioCommand(Radio radio, const char* longName) {
    const std::string name = "radio " + std::string(radioName(radio));
    return {.name = name,
            .usage = name + " on|off|unknown|fail-set|query-result N|ok|delay MS",
            .summary = std::string("sets the ") + longName + " radio's state or fault switches",
            .details =
                "on, off: the radio's power. unknown: the state query fails (-1) until a switch "
                "succeeds. fail-set: switching fails (0) and changes nothing. query-result N: the "
                "state query returns N (a 32-bit number, may be negative) instead of 0, still writing "
                "the state when it is known (except for -1). ok: switching works and the query "
                "answers as usual again. delay MS: each switch takes MS milliseconds of device time.",
            .minArgs = 1,
            .maxArgs = 2,
            .run = [radio](CommandContext& c, Args a) { return setRadio(c, radio, a); }};
}

}  // namespace

std::vector<Command> radioCommands() {
    return {
        radioCommand(Radio::Wlan, "WLAN"),
        radioCommand(Radio::Bluetooth, "Bluetooth"),
        {.name = "radio calls",
         .usage = "radio calls",
         .summary = "lists the Radiokit calls since the last radio clear",
         .maxArgs = 0,
         .run = [](CommandContext& c, Args) { return c.terminal.radioCalls(); }},
        {.name = "radio clear",
         .usage = "radio clear",
         .summary = "forgets the Radiokit calls made so far",
         .maxArgs = 0,
         .run = [](CommandContext& c, Args) { return c.terminal.radioClear(); }},
        {.name = "radiokit",
         .usage = "radiokit install|remove|partial",
         .summary = "installs Radiokit.dll, removes it, or installs the build with only the set functions",
         .minArgs = 1,
         .maxArgs = 1,
         .run =
             [](CommandContext& c, Args a) {
                 const std::string& what = a[0].text;
                 // install and partial reach the same Terminal member, differing only in the build
                 // chosen.
                 if (what == "install") return c.terminal.radiokitInstall(Terminal::RadiokitBuild::Full);
                 if (what == "partial") return c.terminal.radiokitInstall(Terminal::RadiokitBuild::Partial);
                 if (what == "remove") return c.terminal.radiokitRemove();
                 return Result::badArgument("\"" + what + "\" is none of install, remove, partial");
             }},
        {.name = "expect radio",
         .usage = "expect radio wlan|bt on|off",
         .summary = "the radio's power is on or off",
         .minArgs = 2,
         .maxArgs = 2,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 // radioNamed maps the first argument to a radio, and an empty result refuses it.
                 auto radio = radioNamed(a[0].text);
                 if (!radio) return Result::badArgument("\"" + a[0].text + "\" is neither wlan nor bt");
                 // Only on and off are accepted, compared exactly; the unknown power state cannot
                 // be expected here.
                 if (a[1].text != "on" && a[1].text != "off") {
                     return Result::badArgument("\"" + a[1].text + "\" is neither on nor off");
                 }
                 return c.terminal.expectRadio(*radio, a[1].text == "on" ? RadioPower::On : RadioPower::Off);
             }},
        {.name = "expect radiocalls",
         .usage = "expect radiocalls CALL…",
         .summary = "the Radiokit calls since the last radio clear, in order",
         .details = "CALLs are separated by commas and written as radio calls lists them: "
                    "GetWLANPowerControl -> 0, SetWLANPowerControl(1) -> 1. none: no call.",
         .minArgs = 1,
         .expectation = true,
         .run = [](CommandContext& c, Args a) { return c.terminal.expectRadioCalls(textsOf(a)); }},
    };
}

}  // namespace sim::commands
