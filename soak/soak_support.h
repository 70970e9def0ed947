// What the soak tests share: a device on a fast clock, the counts scaled by
// SOAK_SCALE, and a measure of what the host process holds, taken once the
// run has warmed up and again at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "test_support.h"

namespace soak {

// count × SOAK_SCALE (a positive number, default 1), at least 1.
size_t scaled(size_t count);

// What a long run must give back.
struct HostResources {
    size_t heapBytes = 0;   // allocated and not yet freed
    size_t residentKb = 0;  // reported only: the allocator keeps freed pages
    size_t handles = 0;     // kernel handles of every process, the host's own included
    size_t threads = 0;     // host threads
    size_t windows = 0;
    size_t hotkeys = 0;
    long comObjects = 0;  // the stand-in's COM objects alive
};

// Lets the device settle first.
HostResources measure(sim::Terminal& terminal);
std::string describe(const HostResources& resources);

// Every count is back to the first measure's, and the heap has grown by less
// than kHeapSlack (the allocator's own bookkeeping and caches move a little;
// a leak of a few hundred bytes a round over thousands of rounds does not fit).
inline constexpr size_t kHeapSlack = 256 * 1024;
::testing::AssertionResult backTo(const HostResources& first, const HostResources& last);

// Measures again, prints both measures (for the record) and checks backTo.
void expectBackTo(const HostResources& first, sim::Terminal& terminal);

// A booted device with the clock at `rate`, and a terminal on it.
class SoakTest : public ::testing::Test {
protected:
    static sim::DeviceOptions clockAt(double rate) {
        sim::DeviceOptions options;
        options.clockRate = rate;
        return options;
    }
};

}  // namespace soak
