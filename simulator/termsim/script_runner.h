// Runs termsim scripts and the interactive console against one device.
//
// Each command prints its output, then OK or one error line. An error, or an
// expectation that fails, is reported as "NAME:LINE: reason" and counted as a
// failure; the run goes on (unless told to stop at the first failure). An
// expectation that holds counts as passed. Every counted outcome is also kept
// as a record, for the reports a CI system reads (run_report.h).
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/termsim/command_table.h"
#include "simulator/termsim/recorder.h"

namespace sim {

// One counted outcome of a script: an expectation, or a command that failed.
struct Outcome {
    enum class Kind {
        Expectation,  // an expect… line, held or not
        Command,      // another command that failed: the device refused it
        ScriptError,  // the script is wrong: unreadable, a bad line, an unknown command, bad arguments
    };
    size_t line = 0;      // 0: the script as a whole (it cannot be read)
    std::string command;  // the line as written, without its comment-free trimming
    Kind kind = Kind::Expectation;
    bool passed = false;
    std::string message;   // the reason, or a held expectation's note
    std::string expected;  // a failed expectation's two sides, when it named them
    std::string found;
};

class ScriptRunner {
public:
    struct Options {
        // Print each command ("> start ProofApp") before its result.
        bool echoCommands = true;
        // Where `record start` records; every command that succeeds is offered to it.
        Recorder* recorder = nullptr;
        // Stop the script at its first failure (the rest of it is not run).
        bool stopAtFirstFailure = false;
        // Called after an expectation failed, before the next line runs: the
        // script's name and the line's number.
        std::function<void(const std::string& script, size_t line)> onFailedExpectation = {};
        // In the interactive console: whether a key was pressed (log follow).
        std::function<bool()> keyPressed = {};
    };

    ScriptRunner(Terminal& terminal, const CommandTable& commands, std::ostream& out, Options options);
    ScriptRunner(Terminal& terminal, const CommandTable& commands, std::ostream& out)
        : ScriptRunner(terminal, commands, out, Options{}) {}

    // Runs a script file; relative host paths in it are taken from its folder.
    // An unreadable file is a script error; an empty one runs nothing. A
    // screen recording that still runs at its end is ended and its file written.
    void runFile(const std::filesystem::path& file);
    // Runs script text; name is what error lines begin with.
    void runText(std::string_view text, const std::string& name, const std::filesystem::path& hostBase);
    // Reads commands until the end of input or `quit`, with a prompt when
    // interactive; relative host paths are taken from the current folder. A
    // screen recording that still runs at the end is ended, as for a script.
    void runConsole(std::istream& in, bool interactive);
    // Runs one line typed at the console (line numbers count up); false once
    // the input should end (quit).
    bool runConsoleLine(std::string_view line);

    int passed() const { return passed_; }
    int failed() const { return failed_; }
    bool allPassed() const { return failed_ == 0; }
    // `quit` ended the input.
    bool stopped() const { return stopped_; }
    // Some failure was the script's own fault (see Outcome::Kind::ScriptError).
    bool scriptWrong() const { return scriptErrors_ > 0; }
    std::string summary() const;  // "N passed, N failed"
    const std::vector<Outcome>& outcomes() const { return outcomes_; }

private:
    // Runs one line of input; false when the input should end (quit, or a
    // failure when stopping at the first).
    bool runLine(std::string_view line, const std::string& name, size_t number, CommandContext& context);
    // Ends a screen recording that still runs and says so.
    void endScreenRecording(const std::string& name);
    void record(Outcome outcome);

    Terminal& terminal_;
    const CommandTable& commands_;
    std::ostream& out_;
    Options options_;
    int passed_ = 0;
    int failed_ = 0;
    int scriptErrors_ = 0;
    bool stopped_ = false;
    std::vector<Outcome> outcomes_;
    CommandContext consoleContext_;
    size_t consoleLine_ = 0;
};

}  // namespace sim
