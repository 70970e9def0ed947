// The camera driver "CAM1:": its scene, frame rate and failure switches, and
// the pictures left on the device.
#include <charconv>

#include "simulator/automation/parse.h"
#include "simulator/camera/camera_faults.h"
#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {
namespace {

// Builds the help text for "camera fail" from the camera fault list, one indented "name: what"
// line per switch, so help follows whatever that list holds.
std::string faultDetails() {
    std::string details = "WHAT is one of these (several may be on at once; ok turns all off):";
    for (const auto& info : camera::cameraFaults()) details += "\n  " + std::string(info.name) + ": " + info.what;
    return details;
}

// "640x480" as two sides of at least 1.
std::optional<std::pair<int, int>> parseSize(std::string_view text) {
    // The first x or X splits the two sides: "640x480" gives "640" and "480". Text without an x is
    // refused.
    size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto side = [](std::string_view digits) -> std::optional<int> {
        int value = 0;
        // from_chars must consume the whole side and give at least 1. So "640x" (an empty side),
        // "0x480", "-5x4" and "640x480x2" (its second side "480x2" stops at the x) are all
        // refused.
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || end != digits.data() + digits.size() || value < 1) return std::nullopt;
        return value;
    };
    auto width = side(text.substr(0, x)), height = side(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return std::pair{*width, *height};
}

}  // namespace

// Builds the camera rows. Each row checks its words before it calls the terminal. The expect rows
// are marked as expectations, so a run counts them as passed or failed.
std::vector<Command> cameraCommands() {
    return {
        {.name = "camera",
         .usage = "camera",
         .summary = "shows the camera driver's scene, formats, frame counts and failure switches",
         .maxArgs = 0,
         .run = [](CommandContext& c, Args) { return c.terminal.cameraStatus(); }},
        {.name = "camera scene",
         .usage = "camera scene test|FILE",
         .summary = "what the camera sees: the test scene, or a host PNG or JPEG file",
         .details = "The test scene: colour bars, brightness bands, a grid every 100 sensor pixels,\n"
                    "a frame counter in the middle and a marker that moves each frame.\n"
                    "A FILE is stretched over the 1600x1200 sensor; a relative FILE is taken from the\n"
                    "script's folder.",
         .minArgs = 1,
         .maxArgs = 1,
         .run =
             [](CommandContext& c, Args a) {
                 // Only the unquoted word test picks the built-in scene. A quoted "test" is a host
                 // file named test, resolved like any other FILE.
                 if (!a[0].quoted && a[0].text == "test") return c.terminal.cameraScene("test");
                 // hostPath makes a relative FILE relative to the script's folder before the
                 // terminal loads it.
                 return c.terminal.cameraScene(c.hostPath(a[0].text).string());
             }},
        {.name = "camera fps",
         .usage = "camera fps N",
         .summary = "preview frames per second of device time (1 to 120; 15 at boot)",
         .minArgs = 1,
         .maxArgs = 1,
         .run =
             [](CommandContext& c, Args a) {
                 // No range is checked here: cameraFps receives any value that parseUnsigned
                 // accepts, 0 or 500 included.
                 auto fps = parseUnsigned(a[0].text);
                 if (!fps) return Result::badArgument("\"" + a[0].text + "\" is not a frame rate");
                 return c.terminal.cameraFps(*fps);
             }},
        {.name = "camera fail",
         .usage = "camera fail WHAT|ok",
         .summary = "turns on one of the camera driver's failure switches (help camera fail lists them), or all off",
         .details = faultDetails(),
         .minArgs = 1,
         .maxArgs = 1,
         .run = [](CommandContext& c, Args a) { return c.terminal.cameraFail(a[0].text); }},
        {.name = "camera reads",
         .usage = "camera reads",
         .summary = "lists the reads of CAM1: since the last requests clear: length word and bytes delivered",
         .maxArgs = 0,
         .run = [](CommandContext& c, Args) { return c.terminal.cameraReads(); }},
        {.name = "expect read",
         .usage = "expect read INDEX LENGTHWORD [BYTES]",
         .summary = "the INDEX-th read of CAM1: (from 1) had that length word and delivered BYTES bytes",
         .minArgs = 2,
         .maxArgs = 3,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 auto index = parseUnsigned(a[0].text);
                 // Reads are numbered from 1, so 0 is refused along with words that are not
                 // numbers.
                 if (!index || *index == 0) return Result::badArgument("\"" + a[0].text + "\" is not an index from 1");
                 auto word = parseDword(a[1].text);
                 if (!word) return Result::badArgument("\"" + a[1].text + "\" is not a length word");
                 // BYTES is optional. Without a third word, bytes stays nullopt and
                 // expectCameraRead gets no byte count to compare.
                 std::optional<DWORD> bytes;
                 if (a.size() > 2) {
                     bytes = parseDword(a[2].text);
                     if (!bytes) return Result::badArgument("\"" + a[2].text + "\" is not a count of bytes");
                 }
                 return c.terminal.expectCameraRead(*index, *word, bytes);
             }},
        {.name = "expect reads",
         .usage = "expect reads COUNT",
         .summary = "exactly COUNT reads of CAM1: since the last requests clear",
         .minArgs = 1,
         .maxArgs = 1,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 auto count = parseUnsigned(a[0].text);
                 // Zero is accepted, so "expect reads 0" expects that CAM1: has not been read
                 // since the last requests clear.
                 if (!count) return Result::badArgument("\"" + a[0].text + "\" is not a count");
                 return c.terminal.expectCameraReads(*count);
             }},
        {.name = "expect image",
         .usage = "expect image DEVPATH WxH [bmp|jpg]",
         .summary = "the file is a picture of that size that decodes as that format",
         .details = "* and ? may appear in the last component: the newest match is taken.\n"
                    "Without a format, the file's first bytes tell which it is.",
         .minArgs = 2,
         .maxArgs = 3,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 // WxH goes through parseSize, so "expect image \Nand\Album\*.jpg 800x600 jpg"
                 // expects an 800 by 600 JPEG, the newest file that matches.
                 auto size = parseSize(a[1].text);
                 if (!size) return Result::badArgument("\"" + a[1].text + "\" is not a size such as 640x480");
                 // A missing format is passed as an empty string, which the details say leaves the
                 // choice of format to the file's first bytes.
                 return c.terminal.expectImage(a[0].text, size->first, size->second, a.size() > 2 ? a[2].text : "");
             }},
    };
}

}  // namespace sim::commands
