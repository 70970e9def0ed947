#include "soak_support.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/com/com_object.h"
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

#ifndef SOAK_SANITIZER_HEAP
// mallinfo2 counts glibc's main arena only, and counts the blocks parked in
// each thread's cache as in use: threads are handed arenas of their own as
// they come and go, and a long-lived thread's cache fills and empties at
// random, so a few hundred kilobytes would come and go with no leak behind
// them. One arena and no caches make the count every live block and nothing
// else. glibc reads its tunables only at start-up, so the test starts itself
// again once with them set.
const bool g_plainHeap = [] {
    constexpr const char* kTunables = "glibc.malloc.arena_max=1:glibc.malloc.tcache_count=0";
    const char* current = std::getenv("GLIBC_TUNABLES");
    if (current && std::strstr(current, kTunables)) return true;
    const std::string tunables = current && *current ? std::string(current) + ":" + kTunables : kTunables;
    if (setenv("GLIBC_TUNABLES", tunables.c_str(), 1) != 0) return false;
    std::ifstream commandLine("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(commandLine, argument, '\0');) arguments.push_back(argument);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    std::fprintf(stderr, "[ soak ] could not start again without glibc's caches: the heap counts are rough\n");
    return false;
}();
#endif

size_t heapBytes() {
#ifdef SOAK_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    // Large blocks are mapped on their own until glibc's adaptive threshold
    // moves them into the heap proper, so both parts are counted: the same
    // live block must not look like growth when it moves.
    (void)g_plainHeap;
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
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
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task", ignored), {}));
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
    r.comObjects = platform::com::liveObjects();
    r.heapBytes = heapBytes();
    r.residentKb = residentKb();
    return r;
}

std::string describe(const HostResources& r) {
    return "heap " + std::to_string(r.heapBytes) + " bytes, resident " + std::to_string(r.residentKb) + " kB, " +
        std::to_string(r.handles) + " handles, " + std::to_string(r.threads) + " threads, " +
        std::to_string(r.windows) + " windows, " + std::to_string(r.hotkeys) + " hotkeys, " +
        std::to_string(r.comObjects) + " COM objects";
}

::testing::AssertionResult backTo(const HostResources& first, const HostResources& last) {
    const bool same = first.handles == last.handles && first.threads == last.threads && first.windows == last.windows &&
        first.hotkeys == last.hotkeys && first.comObjects == last.comObjects;
    const bool heapFlat = last.heapBytes < first.heapBytes + kHeapSlack;
    if (same && heapFlat) return ::testing::AssertionSuccess() << describe(last);
    return ::testing::AssertionFailure() << "at the first measure: " << describe(first)
                                         << "\nat the end:          " << describe(last);
}

void expectBackTo(const HostResources& first, sim::Terminal& terminal) {
    const HostResources last = measure(terminal);
    std::printf("[ soak ] at the first measure: %s\n[ soak ] at the end:          %s\n", describe(first).c_str(),
                describe(last).c_str());
    EXPECT_TRUE(backTo(first, last));
}

}  // namespace soak
