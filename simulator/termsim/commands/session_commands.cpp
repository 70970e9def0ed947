// Commands about the session itself rather than the device.
#include <algorithm>

#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {
namespace {

// The columns a text takes on a terminal: one per character, not per UTF-8 byte.
size_t columns(const std::string& text) {
    // Counts every byte that is not a UTF-8 continuation byte (bit pattern 10xxxxxx): "DATA…" is 7
    // bytes but 5 columns.
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A text as long as the width or longer still gets two blanks, so a long usage stays apart from
// its summary.
std::string padded(const std::string& text, size_t width) {
    const size_t used = columns(text);
    return used >= width ? text + "  " : text + std::string(width - used, ' ');
}

// Usages longer than this run into their summary rather than widen every line.
constexpr size_t kUsageColumn = 40;

// With no words it lists every command on one line each; with words it shows the command or group
// they name.
Result help(CommandContext& context, Args args) {
    Result result = Result::success();
    if (args.empty()) {
        size_t width = 0;
        // The column is the longest usage plus two blanks, capped at kUsageColumn, so one very
        // long usage does not push every summary right.
        for (const auto& command : context.commands.all()) width = std::max(width, columns(command.usage) + 2);
        width = std::min(width, kUsageColumn);
        result.output.push_back("Commands (help COMMAND for more about one):");
        for (const auto& command : context.commands.all()) {
            result.output.push_back("  " + padded(command.usage, width) + command.summary);
        }
        return result;
    }
    std::string wanted;
    // Words are joined by single blanks, so help reg set looks up the name "reg set".
    for (const auto& word : args) wanted += (wanted.empty() ? "" : " ") + word.text;
    // named can return several commands: help reg gives every reg command.
    auto found = context.commands.named(wanted);
    if (found.empty()) return Result::failure("no command \"" + wanted + "\" (help lists them all)");
    for (const Command* command : found) {
        result.output.push_back(command->usage);
        result.output.push_back("    " + command->summary);
        // The details appear only when exactly one command matched, which keeps a group listing to
        // usage and summary.
        if (found.size() == 1 && !command->details.empty()) {
            size_t start = 0;
            // The text is split at each newline and each line is indented by four blanks; a
            // trailing newline yields one last empty line.
            while (start <= command->details.size()) {
                size_t end = command->details.find('\n', start);
                if (end == std::string::npos) end = command->details.size();
                result.output.push_back("    " + command->details.substr(start, end - start));
                start = end + 1;
            }
        }
    }
    return result;
}

}  // namespace

std::vector<Command> sessionCommands() {
    return {
        {.name = "help",
         .usage = "help [COMMAND]",
         .summary = "lists the commands, or tells more about one (or a group: help reg)",
         .quiet = true,
         .run = help},
        {.name = "echo",
         .usage = "echo TEXT…",
         .summary = "prints the text (a script's narration)",
         .quiet = true,
         .run =
             [](CommandContext&, Args args) {
                 // The words are joined by single blanks, so the spacing between them is not kept.
                 Result result = Result::success();
                 std::string line;
                 for (const auto& word : args) line += (line.empty() ? "" : " ") + word.text;
                 result.output.push_back(line);
                 return result;
             }},
        {.name = "quit",
         .usage = "quit",
         .summary = "ends the console or the script here",
         .maxArgs = 0,
         .quiet = true,
         .run =
             [](CommandContext& context, Args) {
                 // quit only raises the context's stop flag and reports success.
                 context.stopRequested = true;
                 return Result::success();
             }},
    };
}

}  // namespace sim::commands
