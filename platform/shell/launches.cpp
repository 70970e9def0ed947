/*
 * Keeps one process-wide list of launches behind a mutex: recordLaunch appends, launches returns a
 * copy taken under the lock, and clearLaunches empties it. The list is allocated once and never
 * destroyed.
 */
#include "launches.h"

#include <mutex>

namespace platform::shell {

namespace {

struct LaunchLog {
    std::mutex mutex;
    std::vector<Launch> entries;
};

LaunchLog& log() {
    static auto* instance = new LaunchLog;
    return *instance;
}

}  // namespace

std::vector<Launch> launches() {
    std::lock_guard lock(log().mutex);
    return log().entries;
}

void clearLaunches() {
    std::lock_guard lock(log().mutex);
    log().entries.clear();
}

void recordLaunch(Launch launch) {
    std::lock_guard lock(log().mutex);
    log().entries.push_back(std::move(launch));
}

}  // namespace platform::shell
