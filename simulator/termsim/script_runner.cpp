/*
 * Runs script files, script text and console input against one terminal, and counts what each line
 * produced. runFile reads a file whole and hands it to runText, which cuts it into lines and runs
 * each through runLine with a context made for that call. runConsole and runConsoleLine instead
 * reuse the long-lived consoleContext_, so console line numbers keep counting across calls.
 * runLine parses a line, finds its command, checks the argument count, runs the command and sends
 * every failure and every held expectation to record, the only place passed_, failed_,
 * scriptErrors_ and outcomes_ change. stopped_ is shared by every entry point: once it is set,
 * this runner runs no further line.
 */
#include "simulator/termsim/script_runner.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>

namespace sim {
namespace {

// Drops trailing CR, space and tab and leading space and tab, so a line from a CRLF file is
// printed without its carriage return: "  ps \r" becomes "ps". Blanks inside the line and any
// trailing comment stay.
std::string_view trimmedLine(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

}  // namespace

ScriptRunner::ScriptRunner(Terminal& terminal, const CommandTable& commands, std::ostream& out, Options options)
    : terminal_(terminal),
      commands_(commands),
      out_(out),
      options_(std::move(options)),
      consoleContext_{terminal, commands, std::filesystem::current_path()} {
    consoleContext_.out = &out_;
    // Reads options_, the member the parameter was moved into, because the parameter itself is
    // moved-from by now.
    consoleContext_.keyPressed = options_.keyPressed;
    consoleContext_.recorder = options_.recorder;
}

// For example, 3 passed and 1 failed gives "3 passed, 1 failed". Script errors are included in the
// failed count.
std::string ScriptRunner::summary() const {
    return std::to_string(passed_) + " passed, " + std::to_string(failed_) + " failed";
}

// A script error counts twice: as a failure and in scriptErrors_. So two bad lines and one failed
// expectation leave failed_ at 3 and scriptErrors_ at 2.
void ScriptRunner::record(Outcome outcome) {
    if (outcome.passed) {
        ++passed_;
    } else {
        ++failed_;
        if (outcome.kind == Outcome::Kind::ScriptError) ++scriptErrors_;
    }
    outcomes_.push_back(std::move(outcome));
}

void ScriptRunner::runFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::error_code error;
    // Opening a directory as a stream can succeed, so the path is also checked with is_directory;
    // the error_code overload keeps that check from throwing.
    if (!in || std::filesystem::is_directory(file, error)) {
        out_ << file.string() << ": cannot read the script" << std::endl;
        // line is left at 0, which marks the script as a whole.
        record({.kind = Outcome::Kind::ScriptError, .message = "cannot read the script"});
        return;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Only bad() counts here; the fail and eof bits set by reading to the end are normal.
    if (in.bad()) {
        out_ << file.string() << ": cannot read the script" << std::endl;
        record({.kind = Outcome::Kind::ScriptError, .message = "cannot read the script"});
        return;
    }
    runText(text, file.string(), file.parent_path());
    // This runs even when runText stopped early, so a recording never outlives its script.
    endScreenRecording(file.string());
}

void ScriptRunner::runText(std::string_view text, const std::string& name, const std::filesystem::path& hostBase) {
    // Without this, the three marker bytes would be glued to the first command name, and that
    // command would not be found.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a UTF-8 byte order mark
    // Each call gets a fresh context, so a stop request does not carry into the next script, but
    // stopped_ does. After quit, later runFile calls run nothing.
    CommandContext context{terminal_, commands_, hostBase};
    context.out = &out_;
    context.recorder = options_.recorder;
    size_t number = 0;
    while (!text.empty() && !stopped_) {
        // When the last line has no newline, end is npos: substr takes the rest and the whole text
        // is consumed. "a\nb" yields "a" then "b", and a trailing newline adds no empty line
        // because the loop stops once the text is empty.
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (!runLine(line, name, number, context)) stopped_ = true;
    }
}

void ScriptRunner::runConsole(std::istream& in, bool interactive) {
    std::string line;
    while (!stopped_) {
        // The prompt is shown before every read. The newline after the loop puts the shell's
        // prompt on a line of its own.
        if (interactive) out_ << "termsim> " << std::flush;
        if (!std::getline(in, line)) break;
        runConsoleLine(line);
    }
    if (interactive) out_ << std::endl;
    endScreenRecording("console");
}

void ScriptRunner::endScreenRecording(const std::string& name) {
    auto ended = terminal_.endScreenRecording();
    if (!ended) return;
    out_ << name << ": the screen recording ended with the input: " << ended->message << std::endl;
    if (!ended->ok) record({.kind = Outcome::Kind::Command, .message = ended->message});
}

bool ScriptRunner::runConsoleLine(std::string_view line) {
    // Because of the short-circuit, consoleLine_ only advances for a line that actually runs.
    if (!stopped_ && !runLine(line, "console", ++consoleLine_, consoleContext_)) stopped_ = true;
    return !stopped_;
}

bool ScriptRunner::runLine(std::string_view text, const std::string& name, size_t number, CommandContext& context) {
    // The prefix reads like "demo.txt:7: " and starts every error line of this line.
    const std::string where = name + ":" + std::to_string(number) + ": ";
    const std::string_view shown = trimmedLine(text);
    auto fail = [&](Outcome::Kind kind, const std::string& reason) {
        out_ << where << reason << std::endl;
        record({.line = number, .command = std::string(shown), .kind = kind, .message = reason});
        // The lambda prints and records the failure and returns whether the run goes on.
        return !options_.stopAtFirstFailure;
    };

    auto line = script::parseLine(text);
    // Blank and comment lines are neither echoed nor counted.
    if (!line.error && line.words.empty()) return true;

    auto echo = [&] {
        if (options_.echoCommands) out_ << "> " << shown << std::endl;
    };
    if (line.error) {
        // A line that fails to parse, or names no known command, is echoed whatever quiet would
        // say, since no command is known yet.
        echo();
        return fail(Outcome::Kind::ScriptError, *line.error);
    }
    const auto match = commands_.find(line.words);
    if (!match) {
        echo();
        const auto help = commands_.explainUnknown(line.words);
        for (const auto& usage : help.usages) out_ << usage << '\n';
        return fail(Outcome::Kind::ScriptError, help.reason);
    }
    const Command& command = *match->command;
    if (!command.quiet) echo();
    // Drops the words that formed the name: for "wait idle 500", nameWords is 2 and args is
    // ["500"].
    Args args = Args(line.words).subspan(match->nameWords);
    if (args.size() < command.minArgs || args.size() > command.maxArgs) {
        return fail(Outcome::Kind::ScriptError, "usage: " + command.usage);
    }

    Result result;
    terminal_.clearInterrupt();
    try {
        result = command.run(context, args);
    } catch (const std::exception& error) {
        // A command that lets an exception escape is mended where it is thrown;
        // here it costs that one line, not the run.
        result = Result::failure(std::string("internal error: ") + error.what());
    } catch (...) {
        // Exceptions of non-std types end up here, so nothing thrown by a command escapes runLine.
        result = Result::failure("internal error");
    }
    for (const auto& output : result.output) out_ << output << '\n';
    if (!result.ok) {
        // badRequest takes precedence: a malformed expect line is a script error, not a failed
        // expectation.
        const auto kind = result.badRequest ? Outcome::Kind::ScriptError
            : command.expectation           ? Outcome::Kind::Expectation
                                            : Outcome::Kind::Command;
        out_ << where << result.message << std::endl;
        record({.line = number,
                .command = std::string(shown),
                .kind = kind,
                .message = result.message,
                .expected = result.expected,
                .found = result.found});
        // The hook is called after the failure is printed and recorded, before runLine returns.
        if (kind == Outcome::Kind::Expectation && options_.onFailedExpectation) {
            options_.onFailedExpectation(name, number);
        }
        return !options_.stopAtFirstFailure && !context.stopRequested;
    }
    // Only commands that succeeded reach the recorder, and they reach it in their trimmed form.
    if (context.recorder) context.recorder->commandRan(command, shown);
    // A held expectation is counted as passed; other successful commands are not counted at all.
    if (command.expectation) {
        record({.line = number,
                .command = std::string(shown),
                .kind = Outcome::Kind::Expectation,
                .passed = true,
                .message = result.message});
    }
    if (!command.quiet && !result.message.empty()) out_ << result.message << '\n';
    if (!command.quiet) out_ << "OK" << '\n';
    // Flushing once per command puts each command's lines on the stream before the next command
    // starts.
    out_ << std::flush;
    return !context.stopRequested;
}

}  // namespace sim
