// GetSystemPowerStatusEx2 over the simulated battery: the record it fills, the
// buffer sizes it takes, and a query that fails.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "platform/power/battery.h"

namespace {

// Every byte of a query buffer starts as this value, so any byte still equal to it after the call
// was never written by GetSystemPowerStatusEx2.
constexpr BYTE kGuard = 0xA5;

class PowerStatus : public testing::Test {
protected:
    // Resetting the simulated battery both before and after each test means that a voltage or a
    // failing-query flag set by one test cannot leak into the next.
    void SetUp() override { platform::power::resetBattery(); }
    void TearDown() override { platform::power::resetBattery(); }

    // The call on a buffer of `length` bytes filled with guard bytes; the
    // voltage is read from offset 24 as a driver would place it.
    struct Call {
        DWORD result;
        DWORD error;
        std::vector<BYTE> bytes;
        DWORD voltage() const {
            DWORD v;
            // Copying the four bytes at offset 24 avoids reading the byte vector through a cast
            // DWORD pointer.
            std::memcpy(&v, bytes.data() + 24, 4);
            return v;
        }
    };
    static Call query(DWORD length) {
        // The buffer is max(length, 64) + 8 bytes, so every call has guard bytes past the 56-byte
        // record. For example, a length of 55 gives 64 + 8 = 72 bytes, and a length of 0 also
        // gives 72.
        Call call{0, 0, std::vector<BYTE>(std::max<DWORD>(length, 64) + 8, kGuard)};
        // Presetting the last error to a sentinel lets each test tell whether the call touched it:
        // a success must leave it, and a failure must replace it.
        SetLastError(0xdeadbeef);
        call.result =
            GetSystemPowerStatusEx2(reinterpret_cast<PSYSTEM_POWER_STATUS_EX2>(call.bytes.data()), length, TRUE);
        call.error = GetLastError();
        return call;
    }
};

TEST_F(PowerStatus, ReportsTheBatteryAtItsVoltage) {
    struct Case {
        DWORD millivolts;
        BYTE flag;
        BYTE percent;
    };
    // Each case pairs a voltage with the flag and percentage it must report. 4200 and 5000 both
    // read 100, so higher voltages are capped there. 3600 is still high, 3500 and 3499 are low,
    // and 3449 and 0 are critical.
    const Case cases[] = {
        {platform::power::kDefaultBatteryVoltage, BATTERY_FLAG_HIGH, 66},
        {4200, BATTERY_FLAG_HIGH, 100},
        {5000, BATTERY_FLAG_HIGH, 100},
        {3600, BATTERY_FLAG_HIGH, 33},
        {3500, BATTERY_FLAG_LOW, 22},
        {3499, BATTERY_FLAG_LOW, 22},
        {3449, BATTERY_FLAG_CRITICAL, 16},
        {0, BATTERY_FLAG_CRITICAL, 0},
    };
    for (const auto& c : cases) {
        // Tagging each failure with the voltage shows which row of the table broke.
        SCOPED_TRACE(c.millivolts);
        platform::power::setBatteryVoltage(c.millivolts);
        const Call call = query(sizeof(SYSTEM_POWER_STATUS_EX2));
        // The result is the count of bytes filled, which is 56 here. ASSERT ends the test if it
        // differs, because the field checks below would then mean nothing.
        ASSERT_EQ(call.result, 56u);
        EXPECT_EQ(call.error, 0xdeadbeefu) << "success leaves the last error alone";
        EXPECT_EQ(call.voltage(), c.millivolts);
        SYSTEM_POWER_STATUS_EX2 status;
        // The record is copied out of the byte vector into a real struct before its fields are
        // read, for the same reason the voltage is copied.
        std::memcpy(&status, call.bytes.data(), sizeof status);
        EXPECT_EQ(status.BatteryFlag, c.flag);
        EXPECT_EQ(status.BatteryLifePercent, c.percent);
        EXPECT_EQ(status.ACLineStatus, AC_LINE_OFFLINE);
        EXPECT_EQ(status.BatteryChemistry, BATTERY_CHEMISTRY_LION);
        EXPECT_EQ(status.BatteryLifeTime, BATTERY_LIFE_UNKNOWN);
        EXPECT_EQ(call.bytes[56], kGuard) << "nothing is written past the record";
    }
}

TEST_F(PowerStatus, TakesABufferAtLeastAsLongAsTheRecord) {
    // Longer: the record and nothing after it.
    const Call longer = query(64);
    // A 64-byte buffer still receives exactly the 56-byte record.
    EXPECT_EQ(longer.result, 56u);
    EXPECT_EQ(longer.voltage(), platform::power::kDefaultBatteryVoltage);
    // Bytes 56 through 71 of the 72-byte buffer must all still be guards, so a longer buffer is
    // never written past the record.
    for (size_t i = 56; i < longer.bytes.size(); ++i) EXPECT_EQ(longer.bytes[i], kGuard) << i;

    // Shorter, or none: nothing written.
    for (DWORD length : {55u, 28u, 0u}) {
        // Lengths of 55 (one short of the record), 28 and 0 are each refused before anything is
        // written.
        const Call shorter = query(length);
        EXPECT_EQ(shorter.result, 0u) << length;
        EXPECT_EQ(shorter.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << length;
        // Every byte, including the first 55, must still be a guard; ASSERT stops at the first
        // written byte.
        for (BYTE b : shorter.bytes) ASSERT_EQ(b, kGuard) << length;
    }
    SetLastError(0);
    // A null buffer with a full length is refused with the same error as a short one.
    EXPECT_EQ(GetSystemPowerStatusEx2(nullptr, sizeof(SYSTEM_POWER_STATUS_EX2), TRUE), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(PowerStatus, AFailingQueryLeavesTheRecordAsItWas) {
    // The voltage is set before the failure is switched on, so the later successful query can show
    // that 3100 survived the failed one.
    platform::power::setBatteryVoltage(3100);
    platform::power::setBatteryQueryFails(true);
    const Call failed = query(sizeof(SYSTEM_POWER_STATUS_EX2));
    EXPECT_EQ(failed.result, 0u);
    EXPECT_EQ(failed.error, static_cast<DWORD>(ERROR_GEN_FAILURE));
    // The failed query writes nothing at all into the buffer.
    for (BYTE b : failed.bytes) ASSERT_EQ(b, kGuard);

    // Once the failure flag is cleared, the next query answers normally with the voltage set
    // earlier.
    platform::power::setBatteryQueryFails(false);
    const Call answered = query(sizeof(SYSTEM_POWER_STATUS_EX2));
    EXPECT_EQ(answered.result, 56u);
    EXPECT_EQ(answered.voltage(), 3100u);
}

}  // namespace
