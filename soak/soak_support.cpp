#include "soak_support.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/current.h"
#include "platform/kernel/process_control.h"
#include "platform/window/window_listing.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtimes' own allocator replaces malloc; GCC ships no header
// for its interface, so the one function is declared here.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#define SOAK_SANITIZER_HEAP 1
#endif

namespace soak {

size_t scaled(size_t count) {
    double scale = 1;
    if (const char* text = std::getenv("SOAK_SCALE")) {
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        if (end != text && *end == 0 && value > 0) scale = value;
    }
    const double result = static_cast<double>(count) * scale;
    return result < 1 ? 1 : static_cast<size_t>(result);
}

namespace {

size_t heapBytes() {
#ifdef SOAK_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

size_t residentKb() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            size_t kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
}

size_t hostThreads() {
    std::error_code ignored;
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/task", ignored), {}));
}

size_t kernelHandles() {
    auto& table = platform::kernel::handleTable();
    size_t count = table.countOf(0);
    const DWORD self = platform::kernel::currentProcessId();
    if (self != 0) count += table.countOf(self);
    for (const auto& process : platform::kernel::processes())
        if (process.id != self && process.id != 0) count += table.countOf(process.id);
    return count;
}

}  // namespace

HostResources measure(sim::Terminal& terminal) {
    EXPECT_OK(terminal.waitIdle());
    HostResources r;
    r.handles = kernelHandles();
    r.threads = hostThreads();
    r.windows = platform::window::listWindows().size();
    r.hotkeys = terminal.hotkeys().output.size() - 1;  // less the heading
    r.heapBytes = heapBytes();
    r.residentKb = residentKb();
    return r;
}

std::string describe(const HostResources& r) {
    return "heap " + std::to_string(r.heapBytes) + " bytes, resident " + std::to_string(r.residentKb) +
           " kB, " + std::to_string(r.handles) + " handles, " + std::to_string(r.threads) + " threads, " +
           std::to_string(r.windows) + " windows, " + std::to_string(r.hotkeys) + " hotkeys";
}

::testing::AssertionResult backTo(const HostResources& first, const HostResources& last) {
    const bool same = first.handles == last.handles && first.threads == last.threads &&
                      first.windows == last.windows && first.hotkeys == last.hotkeys;
    const bool heapFlat = last.heapBytes < first.heapBytes + kHeapSlack;
    if (same && heapFlat) return ::testing::AssertionSuccess() << describe(last);
    return ::testing::AssertionFailure() << "after the first round: " << describe(first)
                                         << "\nat the end:            " << describe(last);
}

void expectBackTo(const HostResources& first, sim::Terminal& terminal) {
    const HostResources last = measure(terminal);
    std::printf("[ soak ] after the first round: %s\n[ soak ] at the end:            %s\n", describe(first).c_str(),
                describe(last).c_str());
    EXPECT_TRUE(backTo(first, last));
}

}  // namespace soak
