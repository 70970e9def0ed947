// The device clock: its rate and its local date and time.
#include <windows.h>

#include <cmath>
#include <cstdio>

#include "platform/kernel/device_clock.h"
#include "simulator/automation/terminal.h"

namespace sim {

// The isfinite test is needed for NaN, which compares false against both bounds and would
// otherwise pass the range check. A rate inside [kMinClockRate, kMaxClockRate] goes to the shared
// device clock, and the check settles the device before anything is changed.
Result Terminal::clockRate(double rate) {
    settle();
    if (!std::isfinite(rate) || rate < kMinClockRate || rate > kMaxClockRate) {
        return Result::failure("the clock rate must be at least 0.001 and at most " +
                               std::to_string(int(kMaxClockRate)));
    }
    platform::kernel::deviceClock().setRate(rate);
    return Result::success();
}

// SystemTimeToFileTime both validates the fields (for example, month 13 is refused) and turns them
// into a single count. The braces leave milliseconds at zero, so the clock lands on a whole
// second. The text is formatted before the check so that both the failure and the success message
// show the requested time.
Result Terminal::clockSet(const DateTime& localTime) {
    settle();
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(localTime.year);
    time.wMonth = static_cast<WORD>(localTime.month);
    time.wDay = static_cast<WORD>(localTime.day);
    time.wHour = static_cast<WORD>(localTime.hour);
    time.wMinute = static_cast<WORD>(localTime.minute);
    time.wSecond = static_cast<WORD>(localTime.second);
    FILETIME fileTime{};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", localTime.year, localTime.month, localTime.day,
                  localTime.hour, localTime.minute, localTime.second);
    if (!SystemTimeToFileTime(&time, &fileTime)) return Result::failure(std::string("not a valid time: ") + text);
    // A file time counts 100 ns units since 1601.
    uint64_t units = (uint64_t(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
    // Dividing the 100 ns units by 10000 gives milliseconds since 1601; for example, 25000 units
    // become 2 ms, with the remainder dropped.
    platform::kernel::deviceClock().setLocalTimeMs(static_cast<int64_t>(units / 10000));
    return Result::success(std::string("local time ") + text);
}

}  // namespace sim
