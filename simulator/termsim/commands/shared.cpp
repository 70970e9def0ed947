/*
 * Helpers the command groups share to turn script words into typed values. Each parser that can
 * fail returns an empty optional and, only then, writes a badArgument Result into the caller's
 * error, so a caller returns error whenever the optional is empty. valueName and textsOf convert
 * words without failing.
 */
#include "simulator/automation/parse.h"
#include "simulator/termsim/commands/command_groups.h"

namespace sim::commands {

std::vector<std::string> textsOf(Args args) {
    std::vector<std::string> texts;
    for (const auto& word : args) texts.push_back(word.text);
    return texts;
}

// Only an unquoted @ means the default (empty) name; a quoted "@" stays a value named @.
std::string valueName(const script::Word& word) { return !word.quoted && word.text == "@" ? "" : word.text; }

std::string timeText(const std::string& word) {
    return "\"" + word + "\" is not a time in milliseconds (0 to " + std::to_string(Terminal::kMaxWaitMs) + ")";
}

// A missing word gives fallback and leaves error untouched; a word present must be 0 to
// kMaxWaitMs.
std::optional<uint64_t> timeoutArg(Args args, size_t index, uint64_t fallback, Result& error) {
    if (args.size() <= index) return fallback;
    auto value = parseUnsigned(args[index].text, Terminal::kMaxWaitMs);
    if (!value) error = Result::badArgument(timeText(args[index].text));
    return value;
}

std::optional<int> integerArg(const script::Word& word, std::string_view what, Result& error) {
    auto value = parseInteger(word.text);
    if (!value) error = Result::badArgument("\"" + word.text + "\" is not " + std::string(what));
    return value;
}

// Reads args[index] and args[index + 1], so the caller's minimum word count must cover both.
std::optional<POINT> pointArgs(Args args, size_t index, Result& error) {
    auto x = integerArg(args[index], "a coordinate", error);
    if (!x) return std::nullopt;
    auto y = integerArg(args[index + 1], "a coordinate", error);
    if (!y) return std::nullopt;
    return POINT{*x, *y};
}

std::optional<UINT_PTR> controlIdArg(const script::Word& word, Result& error) {
    // Control ids are accepted from 0 to 0xFFFF.
    auto id = parseUnsigned(word.text, 0xFFFF);
    if (!id) error = Result::badArgument("\"" + word.text + "\" is not a control id");
    return id;
}

}  // namespace sim::commands
