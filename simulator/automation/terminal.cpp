/*
 * Holds the Terminal's construction and its shared waiting helpers. settle waits for an idle
 * device and acts anyway after a warning, patienceMs turns the default patience into device time
 * at the clock's rate, and settleUntil repeats settle and a check until device time runs out.
 */
#include "simulator/automation/terminal.h"

#include <windows.h>

#include <algorithm>
#include <iostream>

#include "platform/kernel/device_clock.h"
#include "platform/kernel/process_control.h"
#include "simulator/screencast/screen_recording.h"

namespace sim {

Terminal::Terminal(Device& device) : device_(device) {}

// Defined here, where ScreenRecording is a complete type, so the unique_ptr can destroy it.
Terminal::~Terminal() = default;

bool Terminal::settle() {
    if (platform::kernel::waitUntilIdle(kSettleTimeout)) return true;
    std::cerr << "termsim: warning: the device is still busy after " << kSettleTimeout.count()
              << " ms; acting anyway\n";
    return false;
}

uint64_t Terminal::patienceMs() {
    // A rate below 1 counts as 1, so the result never falls under kPatienceMs: at rate 0.001 it
    // stays 10000 device ms, and at rate 5 it becomes 50000.
    double rate = std::max(1.0, platform::kernel::deviceClock().rate());
    return static_cast<uint64_t>(kPatienceMs * rate);
}

bool Terminal::settleUntil(const std::function<bool()>& condition, uint64_t deviceTimeoutMs) {
    // What is awaited may come from a timer, so the device time runs on between looks.
    constexpr DWORD kLookEveryMs = 10;
    auto& clock = platform::kernel::deviceClock();
    const uint64_t deadline = clock.nowMs() + deviceTimeoutMs;
    for (;;) {
        settle();
        if (condition()) return true;
        // Interruption is checked only after the condition fails, so a condition that already
        // holds still succeeds.
        if (clock.nowMs() >= deadline || interrupted()) return false;
        Sleep(kLookEveryMs);
    }
}

}  // namespace sim
