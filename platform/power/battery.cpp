/*
 * Holds one process-wide simulated battery, made of a voltage and a query-failure switch, and
 * builds a full power-status record from the voltage on every query. The setters store into
 * atomics and batteryStatus reads them again on each call, so a new voltage shows in the next
 * report. resetBattery puts back the boot state.
 */
#include "battery.h"

#include <algorithm>
#include <atomic>

namespace platform::power {
namespace {

// The cell's charge curve, simplified to a line between empty and full.
constexpr DWORD kEmptyMillivolts = 3300;
constexpr DWORD kFullMillivolts = 4200;
// Below these the driver reports the battery low, then critical.
constexpr DWORD kLowMillivolts = 3600;
constexpr DWORD kCriticalMillivolts = 3450;

constexpr DWORD kBackupMillivolts = 3000;
constexpr DWORD kTemperatureTenthsCelsius = 250;

// Two independent settings, each read and written whole.
struct Battery {
    std::atomic<DWORD> millivolts = kDefaultBatteryVoltage;
    std::atomic<bool> queryFails = false;
};

// Every field comes from the one voltage. The flag uses the raw value, but the percent uses a
// value clamped to 3300–4200 so it stays within 0–100. At the default 3900 mV the flag is high and
// the percent is (600*100)/900 = 66 by integer division. At 3500 mV the flag is low and the
// percent is 22.
SYSTEM_POWER_STATUS_EX2 reportAt(DWORD millivolts) {
    SYSTEM_POWER_STATUS_EX2 report{};
    report.ACLineStatus = AC_LINE_OFFLINE;
    report.BatteryFlag = millivolts < kCriticalMillivolts ? BATTERY_FLAG_CRITICAL
        : millivolts < kLowMillivolts                     ? BATTERY_FLAG_LOW
                                                          : BATTERY_FLAG_HIGH;
    const DWORD clamped = std::clamp(millivolts, kEmptyMillivolts, kFullMillivolts);
    report.BatteryLifePercent =
        static_cast<BYTE>((clamped - kEmptyMillivolts) * 100 / (kFullMillivolts - kEmptyMillivolts));
    report.BatteryLifeTime = BATTERY_LIFE_UNKNOWN;
    report.BatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
    report.BackupBatteryFlag = BATTERY_FLAG_HIGH;
    report.BackupBatteryLifePercent = 100;
    report.BackupBatteryLifeTime = BATTERY_LIFE_UNKNOWN;
    report.BackupBatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
    // The voltage is reported unclamped, so 5000 mV reads as 5000 alongside 100 percent.
    report.BatteryVoltage = millivolts;
    report.BatteryTemperature = kTemperatureTenthsCelsius;
    report.BackupBatteryVoltage = kBackupMillivolts;
    report.BatteryChemistry = BATTERY_CHEMISTRY_LION;
    return report;
}

Battery& battery() {
    // Built on first use, so the setters and readers work at any time without an explicit
    // initialisation call.
    static Battery instance;
    return instance;
}

}  // namespace

std::optional<SYSTEM_POWER_STATUS_EX2> batteryStatus() {
    // While the switch is on, no record is built at all.
    if (battery().queryFails) return std::nullopt;
    return reportAt(battery().millivolts);
}
void setBatteryVoltage(DWORD millivolts) { battery().millivolts = millivolts; }
DWORD batteryVoltage() { return battery().millivolts; }
void setBatteryQueryFails(bool fails) { battery().queryFails = fails; }
bool batteryQueryFails() { return battery().queryFails; }

void resetBattery() {
    battery().millivolts = kDefaultBatteryVoltage;
    battery().queryFails = false;
}

}  // namespace platform::power
