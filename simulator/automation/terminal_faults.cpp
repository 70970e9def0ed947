// The stand-in's failure switches that belong to no simulated device: COM and
// imaging, memory allocation, registry keys and string resources.
#include <windows.h>

#include "platform/kernel/memory_faults.h"
#include "platform/kernel/process_control.h"
#include "platform/registry/registry_faults.h"
#include "platform/resources/resource_faults.h"
#include "platform/text/utf.h"
#include "simulator/automation/error_text.h"
#include "simulator/automation/fault_switches.h"
#include "simulator/automation/key_path.h"
#include "simulator/automation/parse.h"
#include "simulator/automation/program.h"
#include "simulator/automation/terminal.h"

namespace sim {
namespace {

using platform::text::toUtf8;

// Joins the names of all imaging switches with commas, in table order, for the message that lists
// the valid choices.
std::string imagingSwitchList() {
    std::string names;
    for (const auto& row : imagingSwitches()) names += (names.empty() ? "" : ", ") + std::string(row.name);
    return names;
}

// The one running process that a script names by its id or by its program.
std::optional<DWORD> oneProcess(std::string_view process, Result& failure) {
    // A string that parses as a DWORD is only ever taken as a process id, never as a program name,
    // and it must name a running process. Anything else collects every running process that
    // runsProgram matches, and exactly one is required. With two matches the failure reads "2
    // instances of … run: name one by its process id". On failure, nullopt is returned and the
    // reason is written to failure.
    if (auto id = parseDword(process)) {
        auto info = platform::kernel::findProcess(*id);
        if (!info || !info->running) {
            failure = Result::failure("no process " + std::string(process) + " runs");
            return std::nullopt;
        }
        return *id;
    }
    std::vector<DWORD> ids;
    for (const auto& info : platform::kernel::processes())
        if (info.running && runsProgram(info, process)) ids.push_back(info.id);
    if (ids.size() == 1) return ids[0];
    failure = Result::failure(ids.empty() ? withExe(process) + " is not running"
                                          : std::to_string(ids.size()) + " instances of " + withExe(process) +
                                      " run: name one by its process id");
    return std::nullopt;
}

}  // namespace

// "ok" clears every imaging switch. Any other name turns just that switch on, added to those
// already on. Nothing here turns a single switch off again.
Result Terminal::imagingFail(std::string_view what) {
    settle();
    auto& faults = platform::com::imagingFaults();
    if (what == "ok") {
        faults.clear();
        return Result::success();
    }
    const ImagingSwitch* row = imagingSwitchNamed(what);
    if (!row) return Result::failure("\"" + std::string(what) + "\" is none of " + imagingSwitchList() + ", ok");
    row->set(faults, true);
    return Result::success();
}

// The names of the switches that are on are joined by spaces in table order, or the word "none" is
// used when none is on.
Result Terminal::imagingStatus() {
    settle();
    std::string on;
    for (const auto& row : imagingSwitches())
        if (row.isOn(platform::com::imagingFaults())) on += (on.empty() ? "" : " ") + std::string(row.name);
    Result result = Result::success();
    result.output.push_back("failing: " + (on.empty() ? std::string("none") : on));
    return result;
}

// With no process named, processId stays empty and is handed to failAllocations as it is. The
// after count is passed through unchanged. The success message reports the whole state through
// describe(), not just this change.
Result Terminal::memoryFail(std::optional<std::string_view> process, uint64_t after) {
    settle();
    std::optional<DWORD> processId;
    if (process) {
        // failure is only filled when oneProcess returns nullopt, and it is then returned as it
        // is.
        Result failure;
        processId = oneProcess(*process, failure);
        if (!processId) return failure;
    }
    auto& faults = platform::kernel::memoryFaults();
    faults.failAllocations(processId, after);
    return Result::success("allocations fail: " + faults.describe());
}

Result Terminal::memoryOk() {
    settle();
    platform::kernel::memoryFaults().clear();
    return Result::success();
}

Result Terminal::memoryStatus() {
    settle();
    Result result = Result::success();
    result.output.push_back("allocations fail: " + platform::kernel::memoryFaults().describe());
    return result;
}

// The key text is parsed into a root and a subkey. A bare root is refused, and an error code from
// setKeyFault becomes the failure text.
Result Terminal::regFail(platform::registry::KeyFault fault, std::string_view key) {
    settle();
    std::string reason;
    auto path = parseKeyPath(key, &reason);
    if (!path) return Result::failure(reason);
    if (path->subkey.empty()) return Result::failure(path->text + " is a root: only a subkey can fail");
    const LONG error = platform::registry::setKeyFault(path->root, path->subkey, fault, true);
    if (error != ERROR_SUCCESS) return Result::failure("cannot make " + path->text + " fail: " + errorText(error));
    return Result::success();
}

Result Terminal::regFailOk() {
    settle();
    platform::registry::clearKeyFaults();
    return Result::success();
}

Result Terminal::regFailures() {
    settle();
    Result result = Result::success();
    // Each entry is printed as "enum " for Enumerate and as "open " for every other kind, followed
    // by its UTF-8 path.
    for (const auto& entry : platform::registry::keyFaults())
        result.output.push_back(
            std::string(entry.fault == platform::registry::KeyFault::Enumerate ? "enum " : "open ") +
            toUtf8(entry.path));
    return result;
}

// String resource ids are 16-bit, hence the 65535 cap. The switch is keyed by the program image's
// file name alone, cut at the last backslash: "\Programs\app.exe" becomes "app.exe". Two programs
// with the same file name in different folders therefore share it.
Result Terminal::stringMissing(std::string_view program, UINT id) {
    settle();
    if (id > 0xFFFF) return Result::failure("a string id is at most 65535");
    std::string reason;
    auto image = findProgramImage(program, &reason);
    if (!image) return Result::failure("no program " + std::string(program) + ": " + reason);
    const size_t slash = image->find_last_of(u'\\');
    const std::u16string name = slash == std::u16string::npos ? *image : image->substr(slash + 1);
    platform::resources::resourceFaults().setStringMissing(name, id, true);
    return Result::success();
}

Result Terminal::stringsOk() {
    settle();
    platform::resources::resourceFaults().clear();
    return Result::success();
}

Result Terminal::missingStrings() {
    settle();
    Result result = Result::success();
    // Prints one "module id" line per missing string.
    for (const auto& [module, id] : platform::resources::resourceFaults().missingStrings())
        result.output.push_back(toUtf8(module) + " " + std::to_string(id));
    return result;
}

}  // namespace sim
