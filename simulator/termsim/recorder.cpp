/*
 * Writes the recorded command lines to a file and flushes after each one. start truncates the file
 * and writes a replay header, commandRan filters which commands reach add, and add appends `wait
 * idle` while the device is busy. stop closes the file and reports the line count. A recording
 * runs exactly while out_ is open.
 */
#include "simulator/termsim/recorder.h"

#include <chrono>
#include <system_error>

#include "platform/kernel/process_control.h"
#include "simulator/termsim/command_table.h"

namespace sim {

Result Recorder::start(const std::filesystem::path& file) {
    // The message names file_, the running recording's path, not the file just asked for.
    if (recording()) return Result::failure("already recording to " + file_.string() + " (record stop ends it)");
    std::error_code error;
    // A folder that cannot be created is ignored here, because the open below then fails and
    // reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) {
        // A fresh stream drops the failed one's error state, so recording() stays false and a
        // later start begins clean.
        out_ = std::ofstream();
        return Result::failure("cannot write " + file.string());
    }
    file_ = file;
    // The header line is not counted in lines_.
    lines_ = 0;
    out_ << "# recorded with termsim; replay it with: termsim run " << file.filename().string() << "\n" << std::flush;
    return Result::success("recording to " + file.string());
}

Result Recorder::stop() {
    if (!recording()) return Result::failure("not recording");
    out_.close();
    // Any earlier write error or a failed final flush leaves failbit set, so it is caught here.
    const bool written = !out_.fail();
    out_ = std::ofstream();
    if (!written) return Result::failure("cannot finish " + file_.string());
    return Result::success("recorded " + std::to_string(lines_) + (lines_ == 1 ? " line to " : " lines to ") +
                           file_.string());
}

void Recorder::add(std::string_view line) {
    if (!recording()) return;
    out_ << line << "\n";
    ++lines_;
    // A zero timeout only asks; it does not wait.
    if (!platform::kernel::waitUntilIdle(std::chrono::milliseconds(0))) {
        out_ << "wait idle\n";
        ++lines_;
    }
    out_ << std::flush;
}

void Recorder::commandRan(const Command& command, std::string_view line) {
    // Only the exact names "record start" and "record stop" are skipped, along with every quiet
    // command.
    if (command.quiet || command.name == "record start" || command.name == "record stop") return;
    add(line);
}

}  // namespace sim
