/*
 * Runs a device clock from host time at an adjustable rate and derives a local wall-clock time
 * from it. Device time is deviceBaseMs_ plus the host time elapsed since hostBase_, scaled by
 * rate_. A rate change re-bases both values, so device time stays continuous. Local time is the
 * offset localAtBootMs_ added to device time, seeded from the host's local time on reset. Each
 * change calls the listener after the mutex is released, so the listener may call back into the
 * clock.
 */
#include "device_clock.h"

#include <ctime>

namespace platform::kernel {

namespace {
// The milliseconds between the 1601 and 1970 epochs, used to turn the host's 1970-based time into
// a 1601-based count.
constexpr int64_t kMsFrom1601To1970 = 11644473600000LL;

int64_t hostLocalMsSince1601(int64_t& biasMs) {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is in seconds east of UTC, so UTC+2 gives 7200 s, which is a bias of 7 200 000 ms
    // added to UTC.
    biasMs = static_cast<int64_t>(local.tm_gmtoff) * 1000;
    auto utcMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return utcMs + biasMs + kMsFrom1601To1970;
}
}  // namespace

DeviceClock::DeviceClock() { reset(); }

uint64_t DeviceClock::nowMsLocked(HostClock::time_point hostNow) const {
    auto elapsed = std::chrono::duration<double, std::milli>(hostNow - hostBase_).count();
    // A host time earlier than hostBase_ counts as zero elapsed, so device time never falls below
    // its base.
    if (elapsed < 0) elapsed = 0;
    // With a base of 5000 ms, 2000 host ms elapsed and a rate of 2.0, the result is 9000.
    return deviceBaseMs_ + static_cast<uint64_t>(elapsed * rate_);
}

uint64_t DeviceClock::nowMs() const {
    std::lock_guard lock(mutex_);
    return nowMsLocked(HostClock::now());
}

DeviceClock::HostClock::time_point DeviceClock::hostTimeAt(uint64_t deviceMs) const {
    std::lock_guard lock(mutex_);
    // Device times at or before the base all map to the base host time.
    if (deviceMs <= deviceBaseMs_) return hostBase_;
    // This inverts nowMsLocked: with base 5000 and rate 2, device time 9000 maps to 2000 host ms
    // after hostBase_.
    double hostMs = static_cast<double>(deviceMs - deviceBaseMs_) / rate_;
    // Round up so that a waiter woken at this host time sees the device time reached.
    auto offset = std::chrono::duration_cast<HostClock::duration>(std::chrono::duration<double, std::milli>(hostMs));
    return hostBase_ + offset + HostClock::duration(1);
}

double DeviceClock::rate() const {
    std::lock_guard lock(mutex_);
    return rate_;
}

void DeviceClock::setRate(double rate) {
    // Rejects zero, negative values and NaN, since NaN > 0 is false.
    if (!(rate > 0)) return;
    std::function<void()> listener;
    {
        std::lock_guard lock(mutex_);
        auto hostNow = HostClock::now();
        // The current device time is frozen as the new base before the rate changes, so time
        // already elapsed is not rescaled by the new rate.
        deviceBaseMs_ = nowMsLocked(hostNow);
        hostBase_ = hostNow;
        rate_ = rate;
        listener = listener_;
    }
    if (listener) listener();
}

int64_t DeviceClock::localTimeMs() const {
    std::lock_guard lock(mutex_);
    return localAtBootMs_ + static_cast<int64_t>(nowMsLocked(HostClock::now()));
}

void DeviceClock::setLocalTimeMs(int64_t msSince1601) {
    std::function<void()> listener;
    {
        std::lock_guard lock(mutex_);
        // An offset is stored rather than an absolute time, so local time keeps advancing with the
        // device clock and its rate.
        localAtBootMs_ = msSince1601 - static_cast<int64_t>(nowMsLocked(HostClock::now()));
        listener = listener_;
    }
    if (listener) listener();
}

int64_t DeviceClock::localBiasMs() const {
    std::lock_guard lock(mutex_);
    return biasMs_;
}

void DeviceClock::reset() {
    std::function<void()> listener;
    {
        std::lock_guard lock(mutex_);
        hostBase_ = HostClock::now();
        deviceBaseMs_ = 0;
        rate_ = 1.0;
        // Device time restarts at 0 here, so the local time at boot is simply the host's current
        // local time.
        localAtBootMs_ = hostLocalMsSince1601(biasMs_);
        listener = listener_;
    }
    if (listener) listener();
}

void DeviceClock::setChangeListener(std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

DeviceClock& deviceClock() {
    // The clock is allocated once and never deleted.
    static DeviceClock* clock = new DeviceClock;
    return *clock;
}

}  // namespace platform::kernel
