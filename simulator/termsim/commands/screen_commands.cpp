// The screen: rotate, screenshot, windows and expect pixel.
#include "simulator/automation/parse.h"
#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {

// The screen commands turn, capture, list and check the screen; each checks its words and calls
// the matching terminal method.
std::vector<Command> screenCommands() {
    return {
        {.name = "rotate",
         .usage = "rotate 0|90|180|270",
         .summary = "turns the screen while programs run; maximised windows are fitted to it",
         .details = "90 and 270 swap the screen's sides (320 x 240). Every top-level window gets\n"
                    "WM_SETTINGCHANGE.",
         .minArgs = 1,
         .maxArgs = 1,
         .run =
             [](CommandContext& c, Args a) {
                 // The number is bounded only at 360, so a value such as 45 passes this check and
                 // whether the angle is allowed is left to rotate.
                 auto angle = parseUnsigned(a[0].text, 360);
                 if (!angle) return Result::badArgument("\"" + a[0].text + "\" is not an angle");
                 return c.terminal.rotate(static_cast<int>(*angle));
             }},
        {.name = "screenshot",
         .usage = "screenshot FILE.png [TITLE]",
         .summary = "writes a PNG of the screen, or of the window TITLE as it shows",
         .details = "A relative FILE is taken from the script's folder; missing folders are made.\n"
                    "FILE must end in .png. A screenshot that fails leaves an existing FILE as it was.",
         .minArgs = 1,
         .maxArgs = 2,
         .run =
             [](CommandContext& c, Args a) {
                 // With no TITLE the selector stays empty and the whole screen is captured.
                 std::optional<WindowSelector> window;
                 // TITLE goes through WindowSelector::parse, as for the window commands, so
                 // class:NAME works here too.
                 if (a.size() == 2) window = WindowSelector::parse(a[1].text);
                 return c.terminal.screenshot(c.hostPath(a[0].text), window);
             }},
        {.name = "windows",
         .usage = "windows",
         .summary = "lists the window tree: handle, class, title, style, states, rectangle, owner, process",
         .details = "Top-level windows come top of the Z order first, each followed by its children,\n"
                    "indented. The rectangle is on the screen: X,Y WxH.",
         .maxArgs = 0,
         .run = [](CommandContext& c, Args) { return c.terminal.windows(); }},
        {.name = "expect pixel",
         .usage = "expect pixel X Y RRGGBB",
         .summary = "the screen's pixel X Y has the colour RRGGBB (compared at the screen's 16 bits)",
         .minArgs = 3,
         .maxArgs = 3,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 // pointArgs fills error only when it returns nothing, so error is returned only
                 // on that path.
                 Result error;
                 // X and Y are the first two words, and each is parsed as a signed integer.
                 auto point = pointArgs(a, 0, error);
                 if (!point) return error;
                 // The colour is the third word; its 16-bit comparison is left to expectPixel.
                 auto color = parseColor(a[2].text);
                 if (!color) return Result::badArgument("\"" + a[2].text + "\" is not a colour RRGGBB");
                 return c.terminal.expectPixel(static_cast<int>(point->x), static_cast<int>(point->y), *color);
             }},
    };
}

}  // namespace sim::commands
