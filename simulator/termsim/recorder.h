// Recording what a person does as a termsim script (`record start FILE`,
// `record stop`, the view's Record button).
//
// A recorded line is a command line that replays the action: the console's
// lines as they were typed, the view's taps and keys as the view words them.
// After a line that left the device busy, `wait idle` follows, so a replay
// waits where the person waited. Each line reaches the file at once, so a
// recording cut short keeps what was done.
//
// Thread: the one that owns the Terminal.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "simulator/automation/result.h"

namespace sim {

struct Command;

class Recorder {
public:
    // Fails when a recording runs already or the file cannot be written;
    // missing host folders above the file are created.
    Result start(const std::filesystem::path& file);
    Result stop();
    bool recording() const { return out_.is_open(); }
    const std::filesystem::path& file() const { return file_; }

    // Writes a line (when recording), then `wait idle` if the device is busy.
    void add(std::string_view line);
    // A command of the table ran and succeeded: recorded as written, except the
    // recorder's own commands and those that only print (help, echo).
    void commandRan(const Command& command, std::string_view line);

private:
    std::ofstream out_;
    std::filesystem::path file_;
    size_t lines_ = 0;
};

}  // namespace sim
