// Moving pictures of the screen: record screen.
#include <cmath>

#include "simulator/automation/parse.h"
#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {

namespace {

// The longest recording: a day of device time.
constexpr double kMaxRecordingSeconds = 24 * 60 * 60;

}  // namespace

// The single entry both starts and stops a recording, and the first word decides which one runs.
std::vector<Command> screencastCommands() {
    return {
        {.name = "record screen",
         .usage = "record screen FILE.webp|FILE.gif [SECONDS] | record screen stop",
         .summary = "records the screen as an animated picture until `record screen stop` or SECONDS of device time",
         .details = "A frame whenever the screen changes, shown from the device time of the change\n"
                    "until the next, so a script gives the same animation at any clock rate. The\n"
                    "last frame lasts until the end. WebP is lossless; a GIF keeps time in 1/100 s\n"
                    "and reduces a frame of more than 256 colours. The picture keeps the screen's\n"
                    "size at the start. A recording that still runs when the script or the input\n"
                    "ends is ended there and its file written. A relative FILE is taken from the\n"
                    "script's folder; missing folders are made. One recording at a time.",
         .minArgs = 1,
         .maxArgs = 2,
         .run =
             [](CommandContext& c, Args a) {
                 // Only an unquoted stop means stopping, so a quoted "stop" is taken as a file
                 // name; stop allows no further words.
                 if (a[0].text == "stop" && !a[0].quoted) {
                     if (a.size() > 1) return Result::failure("usage: record screen stop");
                     return c.terminal.recordScreenStop();
                 }
                 // With no limit the recording runs until record screen stop, or until the script
                 // or input ends.
                 std::optional<uint64_t> limitMs;
                 if (a.size() == 2) {
                     // The seconds must be above 0 and at most 86400, a day.
                     auto seconds = parsePositive(a[1].text);
                     if (!seconds || *seconds > kMaxRecordingSeconds)
                         return Result::failure("\"" + a[1].text +
                                                "\" is not a number of seconds (above 0, at most a day)");
                     // Seconds become whole milliseconds, rounded to the nearest one: 2.5 gives
                     // 2500 and 0.0016 gives 2.
                     limitMs = static_cast<uint64_t>(std::llround(*seconds * 1000));
                 }
                 // FILE is resolved against the script's folder; its extension is left to
                 // recordScreen.
                 return c.terminal.recordScreen(c.hostPath(a[0].text), limitMs);
             }},
    };
}

}  // namespace sim::commands
