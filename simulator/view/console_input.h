// The view's console on termsim's own input: each line read is run as the
// console runs it, its output printed; the end of the input ends the view.
// A thread of its own reads, so the view stops it without waiting for a line.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace sim::view {

class ConsoleInput {
public:
    // onLine runs for each line, onEnd once at the end of the input; both on
    // the reading thread.
    ConsoleInput(int fd, std::function<void(std::string)> onLine, std::function<void()> onEnd);
    ~ConsoleInput();  // stops reading
    ConsoleInput(const ConsoleInput&) = delete;
    ConsoleInput& operator=(const ConsoleInput&) = delete;

private:
    void run();

    int fd_;
    int wake_[2] = {-1, -1};  // a pipe whose write end stops the reader
    std::function<void(std::string)> onLine_;
    std::function<void()> onEnd_;
    std::thread thread_;
};

}  // namespace sim::view
