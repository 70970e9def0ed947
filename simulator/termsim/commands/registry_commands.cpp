// The registry: reg import/export/set/get/delete and the registry expectations.
#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {
namespace {

// Appended to the details of every registry command except reg import, so a change here shows in
// each of their help pages.
constexpr const char* kKeyForms =
    "KEY has its root in full or short: HKEY_LOCAL_MACHINE\\Norvane or HKLM\\Norvane\n"
    "(likewise HKCU, HKCR). NAME @ (unquoted) is the key's default value.";

// Words are KEY, NAME, type, then any number of data words; minArgs 3 guarantees the type word,
// and with no data words parseRegValue gets an empty list, which multi_sz takes as an empty list
// of strings.
Result regSet(CommandContext& c, Args a) {
    std::string reason;
    // On a refusal parseRegValue leaves its reason in reason, and that text becomes the failure
    // message unchanged.
    auto value = parseRegValue(a[2].text, textsOf(a.subspan(3)), &reason);
    if (!value) return Result::failure(reason);
    // The value is set only after the type and data have parsed; an unquoted @ as NAME becomes the
    // empty name, that is, the key's default value.
    return c.terminal.regSet(a[0].text, valueName(a[1]), *value);
}

}  // namespace

// Each entry checks only the shape of its words and hands the work to the terminal; FILE arguments
// go through hostPath, while KEY texts are passed on exactly as typed.
std::vector<Command> registryCommands() {
    return {
        {.name = "reg import",
         .usage = "reg import FILE",
         .summary = "applies a .reg file (REGEDIT4 or version 5.00; refused whole if malformed)",
         .minArgs = 1,
         .maxArgs = 1,
         .run = [](CommandContext& c, Args a) { return c.terminal.regImport(c.hostPath(a[0].text)); }},
        {.name = "reg export",
         .usage = "reg export KEY FILE [--utf8]",
         .summary = "writes the key and everything below it to a .reg file (UTF-16LE, or UTF-8)",
         .details = std::string(kKeyForms) + "\n--utf8 writes UTF-8 without a byte order mark.",
         .minArgs = 2,
         .maxArgs = 3,
         .run =
             [](CommandContext& c, Args a) {
                 // The third word is the only switch, so without it the export is UTF-16LE.
                 auto encoding = Terminal::RegFileEncoding::Utf16;
                 if (a.size() == 3) {
                     // Only the bare word counts: a quoted "--utf8" or any other third word is
                     // refused rather than ignored.
                     if (a[2].quoted || a[2].text != "--utf8")
                         return Result::badArgument("\"" + a[2].text + "\" is not --utf8");
                     encoding = Terminal::RegFileEncoding::Utf8;
                 }
                 // Only FILE is resolved against the host; the key is passed through in either
                 // root form.
                 return c.terminal.regExport(a[0].text, c.hostPath(a[1].text), encoding);
             }},
        {.name = "reg ls",
         .usage = "reg ls KEY [/s]",
         .summary = "lists the key's values (type and data) and subkeys; /s every key below it too",
         .details = std::string(kKeyForms) +
             "\nA value reads as reg get shows it; a subkey ends with \\. With /s each key\n"
             "below follows with its full path and its values.",
         .minArgs = 1,
         .maxArgs = 2,
         .run =
             [](CommandContext& c, Args a) {
                 // The switch is accepted in either case but only unquoted, so any other second
                 // word is a bad argument.
                 if (a.size() == 2 && (a[1].quoted || (a[1].text != "/s" && a[1].text != "/S")))
                     return Result::badArgument("\"" + a[1].text + "\" is not /s");
                 // Any second word that gets this far is /s, so the argument count alone selects
                 // the recursive listing.
                 return c.terminal.regList(a[0].text, a.size() == 2);
             }},
        {.name = "reg set",
         .usage = "reg set KEY NAME dword|sz|expand_sz|multi_sz|binary DATA…",
         .summary = "sets a value, creating the key and its parents as needed",
         .details = std::string(kKeyForms) +
             "\nDATA: dword a number (42, 0x2A); sz and expand_sz one text (quote blanks);\n"
             "multi_sz one word per string (none for an empty list); binary hex bytes\n"
             "(01 ff 3a, 01,ff,3a or 01ff3a).",
         .minArgs = 3,
         .run = regSet},
        {.name = "reg get",
         .usage = "reg get KEY NAME",
         .summary = "shows a value: its type and data, as reg set takes them",
         .details = kKeyForms,
         .minArgs = 2,
         .maxArgs = 2,
         .run = [](CommandContext& c, Args a) { return c.terminal.regGet(a[0].text, valueName(a[1])); }},
        {.name = "reg delete",
         .usage = "reg delete KEY [NAME]",
         .summary = "deletes a value, or without NAME the key with everything below it",
         .details = kKeyForms,
         .minArgs = 1,
         .maxArgs = 2,
         .run =
             [](CommandContext& c, Args a) {
                 // With no NAME the key itself is deleted together with everything below it.
                 if (a.size() == 1) return c.terminal.regDelete(a[0].text);
                 // With NAME only that value goes; @ names the key's default value.
                 return c.terminal.regDelete(a[0].text, valueName(a[1]));
             }},
        {.name = "expect reg",
         .usage = "expect reg KEY NAME VALUE…",
         .summary = "the value is there and holds VALUE, read by the value's type",
         .details = std::string(kKeyForms) +
             "\nA dword compares as a number (decimal or 0x hex), a text exactly, a multi_sz\n"
             "string by string (one word each), anything else as hex bytes.",
         .minArgs = 2,
         .expectation = true,
         .run = [](CommandContext& c,
                   Args a) { return c.terminal.expectReg(a[0].text, valueName(a[1]), textsOf(a.subspan(2))); }},
        {.name = "expect no-reg",
         .usage = "expect no-reg KEY [NAME]",
         .summary = "the key (or its value NAME) is not there",
         .details = kKeyForms,
         .minArgs = 1,
         .maxArgs = 2,
         .expectation = true,
         .run =
             [](CommandContext& c, Args a) {
                 // One word: the whole key must be absent.
                 if (a.size() == 1) return c.terminal.expectNoReg(a[0].text);
                 // Two words: only the value must be absent, so the key itself may still exist.
                 return c.terminal.expectNoReg(a[0].text, valueName(a[1]));
             }},
    };
}

}  // namespace sim::commands
