// The stand-in's failure switches that belong to no simulated device: COM and
// imaging, memory allocation, registry keys and string resources. (The camera,
// battery, radios and NDIS have theirs beside their own commands.)
#include "simulator/automation/fault_switches.h"
#include "simulator/automation/parse.h"
#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {
namespace {

// Builds the help text for "imaging fail" from imagingSwitches as "name: what" lines, so help
// follows that list.
std::string imagingDetails() {
    std::string details = "WHAT is one of these (several may be on at once; ok turns all off):";
    for (const auto& row : imagingSwitches()) details += "\n  " + std::string(row.name) + ": " + row.what;
    return details;
}

// memory fail [PROCESS] [after N]
Result memoryFail(CommandContext& c, Args a) {
    // The first word is PROCESS unless it is an unquoted "after". "memory fail CamApp after 3"
    // gives process CamApp, next 1 and after 3; "memory fail after 3" leaves process unset and
    // gives after 3.
    std::optional<std::string_view> process;
    size_t next = 0;
    if (next < a.size() && !(a[next].text == "after" && !a[next].quoted)) process = a[next++].text;
    // Without "after N", after stays 0, and allocations fail from the next one on.
    uint64_t after = 0;
    if (next < a.size()) {
        // Whatever follows PROCESS must be exactly the two words "after N". "memory fail CamApp 3"
        // and a lone "memory fail after" both end here.
        if (a[next].text != "after" || next + 2 != a.size())
            return Result::badArgument("expected memory fail [PROCESS] [after N]");
        auto count = parseUnsigned(a[next + 1].text);
        if (!count) return Result::badArgument("\"" + a[next + 1].text + "\" is not a count");
        after = *count;
    }
    return c.terminal.memoryFail(process, after);
}

}  // namespace

// Builds the fault rows. Switches are shown by a bare word (imaging, memory) or by a fail command
// with no arguments (reg fail, string missing), and turned off by an ok row or by an ok word.
std::vector<Command> faultCommands() {
    return {
        {.name = "imaging",
         .usage = "imaging",
         .summary = "shows which COM and imaging failure switches are on",
         .maxArgs = 0,
         .run = [](CommandContext& c, Args) { return c.terminal.imagingStatus(); }},
        {.name = "imaging fail",
         .usage = "imaging fail WHAT|ok",
         .summary = "makes COM or one imaging step fail (help imaging fail lists them), or all work again",
         .details = imagingDetails(),
         .minArgs = 1,
         .maxArgs = 1,
         .run = [](CommandContext& c, Args a) { return c.terminal.imagingFail(a[0].text); }},
        {.name = "memory",
         .usage = "memory",
         .summary = "shows whether memory allocations fail",
         .maxArgs = 0,
         .run = [](CommandContext& c, Args) { return c.terminal.memoryStatus(); }},
        {.name = "memory fail",
         .usage = "memory fail [PROCESS] [after N]",
         .summary = "makes LocalAlloc, LocalReAlloc and CoTaskMemAlloc fail, from now on or after N more",
         .details = "PROCESS: a process id, or a PROGRAM with exactly one running instance; without it\n"
                    "every process's allocations fail (the shell's too). With after N, the next N\n"
                    "allocations that the switch covers succeed and the ones after fail. Once failing,\n"
                    "they fail until memory ok.",
         .maxArgs = 3,
         .run = memoryFail},
        {.name = "memory ok",
         .usage = "memory ok",
         .summary = "lets allocations succeed again",
         .maxArgs = 0,
         .run = [](CommandContext& c, Args) { return c.terminal.memoryOk(); }},
        {.name = "reg fail",
         .usage = "reg fail [enum KEY|open KEY|ok]",
         .summary = "makes a subkey fail to enumerate or to open; ok: none fails; alone: lists them",
         .details = "enum KEY: RegEnumKeyExW at KEY's index in its parent returns error 5\n"
                    "(ERROR_ACCESS_DENIED); the other subkeys keep their indexes.\n"
                    "open KEY: RegOpenKeyExW of KEY returns error 5. The key must exist; deleting it\n"
                    "drops its switch.",
         .maxArgs = 2,
         .run =
             [](CommandContext& c, Args a) {
                 // The first word and the word count tell the forms apart. No words lists the
                 // switches, "ok" alone clears them, and enum or open takes exactly one KEY.
                 if (a.empty()) return c.terminal.regFailures();
                 const std::string& what = a[0].text;
                 if (what == "ok" && a.size() == 1) return c.terminal.regFailOk();
                 if ((what == "enum" || what == "open") && a.size() == 2)
                     return c.terminal.regFail(what == "enum" ? platform::registry::KeyFault::Enumerate
                                                              : platform::registry::KeyFault::Open,
                                               a[1].text);
                 // Any other shape, such as "reg fail ok KEY" or "reg fail open", ends here.
                 return Result::badArgument("expected reg fail enum KEY, reg fail open KEY or reg fail ok");
             }},
        {.name = "string missing",
         .usage = "string missing [PROGRAM ID]",
         .summary = "string ID is missing from PROGRAM's resources (LoadStringW fails); alone: lists them",
         .details = "Every process of the program, also one started later, finds no string ID:\n"
                    "LoadStringW returns 0 with error 1814 (ERROR_RESOURCE_NAME_NOT_FOUND).",
         .maxArgs = 2,
         .run =
             [](CommandContext& c, Args a) {
                 if (a.empty()) return c.terminal.missingStrings();
                 // Only zero or two words mean something, so "string missing CamApp" alone is
                 // refused.
                 if (a.size() != 2) return Result::badArgument("expected string missing PROGRAM ID");
                 // The cap of 0xFFFF matches the range that the error text gives, so an id such as
                 // 70000 is refused before the cast to UINT.
                 auto id = parseUnsigned(a[1].text, 0xFFFF);
                 if (!id) return Result::badArgument("\"" + a[1].text + "\" is not a string id (0 to 65535)");
                 return c.terminal.stringMissing(a[0].text, static_cast<UINT>(*id));
             }},
        {.name = "string ok",
         .usage = "string ok",
         .summary = "every program finds all its strings again",
         .maxArgs = 0,
         .run = [](CommandContext& c, Args) { return c.terminal.stringsOk(); }},
    };
}

}  // namespace sim::commands
