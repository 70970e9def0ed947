// Measures how long a device takes from the start of its boot to idle, with
// the build's image, and how long the shutdown takes; beside them, what the
// boot's copy of the image into a fresh storage root costs alone. Not a test:
// run it by hand (docs/measurements.md records the figures).
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/kernel/process_control.h"
#include "simulator/automation/terminal.h"
#include "simulator/device/storage_root.h"

namespace {

// The CPU time of all the process's threads: on a loaded host, what the boot
// itself costs, apart from how long it waited for a processor.
double processCpuMs() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    using Clock = std::chrono::steady_clock;
    std::vector<double> boots, shutdowns, copies, bootCpu;
    for (int i = 0; i < rounds; ++i) {
        {
            sim::StorageRoot root(std::nullopt);
            const auto start = Clock::now();
            root.prepare(sim::DeviceOptions::defaultImageDir());
            copies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        const auto start = Clock::now();
        const double cpuStart = processCpuMs();
        Clock::time_point idle;
        {
            sim::Device device;
            if (!platform::kernel::waitUntilIdle(std::chrono::seconds(10))) {
                std::fprintf(stderr, "the device did not settle\n");
                return 1;
            }
            idle = Clock::now();
            bootCpu.push_back(processCpuMs() - cpuStart);
        }
        const auto end = Clock::now();
        boots.push_back(std::chrono::duration<double, std::milli>(idle - start).count());
        shutdowns.push_back(std::chrono::duration<double, std::milli>(end - idle).count());
    }
    auto report = [](const char* what, std::vector<double> times) {
        std::sort(times.begin(), times.end());
        std::printf("%-27s median %.2f ms, min %.2f ms, max %.2f ms (%zu rounds)\n", what, times[times.size() / 2],
                    times.front(), times.back(), times.size());
    };
    report("boot to idle:", boots);
    report("boot to idle, CPU time:", bootCpu);
    report("shutdown:", shutdowns);
    report("image copy alone:", copies);
    return 0;
}
