// The camera application: calling the camera library's exports on its thread.
#include "simulator/automation/parse.h"
#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {

// Builds the cam rows. "cam" hands an export name and the words after it to the terminal, "wait
// cam" collects the results of calls started with --async, and "expect result" compares the last
// result with a number.
std::vector<Command> camAppCommands() {
    return {
        {.name = "cam",
         .usage = "cam [--async] EXPORT [ARGS…]",
         .summary = "calls one export of snapcore.dll on the camera application's thread and prints its result",
         .details = "The camera application (CamApp, best started as `start CamApp /manual`) must run.\n"
                    "  cam CamInit [PARAM FLAG PATH]   the window is always the application's; defaults 0, 0, no path\n"
                    "  cam CamRawData COUNT [FILE]     copies into a buffer of the application's; with FILE\n"
                    "                                  the bytes copied are written to that host file\n"
                    "--async starts the export without waiting for it: a later cam can call another while\n"
                    "it runs (inside a message box it shows); the next cam or `wait cam` reports its result.\n"
                    "  cam CamFlashOnOff 0|1\n"
                    "  cam CamZoomInOut STEP\n"
                    "  cam CamSetOption KEY=VALUE…     keys: nResolution nSaveFormat nQuality nWidth nHeight\n"
                    "                                  nNameMode dwUserData dwReserved bDrawPreview path;\n"
                    "                                  a key not given takes CamInit's default\n"
                    "                                  (3 1 60 800 600 0 0 0 0 \\Nand\\Album)\n"
                    "  cam CamOpen | CamClose | CamPreViewStart | CamPreViewStop | CamPause | CamResume |\n"
                    "      CamCapture | CamGetRawDataSize | CamAutoFocus | CamGetOption",
         .minArgs = 1,
         .run =
             [](CommandContext& c, Args a) {
                 // Only an unquoted --async is the flag; a quoted "--async" is taken as the export
                 // name itself.
                 const bool async = !a[0].quoted && a[0].text == "--async";
                 if (async) a = a.subspan(1);
                 // minArgs guarantees one word, so this is reached only by a lone "cam --async"
                 // once the flag has been dropped.
                 if (a.empty()) return Result::failure("cam --async needs an EXPORT");
                 std::vector<std::string> args;
                 for (size_t i = 1; i < a.size(); ++i) args.push_back(a[i].text);
                 if (async) return c.terminal.camAsync(a[0].text, args);
                 // CamRawData takes this path only when it has both COUNT and FILE. "cam
                 // CamRawData 4096 out.bin" parses 4096 and resolves out.bin against the script's
                 // folder. "cam CamRawData 4096" goes to the generic call below, and so does any
                 // --async call, which returned above.
                 if (a[0].text == "CamRawData" && args.size() == 2) {
                     auto count = parseDword(args[0]);
                     if (!count) return Result::failure("cam: not a count: \"" + args[0] + "\"");
                     return c.terminal.camRawData(*count, c.hostPath(args[1]));
                 }
                 return c.terminal.cam(a[0].text, args);
             }},
        {.name = "wait cam",
         .usage = "wait cam [TIMEOUT]",
         .summary = "waits until every export that cam started has returned, and prints their results",
         .details = "TIMEOUT in device ms; without it, 10 s of real time or 10000 device ms, whichever is\n"
                    "longer. Fails when one has not returned by then (a message box waits).",
         .maxArgs = 1,
         .run =
             [](CommandContext& c, Args a) {
                 Result error;
                 // timeoutArg reads the optional word at index 0. When that word is not a time, it
                 // returns nullopt and fills error, which then becomes the command's result.
                 auto timeout = timeoutArg(a, 0, 0, error);
                 if (!timeout) return error;
                 // Without an argument, nullopt is passed instead of the fallback 0, so the
                 // terminal applies its own default wait rather than a zero timeout.
                 return c.terminal.waitCam(a.empty() ? std::nullopt : timeout);
             }},
        {.name = "expect result",
         .usage = "expect result VALUE",
         .summary = "the last `cam` returned VALUE",
         .minArgs = 1,
         .maxArgs = 1,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 const std::string& text = a[0].text;
                 char* end = nullptr;
                 // Base 0 lets strtol read decimal, 0x hex and octal with a leading 0, so "0x10"
                 // and "16" both expect 16, and "010" expects 8.
                 long expected = std::strtol(text.c_str(), &end, 0);
                 // strtol on "" leaves end on the terminator and would read it as 0, so the empty
                 // check is needed. Trailing text such as "5ms" leaves end on 'm' and is refused.
                 if (text.empty() || *end != 0) return Result::badArgument("\"" + text + "\" is not a number");
                 auto last = c.terminal.lastCamResult();
                 // Before any cam has run there is nothing to compare, and this counts as a
                 // mismatch, not a bad argument.
                 if (!last) return Result::mismatch("result " + text, "no `cam` result yet");
                 if (*last != expected) return Result::mismatch("result " + text, std::to_string(*last));
                 return Result::success();
             }},
    };
}

}  // namespace sim::commands
