/*
 * Holds every command the terminal knows, each named by one or more words separated by spaces,
 * where the first word names its group. standardCommands fills the table group by group, and add
 * refuses a name already present. find matches the leading words of a script line against the
 * names, ignoring case and never matching a quoted word, and keeps the longest name that fits.
 * When nothing fits, explainUnknown uses named, groupNames and an edit distance to list a group's
 * usages or to suggest names close enough to be taken for misspellings.
 */
#include "simulator/termsim/command_table.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "simulator/automation/parse.h"
#include "simulator/termsim/commands/command_groups.h"

namespace sim {
namespace {

// Splits on single spaces and drops empty pieces, so "screen  shot " gives "screen" and "shot",
// and a name of only spaces gives no words.
std::vector<std::string_view> wordsOf(std::string_view name) {
    std::vector<std::string_view> words;
    size_t start = 0;
    while (start < name.size()) {
        size_t end = name.find(' ', start);
        if (end == std::string_view::npos) end = name.size();
        if (end > start) words.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// Edits (insertions, deletions, substitutions, swaps of neighbours) that turn
// one word into the other, ignoring case.
size_t editDistance(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    // d[i][j] is the distance between the first i letters of a and the first j letters of b, so
    // d[a.size()][b.size()] is the answer; row 0 and column 0 count pure insertions and deletions.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const bool same = lower(a[i - 1]) == lower(b[j - 1]);
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same ? 0 : 1)});
            // A swap of two neighbours counts as one edit rather than two substitutions: "clcok"
            // against "clock" gives 1.
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// A word this close to a name is taken for a misspelling of it.
size_t closeEnough(std::string_view word) { return word.size() <= 3 ? 1 : 2; }

// Of the candidates (a word to compare, what to suggest), those nearest to
// the word, if near enough to be taken for a misspelling.
std::vector<std::string> closest(std::string_view word,
                                 const std::vector<std::pair<std::string, std::string>>& candidates) {
    // best starts one past the limit, so candidates at limit + 1 are gathered only to be thrown
    // away by the final check. Ties keep the candidates' order. For "scren" (limit 2), "screen" at
    // distance 1 clears any earlier finds at 2 and sets best to 1, after which a candidate at
    // distance 2 is skipped.
    size_t best = closeEnough(word) + 1;
    std::vector<std::string> found;
    for (const auto& [compared, suggested] : candidates) {
        const size_t distance = editDistance(word, compared);
        if (distance > best) continue;
        if (distance < best) found.clear();
        best = distance;
        found.push_back(suggested);
    }
    return best <= closeEnough(word) ? found : std::vector<std::string>{};
}

std::string joinedOr(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        // Joins as "a, b or c"; a single name comes back alone and an empty list gives an empty
        // string.
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

}  // namespace

std::filesystem::path CommandContext::hostPath(std::string_view path) const {
    std::filesystem::path given(path);
    // A relative path is taken from hostBase, unless hostBase is empty, in which case the path
    // stays as given.
    return given.is_absolute() || hostBase.empty() ? given : hostBase / given;
}

// Checks each command against all commands added so far, including those earlier in the same
// group, so a duplicate within one group also throws; names are compared exactly, case included.
void CommandTable::add(std::vector<Command> group) {
    for (auto& command : group) {
        for (const auto& existing : commands_) {
            if (existing.name == command.name) throw std::logic_error("command defined twice: " + command.name);
        }
        commands_.push_back(std::move(command));
    }
}

std::optional<CommandTable::Match> CommandTable::find(std::span<const script::Word> words) const {
    std::optional<Match> best;
    for (const auto& command : commands_) {
        auto name = wordsOf(command.name);
        // Skips names longer than the line and names no longer than the best so far, so the
        // longest match wins and, of two equally long names, the earlier one in the table.
        if (name.size() > words.size() || (best && best->nameWords >= name.size())) continue;
        bool matches = true;
        for (size_t i = 0; i < name.size() && matches; ++i) {
            // A quoted word never matches a name word, so a quoted "clock" is an argument rather
            // than the clock command.
            matches = !words[i].quoted && equalsIgnoringCase(words[i].text, name[i]);
        }
        // nameWords records how many of the line's words the name took.
        if (matches) best = Match{&command, name.size()};
    }
    return best;
}

std::vector<const Command*> CommandTable::named(std::string_view words) const {
    auto wanted = wordsOf(words);
    std::vector<const Command*> found;
    for (const auto& command : commands_) {
        auto name = wordsOf(command.name);
        // Matches commands whose name begins with the wanted words. An empty query matches
        // nothing, and a query longer than a name never matches it.
        if (wanted.empty() || wanted.size() > name.size()) continue;
        bool matches = true;
        for (size_t i = 0; i < wanted.size() && matches; ++i) matches = equalsIgnoringCase(wanted[i], name[i]);
        if (matches) found.push_back(&command);
    }
    return found;
}

std::vector<std::string> CommandTable::groupNames() const {
    std::set<std::string> names;
    // The set removes duplicate first words and sorts them, giving each group once in order.
    for (const auto& command : commands_) names.insert(std::string(wordsOf(command.name).front()));
    return {names.begin(), names.end()};
}

CommandTable::Unknown CommandTable::explainUnknown(std::span<const script::Word> words) const {
    const std::string first = words.empty() ? std::string() : words[0].text;
    Unknown unknown;
    // A group's name, alone or with a subcommand it does not have.
    auto group = words.empty() || words[0].quoted ? std::vector<const Command*>{} : named(first);
    if (!group.empty()) {
        std::vector<std::string> close;
        if (words.size() > 1 && !words[1].quoted) {
            std::vector<std::pair<std::string, std::string>> subcommands;  // second word, whole name
            for (const Command* command : group) {
                auto name = wordsOf(command->name);
                if (name.size() > 1) subcommands.emplace_back(std::string(name[1]), command->name);
            }
            // Subcommands are compared by their second word alone, but the suggestion is the
            // command's whole name.
            close = closest(words[1].text, subcommands);
        }
        if (!close.empty()) {
            unknown.reason =
                "unknown command \"" + first + " " + words[1].text + "\"; did you mean " + joinedOr(close) + "?";
            return unknown;
        }
        for (const Command* command : group) unknown.usages.push_back("  " + command->usage);
        // A second word that is not a subcommand is named in the message; with no second word, or
        // a quoted one, the message asks for one of the listed words instead.
        unknown.reason = words.size() > 1 && !words[1].quoted
            ? "\"" + words[1].text + "\" is no " + first + " command; the " + first + " commands are above"
            : first + " needs one of the words above (help " + first + " tells more)";
        return unknown;
    }
    std::vector<std::pair<std::string, std::string>> names;
    for (const auto& name : groupNames()) names.emplace_back(name, name);
    // With no first word there is nothing to compare, and the reason quotes an empty command.
    std::vector<std::string> close = first.empty() ? std::vector<std::string>{} : closest(first, names);
    unknown.reason = "unknown command \"" + first + "\"";
    unknown.reason += close.empty() ? " (help lists the commands)" : "; did you mean " + joinedOr(close) + "?";
    return unknown;
}

// Groups are added in this order, which sets the tie-break in find and the order of usages in
// explainUnknown; a name defined in two groups makes this throw.
CommandTable standardCommands() {
    CommandTable table;
    table.add(commands::sessionCommands());
    table.add(commands::processCommands());
    table.add(commands::registryCommands());
    table.add(commands::fileCommands());
    table.add(commands::logCommands());
    table.add(commands::clockCommands());
    table.add(commands::screenCommands());
    table.add(commands::screencastCommands());
    table.add(commands::inputCommands());
    table.add(commands::windowCommands());
    table.add(commands::dialogCommands());
    table.add(commands::shellCommands());
    table.add(commands::cameraCommands());
    table.add(commands::camAppCommands());
    table.add(commands::batteryCommands());
    table.add(commands::radioCommands());
    table.add(commands::requestCommands());
    table.add(commands::faultCommands());
    table.add(commands::recordCommands());
    table.add(commands::inspectCommands());
    return table;
}

}  // namespace sim
