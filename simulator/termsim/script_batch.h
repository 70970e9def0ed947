// `termsim run`: scripts run each on a device of its own, one after another or
// in parallel processes, with one summary over all of them and the reports a
// CI system reads.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <vector>

#include "simulator/device/device.h"

namespace sim {

struct BatchOptions {
    DeviceOptions device;  // a root given here is split into one folder per script when there are several
    std::vector<std::filesystem::path> scripts;
    std::optional<std::filesystem::path> junit;
    std::optional<std::filesystem::path> json;
    // At each failed expectation: a screenshot, the window tree and the end of
    // the debug log, named after the script and the line.
    std::optional<std::filesystem::path> artifacts;
    bool failFast = false;
    unsigned jobs = 1;  // scripts run at once, each in a process of its own
};

// How many lines of the debug log a failure's artifacts keep.
inline constexpr size_t kArtifactLogLines = 50;

// Runs the scripts, prints each one's output (whole, in the order given, even
// when they run in parallel) and the summary, and writes the reports. Returns
// the exit status: 0 all passed, 1 something failed, 2 a script is wrong or a
// device could not boot (or a report could not be written).
int runScripts(const BatchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace sim
