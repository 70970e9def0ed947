// Starting, listing, ending and waiting for device processes.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "platform/kernel/device_clock.h"
#include "platform/kernel/process_control.h"
#include "simulator/automation/error_text.h"
#include "simulator/automation/program.h"
#include "simulator/automation/terminal.h"
#include "platform/text/utf.h"

namespace sim {
namespace {

using platform::kernel::ProcessInfo;
using platform::text::toUtf8;

// Every process in the platform's list that runs the program, in that list's order; ended
// processes are included when runningOnly is false.
std::vector<ProcessInfo> instancesOf(std::string_view program, bool runningOnly) {
    std::vector<ProcessInfo> found;
    for (auto& process : platform::kernel::processes()) {
        if (runsProgram(process, program) && (process.running || !runningOnly)) found.push_back(process);
    }
    return found;
}

std::string describe(const ProcessInfo& process) {
    return toUtf8(process.name) + " (process " + std::to_string(process.id) + ")";
}

}  // namespace

Result Terminal::start(std::string_view program, const std::vector<std::string>& args) {
    settle();
    std::string reason;
    // When no image is found, findProgramImage fills reason, and that reason becomes the failure's
    // text.
    auto image = findProgramImage(program, &reason);
    if (!image) return Result::failure("cannot start " + std::string(program) + ": " + reason);

    // The command line holds only the arguments; the image path goes separately as the first
    // argument to CreateProcessW.
    std::u16string commandLine = platform::text::toUtf16(commandLineOf(args));
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(image->c_str(), commandLine.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                        &info)) {
        return Result::failure("cannot start " + toUtf8(*image) + ": " + errorText(GetLastError()));
    }
    // Both handles are closed at once; later commands reach the process by its id from the
    // platform's process list.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return Result::success("started " + toUtf8(*image) + " as process " + std::to_string(info.dwProcessId));
}

Result Terminal::ps() {
    settle();
    Result result = Result::success();
    // The 96 bytes hold only the fixed columns; the image path and command line are appended as
    // strings, so their length is not limited by this buffer.
    char line[96];
    std::snprintf(line, sizeof line, "%5s  %-7s  %10s  %7s  %s", "PID", "STATE", "EXIT", "THREADS", "PROGRAM");
    result.output.push_back(line);
    for (const auto& process : platform::kernel::processes()) {
        // An ended process shows its exit code, and a running one shows a dash.
        std::string exit = process.running ? "-" : std::to_string(process.exitCode);
        std::snprintf(line, sizeof line, "%5u  %-7s  %10s  %7zu  ", process.id, process.running ? "running" : "ended",
                      exit.c_str(), process.threadCount);
        std::string text = line + toUtf8(process.imagePath);
        if (!process.commandLine.empty()) text += " " + toUtf8(process.commandLine);
        result.output.push_back(text);
    }
    return result;
}

Result Terminal::kill(std::string_view program) {
    settle();
    // Every running instance is terminated before any is waited for, so the instances end together
    // instead of one after another.
    auto running = instancesOf(program, true);
    if (running.empty()) return Result::failure(withExe(program) + " is not running");
    for (const auto& process : running) {
        // kKilledExitCode becomes these processes' exit code, which expectExit then sees.
        platform::kernel::terminateProcess(process.id, kKilledExitCode);
    }
    for (const auto& process : running) {
        if (!platform::kernel::waitForProcessExit(process.id, patienceMs())) {
            return Result::failure(describe(process) + " did not end within " + std::to_string(kPatienceMs) + " ms");
        }
    }
    return Result::success("ended " + std::to_string(running.size()) + " instance(s) of " + withExe(program));
}

// kInterruptCheck multiplied by the device clock's rate, with rates below 1 counted as 1; at a
// rate of 4 a step is four times kInterruptCheck. The result stays below INFINITE so that a step
// is never taken as an endless wait.
uint64_t Terminal::interruptStepMs() {
    const double rate = std::max(1.0, platform::kernel::deviceClock().rate());
    return std::min<uint64_t>(INFINITE - 1, static_cast<uint64_t>(kInterruptCheck.count() * rate));
}

Result Terminal::waitIdle(std::chrono::milliseconds hostTimeout) {
    // The deadline is in host time. Each platform wait lasts at most kInterruptCheck, so
    // interrupted() is checked between waits.
    const auto deadline = std::chrono::steady_clock::now() + hostTimeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (platform::kernel::waitUntilIdle(std::clamp(left, std::chrono::milliseconds(0), kInterruptCheck)))
            return Result::success();
        if (interrupted()) return Result::failure("interrupted");
        // Fails only once the time left fitted in a single step that also ended without idle; with
        // 1000 ms left and a shorter kInterruptCheck, the loop goes on.
        if (left <= kInterruptCheck)
            return Result::failure("the device is not idle after " + std::to_string(hostTimeout.count()) + " ms");
    }
}

Result Terminal::waitExit(std::string_view program, std::optional<uint64_t> deviceTimeout) {
    settle();
    // Without a timeout patienceMs() is used, and any value above kMaxWaitMs is refused before
    // waiting starts.
    const uint64_t deviceTimeoutMs = deviceTimeout ? *deviceTimeout : patienceMs();
    if (deviceTimeoutMs > kMaxWaitMs)
        return Result::failure("a timeout is at most " + std::to_string(kMaxWaitMs) + " ms");
    // Ended instances count here, so a program that has already exited succeeds, since no running
    // instance is left to wait for, instead of reporting that it never ran.
    if (instancesOf(program, false).empty()) return Result::failure(withExe(program) + " never ran");
    auto& clock = platform::kernel::deviceClock();
    // One device-time deadline covers all instances together, not each one in turn.
    const uint64_t deadline = clock.nowMs() + deviceTimeoutMs;
    for (const auto& process : instancesOf(program, true)) {
        for (;;) {
            const uint64_t now = clock.nowMs();
            const uint64_t left = deadline > now ? deadline - now : 0;
            // Each wait is cut to interruptStepMs() so that interrupted() is checked between
            // steps. When the step equals the time left and the process still runs, the deadline
            // has passed.
            const uint64_t step = std::min(left, interruptStepMs());
            if (platform::kernel::waitForProcessExit(process.id, step)) break;
            if (interrupted()) return Result::failure("interrupted");
            if (step == left)
                return Result::failure(describe(process) + " still runs after " + std::to_string(deviceTimeoutMs) +
                                       " ms");
        }
    }
    return Result::success();
}

Result Terminal::waitDeviceTime(uint64_t deviceMs) {
    settle();
    // The wait goes in steps of at most interruptStepMs() and checks interrupted() before each;
    // 250 ms with steps of 100 sleeps 100, 100, then 50.
    if (deviceMs > kMaxWaitMs) return Result::badArgument("a wait is at most " + std::to_string(kMaxWaitMs) + " ms");
    const uint64_t stepMs = interruptStepMs();
    while (deviceMs > 0) {
        if (interrupted()) return Result::failure("interrupted");
        DWORD step = static_cast<DWORD>(std::min<uint64_t>(deviceMs, stepMs));
        Sleep(step);
        deviceMs -= step;
    }
    return Result::success();
}

Result Terminal::expectExit(std::string_view program, DWORD code) {
    settle();
    const std::string expected = withExe(program) + " to have exited with " + std::to_string(code);
    // Includes ended instances, since only those have an exit code.
    auto instances = instancesOf(program, false);
    // processes() lists ended processes last, the most recently ended at the end.
    auto ended = std::find_if(instances.rbegin(), instances.rend(), [](const ProcessInfo& p) { return !p.running; });
    if (ended == instances.rend()) {
        // When all instances still run, the last of them is named.
        if (instances.empty()) return Result::mismatch(expected, "it never ran");
        return Result::mismatch(expected, describe(instances.back()) + " still running");
    }
    if (ended->exitCode != code) {
        return Result::mismatch(expected, describe(*ended) + " exited with " + std::to_string(ended->exitCode));
    }
    return Result::success();
}

Result Terminal::expectRunning(std::string_view program, std::optional<size_t> count) {
    settle();
    size_t running = instancesOf(program, true).size();
    // Without a count any running instance will do. With a count the number must match exactly, so
    // a count of 0 expects the program not to run.
    bool holds = count ? running == *count : running > 0;
    if (holds) return Result::success();
    std::string expected =
        count ? std::to_string(*count) + " running instance(s) of " + withExe(program) : withExe(program) + " running";
    return Result::mismatch(expected, std::to_string(running) + " running");
}

}  // namespace sim
