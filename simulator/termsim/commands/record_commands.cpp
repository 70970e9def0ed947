// Recording what a person does as a script: record start, record stop.
#include "simulator/termsim/commands/command_groups.h"
#include "simulator/termsim/recorder.h"

namespace sim::commands {
namespace {

// This shared failure is used by both record commands when the context has no recorder.
Result noRecorder() { return Result::failure("nothing records here (the console and the view record)"); }

}  // namespace

std::vector<Command> recordCommands() {
    return {
        {.name = "record start",
         .usage = "record start FILE",
         .summary = "records what is done from here on as a script in the host FILE",
         .details = "The console's command lines are written as they were typed, the view's taps\n"
                    "and keys as click, tap, press/release, key and answer lines; `wait idle`\n"
                    "follows a line that left the device busy. `termsim run FILE` replays it.",
         .minArgs = 1,
         .maxArgs = 1,
         .run =
             [](CommandContext& c, Args a) {
                 // The recorder is null in contexts that cannot record. FILE goes through
                 // c.hostPath before it reaches the recorder.
                 if (!c.recorder) return noRecorder();
                 return c.recorder->start(c.hostPath(a[0].text));
             }},
        {.name = "record stop",
         .usage = "record stop",
         .summary = "ends the recording and says how many lines it wrote",
         .maxArgs = 0,
         .run =
             [](CommandContext& c, Args) {
                 // Stopping checks for a recorder just as starting does, so record stop fails the
                 // same way where nothing records.
                 if (!c.recorder) return noRecorder();
                 return c.recorder->stop();
             }},
    };
}

}  // namespace sim::commands
