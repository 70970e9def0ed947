// The battery: its voltage and whether its query answers.
#include "simulator/automation/parse.h"
#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {

// Builds the battery rows. "battery fail" and "battery ok" are rows of their own, so the
// longest-name match sends "battery fail" to its own row instead of to "battery" with the argument
// "fail".
std::vector<Command> batteryCommands() {
    return {
        {.name = "battery",
         .usage = "battery [MV]",
         .summary = "sets the main battery's voltage in millivolts; without MV shows it",
         .maxArgs = 1,
         .run =
             [](CommandContext& c, Args a) {
                 // With no argument the command only reports the current state; maxArgs allows at
                 // most one word.
                 if (a.empty()) return c.terminal.batteryStatus();
                 // "battery 3700" asks the terminal for 3700 mV. A word that parseDword refuses
                 // ends the command with a bad-argument result, and the battery is left unchanged.
                 auto millivolts = parseDword(a[0].text);
                 if (!millivolts) return Result::badArgument("\"" + a[0].text + "\" is not a voltage in millivolts");
                 return c.terminal.battery(*millivolts);
             }},
        {.name = "battery fail",
         .usage = "battery fail",
         .summary = "makes the power-status query fail",
         .maxArgs = 0,
         .run = [](CommandContext& c, Args) { return c.terminal.batteryFails(true); }},
        {.name = "battery ok",
         .usage = "battery ok",
         .summary = "lets the power-status query answer again",
         .maxArgs = 0,
         .run = [](CommandContext& c, Args) { return c.terminal.batteryFails(false); }},
    };
}

}  // namespace sim::commands
