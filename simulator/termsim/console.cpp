#include "simulator/termsim/console.h"

// libedit's readline interface.
#include <editline/readline.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "simulator/termsim/script_runner.h"

namespace sim {
namespace {

// A signal handler can reach only what is global: the terminal that Ctrl-C
// interrupts, set while the console runs.
Terminal* gInterruptible = nullptr;

void onInterrupt(int) {
    if (gInterruptible) gInterruptible->interrupt();
}

// Ctrl-C interrupts the command under way rather than ending termsim. Reads
// are restarted, so at the prompt it only sets the flag the next command clears.
class InterruptHandler {
public:
    explicit InterruptHandler(Terminal& terminal) {
        gInterruptible = &terminal;
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previous_);
    }
    ~InterruptHandler() {
        sigaction(SIGINT, &previous_, nullptr);
        gInterruptible = nullptr;
    }
    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;

private:
    struct sigaction previous_ {};
};

// While a command looks for key presses, the terminal hands over each key at
// once and does not echo it; Ctrl-C still interrupts.
class KeyWatch {
public:
    ~KeyWatch() { restore(); }

    bool keyPressed() {
        if (!saved_) {
            termios current{};
            if (tcgetattr(STDIN_FILENO, &current) != 0) return false;
            saved_ = current;
            current.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
            current.c_cc[VMIN] = 0;
            current.c_cc[VTIME] = 0;
            tcsetattr(STDIN_FILENO, TCSANOW, &current);
        }
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 0) <= 0) return false;
        char used[64];
        return read(STDIN_FILENO, used, sizeof used) > 0;
    }

    void restore() {
        if (saved_) tcsetattr(STDIN_FILENO, TCSANOW, &*saved_);
        saved_.reset();
    }

private:
    std::optional<termios> saved_;
};

// Completion works on the table the console runs.
const CommandTable* gCompletionTable = nullptr;
std::vector<std::string> gCandidates;

char* nextCandidate(const char* text, int state) {
    static size_t index = 0;
    if (state == 0) index = 0;
    const size_t length = strlen(text);
    while (index < gCandidates.size()) {
        const std::string& candidate = gCandidates[index++];
        if (strncasecmp(candidate.c_str(), text, length) == 0) return strdup(candidate.c_str());
    }
    return nullptr;
}

// The first word completes to a command or group name, the second to the
// group's commands; arguments are not completed.
char** complete(const char* text, int start, int) {
    rl_attempted_completion_over = 1;
    gCandidates.clear();
    const std::string before(rl_line_buffer, static_cast<size_t>(start));
    std::vector<std::string> words;
    size_t at = 0;
    while (at < before.size()) {
        size_t end = before.find_first_of(" \t", at);
        if (end == std::string::npos) end = before.size();
        if (end > at) words.push_back(before.substr(at, end - at));
        at = end + 1;
    }
    if (words.empty()) {
        gCandidates = gCompletionTable->groupNames();
    } else if (words.size() == 1) {
        for (const Command* command : gCompletionTable->named(words[0])) {
            const size_t blank = command->name.find(' ');
            if (blank != std::string::npos) gCandidates.push_back(command->name.substr(blank + 1));
        }
    }
    if (gCandidates.empty()) return nullptr;
    return rl_completion_matches(text, nextCandidate);
}

std::string historyFile() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.termsim_history" : std::string();
}

}  // namespace

int runInteractiveConsole(Terminal& terminal, const CommandTable& commands, Recorder& recorder, std::ostream& out) {
    KeyWatch keys;
    ScriptRunner runner(terminal, commands, out, {.echoCommands = false, .recorder = &recorder, .keyPressed = [&] {
                                                      return keys.keyPressed();
                                                  }});
    InterruptHandler interrupts(terminal);
    gCompletionTable = &commands;
    rl_readline_name = "termsim";
    rl_catch_signals = 0;
    rl_attempted_completion_function = complete;
    const std::string history = historyFile();
    if (!history.empty()) read_history(history.c_str());

    out << "termsim console; help lists the commands, Tab completes, Ctrl-C interrupts, quit ends it.\n";
    for (;;) {
        out << std::flush;
        char* read = readline("termsim> ");
        if (!read) break;
        std::string line(read);
        free(read);
        if (line.find_first_not_of(" \t") != std::string::npos) add_history(line.c_str());
        const bool goOn = runner.runConsoleLine(line);
        keys.restore();
        if (!goOn) break;
    }
    out << "\n" << runner.summary() << std::endl;
    if (!history.empty()) write_history(history.c_str());
    gCompletionTable = nullptr;
    return runner.allPassed() ? 0 : 1;
}

}  // namespace sim
