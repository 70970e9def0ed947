// The device's debug log: reading it, clearing it and the log expectations.

#include <thread>

#include "platform/debug/debug_log.h"
#include "simulator/automation/parse.h"
#include "simulator/automation/terminal.h"
#include "platform/text/utf.h"

namespace sim {
namespace {

// A line's text without the line break the writer ended it with.
std::string textOf(const platform::debug::LogLine& line) {
    // Converted to UTF-8 before trimming, and every trailing CR or LF goes, in any number and
    // order, so "done\r\n" becomes "done".
    std::string text = platform::text::toUtf8(line.text);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Frames a text in double quotes for result messages; the text goes in as is, quotes inside it
// included.
std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The text of every log line, in the log's order and without line breaks; the expectations search
// these and not the formatted lines that log() prints.
std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto& line : platform::debug::debugLog().lines()) out.push_back(textOf(line));
    return out;
}

// An empty program matches every line. Otherwise the writing process's name must equal the
// program, ignoring case, with or without ".exe", so "shell" matches "Shell.exe".
bool writtenBy(const platform::debug::LogLine& line, std::string_view program) {
    if (program.empty()) return true;
    const std::string process = platform::text::toUtf8(line.process);
    return equalsIgnoringCase(process, program) || equalsIgnoringCase(process, std::string(program) + ".exe");
}

// A line passes only when all three filters hold: its process, the plain substring (an empty text
// is found in every line) and, when set, the regular expression searched anywhere in the text.
bool chosen(const platform::debug::LogLine& line, const LogQuery& query) {
    if (!writtenBy(line, query.process)) return false;
    const std::string text = textOf(line);
    if (text.find(query.text) == std::string::npos) return false;
    return !query.pattern || std::regex_search(text, *query.pattern);
}

std::string lineCount(size_t count) { return std::to_string(count) + (count == 1 ? " line" : " lines"); }

}  // namespace

// A substring-only query; every other field keeps LogQuery's defaults.
Result Terminal::log(std::string_view filter) {
    LogQuery query;
    query.text = filter;
    return log(query);
}

Result Terminal::log(const LogQuery& query) {
    settle();
    Result result = Result::success();
    for (const auto& line : platform::debug::debugLog().lines()) {
        if (chosen(line, query)) result.output.push_back(platform::debug::formatLine(line));
    }
    // With last set, only the newest matches are kept: 10 matches with last = 3 erase the first 7
    // and leave matches 8 to 10. Zero means no limit.
    if (query.last > 0 && result.output.size() > query.last)
        result.output.erase(result.output.begin(), result.output.end() - static_cast<ptrdiff_t>(query.last));
    return result;
}

Result Terminal::logFollow(const LogQuery& query, const std::function<void(const std::string&)>& show,
                           const std::function<bool()>& stop) {
    // Looked at every few host milliseconds: new lines show at once for a person.
    constexpr auto kLookEvery = std::chrono::milliseconds(50);
    auto& log = platform::debug::debugLog();
    // Starts at the log's current size, so only lines written after the call are shown and the
    // backlog is not.
    size_t seen = log.size();
    size_t shown = 0;
    // Runs until the caller's stop returns true or the run is interrupted. Each pass copies the
    // lines and shows those past seen that pass the query.
    while (!stop() && !interrupted()) {
        auto lines = log.lines();
        // A log shorter than the count already seen has been cleared, so reading starts again from
        // its first line.
        if (lines.size() < seen) seen = 0;  // cleared meanwhile
        for (; seen < lines.size(); ++seen) {
            if (!chosen(lines[seen], query)) continue;
            show(platform::debug::formatLine(lines[seen]));
            ++shown;
        }
        std::this_thread::sleep_for(kLookEvery);
    }
    return Result::success("followed the log: " + lineCount(shown) + " shown");
}

Result Terminal::logClear() {
    settle();
    platform::debug::debugLog().clear();
    return Result::success();
}

Result Terminal::expectLog(std::string_view text) {
    settle();
    auto lines = texts();
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos) return Result::success();
    }
    // The failure gives the number of lines and quotes the last one, e.g. 'no such line among 3
    // lines (last: "ready")'.
    std::string found = "no such line among " + lineCount(lines.size());
    if (!lines.empty()) found += " (last: " + inQuotes(lines.back()) + ")";
    return Result::mismatch("a log line containing " + inQuotes(text), found);
}

Result Terminal::expectLogOrder(const std::vector<std::string>& wanted) {
    settle();
    auto lines = texts();
    std::string expected = "log lines in the order";
    for (const auto& text : wanted) expected += " " + inQuotes(text);

    // Each text is looked for after the line where the one before it was found.
    size_t next = 0;
    // Each wanted text takes the first fitting line after the previous match. Because next then
    // moves past that line, one line satisfies at most one text. An empty wanted list succeeds at
    // once.
    for (size_t i = 0; i < wanted.size(); ++i) {
        while (next < lines.size() && lines[next].find(wanted[i]) == std::string::npos) ++next;
        if (next == lines.size()) {
            // The message names the last text found and the one missing after it, or only the
            // first text when even that was not found.
            std::string found = i == 0 ? "no line containing " + inQuotes(wanted[0])
                                       : inQuotes(wanted[i - 1]) + " but no " + inQuotes(wanted[i]) + " after it";
            return Result::mismatch(expected, found);
        }
        ++next;
    }
    return Result::success();
}

Result Terminal::expectNoLog(std::string_view text) {
    settle();
    auto lines = texts();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos) {
            return Result::mismatch("no log line containing " + inQuotes(text),
                                    "line " + std::to_string(i + 1) + ": " + inQuotes(lines[i]));
        }
    }
    return Result::success();
}

}  // namespace sim
