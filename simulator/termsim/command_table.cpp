#include "simulator/termsim/command_table.h"

#include <stdexcept>

#include "simulator/automation/parse.h"
#include "simulator/termsim/commands/command_groups.h"

namespace sim {
namespace {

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

}  // namespace

std::filesystem::path CommandContext::hostPath(std::string_view path) const {
    std::filesystem::path given(path);
    return given.is_absolute() || hostBase.empty() ? given : hostBase / given;
}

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
        if (name.size() > words.size() || (best && best->nameWords >= name.size())) continue;
        bool matches = true;
        for (size_t i = 0; i < name.size() && matches; ++i) {
            matches = !words[i].quoted && equalsIgnoringCase(words[i].text, name[i]);
        }
        if (matches) best = Match{&command, name.size()};
    }
    return best;
}

std::vector<const Command*> CommandTable::named(std::string_view words) const {
    auto wanted = wordsOf(words);
    std::vector<const Command*> found;
    for (const auto& command : commands_) {
        auto name = wordsOf(command.name);
        if (wanted.empty() || wanted.size() > name.size()) continue;
        bool matches = true;
        for (size_t i = 0; i < wanted.size() && matches; ++i) matches = equalsIgnoringCase(wanted[i], name[i]);
        if (matches) found.push_back(&command);
    }
    return found;
}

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
    return table;
}

}  // namespace sim
