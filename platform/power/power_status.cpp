// GetSystemPowerStatusEx2: the battery driver's report.
#include <windows.h>

#include <cstring>

#include "battery.h"
#include "platform/kernel/last_error.h"

extern "C" DWORD WINAPI GetSystemPowerStatusEx2(PSYSTEM_POWER_STATUS_EX2 pSystemPowerStatusEx2, DWORD dwLen, BOOL) {
    using platform::kernel::setLastError;
    // A short buffer cannot take the record; a longer one gets the record and
    // nothing after it, since this driver has no extra information to add.
    if (!pSystemPowerStatusEx2 || dwLen < sizeof(SYSTEM_POWER_STATUS_EX2)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto report = platform::power::batteryStatus();
    if (!report) {
        // The caller's record is left as it was.
        setLastError(ERROR_GEN_FAILURE);
        return 0;
    }
    std::memcpy(pSystemPowerStatusEx2, &*report, sizeof *report);
    return sizeof *report;
}
