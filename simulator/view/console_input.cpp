/*
 * Reads lines from fd on its own thread, passing each line to onLine without its newline. onEnd
 * runs after end of file or a read or poll failure. It does not run when the destructor stops the
 * thread through the wake pipe.
 */
#include "simulator/view/console_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sim::view {

ConsoleInput::ConsoleInput(int fd, std::function<void(std::string)> onLine, std::function<void()> onEnd)
    : fd_(fd), onLine_(std::move(onLine)), onEnd_(std::move(onEnd)) {
    // The pipe must exist before the thread starts polling wake_[0].
    if (pipe(wake_) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    thread_ = std::thread([this] { run(); });
}

ConsoleInput::~ConsoleInput() {
    const char stop = 0;
    // One byte makes wake_[0] readable, which ends the poll.
    [[maybe_unused]] auto written = write(wake_[1], &stop, 1);
    thread_.join();
    close(wake_[0]);
    close(wake_[1]);
}

void ConsoleInput::run() {
    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Checked before reading, so a stop wins over waiting input; the partial line and onEnd
        // are skipped.
        if (fds[1].revents) return;  // stopped: the view ends anyway
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pending.append(buffer, static_cast<size_t>(got));
        size_t end;
        // One read may hold several lines; the unfinished tail waits for the next read.
        while ((end = pending.find('\n')) != std::string::npos) {
            onLine_(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    // A last line without a newline is still delivered before onEnd.
    if (!pending.empty()) onLine_(pending);
    onEnd_();
}

}  // namespace sim::view
