// Requests received by the recording stream drivers, and the switches of the
// NDIS control device "NDS0:".
#include "simulator/automation/parse.h"
#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {

// The request commands list, clear and check what a device recorded since the last clear, and the
// ndis switches change NDS0: itself; every device name is passed on untouched, and the terminal
// resolves it.
std::vector<Command> requestCommands() {
    return {
        {.name = "requests",
         .usage = "requests DEVICE",
         .summary = "lists the device-control requests DEVICE received since the last clear",
         .details = "DEVICE is a recording stream driver, NDS0: or CAM1: (case and the colon are free). A line: "
                    "number, code, input bytes in hex, output buffer size (none: no buffer).",
         .minArgs = 1,
         .maxArgs = 1,
         .run = [](CommandContext& c, Args a) { return c.terminal.requests(a[0].text); }},
        {.name = "requests clear",
         .usage = "requests clear DEVICE",
         .summary = "forgets the requests DEVICE received so far",
         .minArgs = 1,
         .maxArgs = 1,
         .run = [](CommandContext& c, Args a) { return c.terminal.requestsClear(a[0].text); }},
        {.name = "ndis",
         .usage = "ndis absent|present|fail|ok",
         .summary = "removes NDS0: or puts it back; makes its requests fail or succeed",
         .minArgs = 1,
         .maxArgs = 1,
         .run =
             [](CommandContext& c, Args a) {
                 // The words are matched exactly and case-sensitively; there is no check on
                 // whether the word was quoted.
                 const std::string& what = a[0].text;
                 // Presence and failing are separate switches: ndis absent leaves the fail setting
                 // as it was, and the reverse.
                 if (what == "absent") return c.terminal.ndisPresent(false);
                 if (what == "present") return c.terminal.ndisPresent(true);
                 if (what == "fail") return c.terminal.ndisFails(true);
                 if (what == "ok") return c.terminal.ndisFails(false);
                 // Any other word is refused with the four choices listed.
                 return Result::badArgument("\"" + what + "\" is none of absent, present, fail, ok");
             }},
        {.name = "expect request",
         .usage = "expect request DEVICE INDEX CODE [HEX-INPUT]",
         .summary = "the INDEX-th request since the last clear (from 1) has CODE and exactly HEX-INPUT",
         .details = "HEX-INPUT as reg set binary takes it: 5300 4400, 53,00 or 53004400; leave it out "
                    "to check the code only.",
         .minArgs = 3,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 // Indexes count from 1, so 0 is refused even though it parses as a number.
                 auto index = parseUnsigned(a[1].text);
                 if (!index || *index == 0) return Result::badArgument("\"" + a[1].text + "\" is not an index from 1");
                 auto code = parseDword(a[2].text);
                 if (!code) return Result::badArgument("\"" + a[2].text + "\" is not a control code");
                 // An empty optional means the input is not compared at all, which differs from
                 // giving hex words that parse to no bytes.
                 std::optional<std::vector<BYTE>> input;
                 if (a.size() > 3) {
                     // Every word after CODE is handed to the hex parser together, so 53 00 44 00
                     // spread over four words makes the same four bytes as 53004400.
                     input = parseHexBytes(textsOf(a.subspan(3)));
                     if (!input) return Result::failure("the input is not hex bytes");
                 }
                 return c.terminal.expectRequest(a[0].text, *index, *code, input);
             }},
        {.name = "expect requests",
         .usage = "expect requests DEVICE COUNT",
         .summary = "DEVICE received exactly COUNT requests since the last clear",
         .minArgs = 2,
         .maxArgs = 2,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 // Zero is a valid count here, so it can check that no request arrived since the
                 // last clear.
                 auto count = parseUnsigned(a[1].text);
                 if (!count) return Result::badArgument("\"" + a[1].text + "\" is not a count");
                 return c.terminal.expectRequests(a[0].text, *count);
             }},
    };
}

}  // namespace sim::commands
