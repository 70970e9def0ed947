// The failure switch of memory allocation: which calls fail, when they start
// failing, and whose.
#include "platform/kernel/memory_faults.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include "platform/kernel/current.h"

namespace {

using platform::kernel::memoryFaults;

class MemoryFaults : public ::testing::Test {
protected:
    // Clearing after every test stops a failing expectation from leaving allocations failing for
    // the tests that follow.
    void TearDown() override { memoryFaults().clear(); }
};

// One allocation of each kind the switch covers; whether each one succeeded.
std::vector<bool> allocateEachKind() {
    std::vector<bool> results;
    // The sentinel shows whether a failed LocalAlloc really sets ERROR_NOT_ENOUGH_MEMORY.
    SetLastError(0xdeadbeef);
    HLOCAL local = LocalAlloc(LMEM_FIXED, 16);
    results.push_back(local != nullptr);
    if (!local) {
        EXPECT_EQ(DWORD(ERROR_NOT_ENOUGH_MEMORY), GetLastError());
    }
    void* task = CoTaskMemAlloc(16);
    // The result has two entries: first LocalAlloc, then CoTaskMemAlloc.
    results.push_back(task != nullptr);
    LocalFree(local);
    CoTaskMemFree(task);
    return results;
}

TEST_F(MemoryFaults, FailFromNowOnOrAfterNMoreUntilCleared) {
    const DWORD self = platform::kernel::currentProcessId();
    struct Case {
        const char* label;
        std::optional<DWORD> process;
        uint64_t after;
        std::vector<bool> firstRound, secondRound;
    };
    // "after" counts the allocations that still succeed. With 3, the first round's two succeed,
    // and in the second round LocalAlloc succeeds as the third while CoTaskMemAlloc fails.
    const Case cases[] = {
        {"every process, from now on", std::nullopt, 0, {false, false}, {false, false}},
        {"this process, from now on", self, 0, {false, false}, {false, false}},
        {"another process only", self + 1000, 0, {true, true}, {true, true}},
        {"after one more", std::nullopt, 1, {true, false}, {false, false}},
        {"after three more", self, 3, {true, true}, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        memoryFaults().failAllocations(c.process, c.after);
        EXPECT_EQ(c.firstRound, allocateEachKind());
        EXPECT_EQ(c.secondRound, allocateEachKind());
        memoryFaults().clear();
        // After clear both kinds succeed again.
        EXPECT_EQ((std::vector<bool>{true, true}), allocateEachKind());
    }
}

TEST_F(MemoryFaults, AFailedReallocationKeepsTheBlock) {
    HLOCAL block = LocalAlloc(LMEM_FIXED, 4);
    ASSERT_NE(nullptr, block);
    static_cast<char*>(block)[0] = 'x';
    memoryFaults().failAllocations(std::nullopt, 0);
    // The reallocation fails and returns null, but the original 4-byte block stays valid.
    EXPECT_EQ(nullptr, LocalReAlloc(block, 64, LMEM_MOVEABLE));
    EXPECT_EQ(4u, LocalSize(block));
    EXPECT_EQ(nullptr, LocalFree(block)) << "freeing always works";
    EXPECT_EQ("every process from now on", memoryFaults().describe());
    memoryFaults().failAllocations(7, 2);
    EXPECT_EQ("process 7 after 2 more allocations", memoryFaults().describe());
}

}  // namespace
