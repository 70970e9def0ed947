// `termsim view`: the device in a browser page on 127.0.0.1.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "simulator/termsim/command_table.h"
#include "simulator/termsim/recorder.h"

namespace sim::view {

struct ViewOptions {
    uint16_t port = 0;  // 0: any free port
    // Run first, its output on stdout, before the pages' actions.
    std::optional<std::filesystem::path> script;
};

// Prints "view: URL" as its first line, serves until the page's Quit, `quit`,
// Ctrl-C or the end of the input, and returns the exit status: 0, 1 when the
// script failed, 2 when the view could not start. Runs on the Terminal's thread.
int runView(Terminal& terminal, const CommandTable& commands, Recorder& recorder, const ViewOptions& options);

}  // namespace sim::view
