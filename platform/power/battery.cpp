#include "battery.h"

#include <algorithm>
#include <mutex>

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

class Battery {
public:
    std::optional<SYSTEM_POWER_STATUS_EX2> status() const {
        std::lock_guard lock(mutex_);
        if (queryFails_) return std::nullopt;
        return reportAt(millivolts_);
    }
    void setVoltage(DWORD millivolts) {
        std::lock_guard lock(mutex_);
        millivolts_ = millivolts;
    }
    DWORD voltage() const {
        std::lock_guard lock(mutex_);
        return millivolts_;
    }
    void setQueryFails(bool fails) {
        std::lock_guard lock(mutex_);
        queryFails_ = fails;
    }
    bool queryFails() const {
        std::lock_guard lock(mutex_);
        return queryFails_;
    }

private:
    static SYSTEM_POWER_STATUS_EX2 reportAt(DWORD millivolts) {
        SYSTEM_POWER_STATUS_EX2 report{};
        report.ACLineStatus = AC_LINE_OFFLINE;
        report.BatteryFlag = millivolts < kCriticalMillivolts ? BATTERY_FLAG_CRITICAL
                             : millivolts < kLowMillivolts    ? BATTERY_FLAG_LOW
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
        report.BatteryVoltage = millivolts;
        report.BatteryTemperature = kTemperatureTenthsCelsius;
        report.BackupBatteryVoltage = kBackupMillivolts;
        report.BatteryChemistry = BATTERY_CHEMISTRY_LION;
        return report;
    }

    mutable std::mutex mutex_;
    DWORD millivolts_ = kDefaultBatteryVoltage;
    bool queryFails_ = false;
};

Battery& battery() {
    static Battery instance;
    return instance;
}

}  // namespace

std::optional<SYSTEM_POWER_STATUS_EX2> batteryStatus() { return battery().status(); }
void setBatteryVoltage(DWORD millivolts) { battery().setVoltage(millivolts); }
DWORD batteryVoltage() { return battery().voltage(); }
void setBatteryQueryFails(bool fails) { battery().setQueryFails(fails); }
bool batteryQueryFails() { return battery().queryFails(); }

void resetBattery() {
    battery().setVoltage(kDefaultBatteryVoltage);
    battery().setQueryFails(false);
}

}  // namespace platform::power
