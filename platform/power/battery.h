// The terminal's main battery as its driver reports it. The simulator sets the
// voltage and can make the driver's query fail; GetSystemPowerStatusEx2 reads
// the report from here.
//
// Thread: any.
#pragma once

#include <windows.h>

#include <optional>

namespace platform::power {

// A charged lithium-ion cell, well above the level that programs refuse to work at.
inline constexpr DWORD kDefaultBatteryVoltage = 3900;

// The battery's report at its current voltage: nothing while the query fails.
std::optional<SYSTEM_POWER_STATUS_EX2> batteryStatus();

void setBatteryVoltage(DWORD millivolts);
DWORD batteryVoltage();
void setBatteryQueryFails(bool fails);
bool batteryQueryFails();

// A fresh battery (boot): the default voltage, queries answered.
void resetBattery();

}  // namespace platform::power
