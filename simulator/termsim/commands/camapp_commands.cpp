// The camera application: calling the camera library's exports on its thread.
#include "simulator/automation/parse.h"
#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {

std::vector<Command> camAppCommands() {
    return {
        {.name = "cam",
         .usage = "cam EXPORT [ARGS…]",
         .summary = "calls one export of snapcore.dll on the camera application's thread and prints its result",
         .details =
             "The camera application (CamApp, best started as `start CamApp /manual`) must run.\n"
             "  cam CamInit [PARAM FLAG PATH]   the window is always the application's; defaults 0, 0, no path\n"
             "  cam CamRawData COUNT            copies into a buffer of the application's\n"
             "  cam CamFlashOnOff 0|1\n"
             "  cam CamZoomInOut STEP\n"
             "  cam CamSetOption KEY=VALUE…     keys: nResolution nSaveFormat nQuality nWidth nHeight\n"
             "                                  nNameMode dwUserData dwReserved bDrawPreview path;\n"
             "                                  a key not given takes CamInit's default\n"
             "                                  (3 1 60 800 600 0 0 0 0 \\Nand\\Album)\n"
             "  cam CamOpen | CamClose | CamPreViewStart | CamPreViewStop | CamPause | CamResume |\n"
             "      CamCapture | CamGetRawDataSize | CamAutoFocus | CamGetOption",
         .minArgs = 1,
         .run = [](CommandContext& c, Args a) {
             std::vector<std::string> args;
             for (size_t i = 1; i < a.size(); ++i) args.push_back(a[i].text);
             return c.terminal.cam(a[0].text, args);
         }},
        {.name = "expect result",
         .usage = "expect result VALUE",
         .summary = "the last `cam` returned VALUE",
         .minArgs = 1,
         .maxArgs = 1,
         .expectation = true,
         .run = [](CommandContext& c, Args a) {
             const std::string& text = a[0].text;
             char* end = nullptr;
             long expected = std::strtol(text.c_str(), &end, 0);
             if (text.empty() || *end != 0) return Result::badArgument("\"" + text + "\" is not a number");
             auto last = c.terminal.lastCamResult();
             if (!last) return Result::mismatch("result " + text, "no `cam` result yet");
             if (*last != expected) return Result::mismatch("result " + text, std::to_string(*last));
             return Result::success();
         }},
    };
}

}  // namespace sim::commands
