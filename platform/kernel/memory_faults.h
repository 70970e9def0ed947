// The failure switch of the device's memory allocation, for the simulator and
// tests: LocalAlloc, LocalReAlloc, CoTaskMemAlloc and CoTaskMemRealloc return
// NULL (LocalAlloc and LocalReAlloc with ERROR_NOT_ENOUGH_MEMORY), as on a
// device that ran out of memory.
//
// The switch covers every process, or one process; it fails the allocations
// it covers from now on, or lets `after` more of them succeed first. Once
// failing, it keeps failing until clear(). Freeing always works.
//
// Thread: any.
#pragma once

#include <windef.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace platform::kernel {

class MemoryFaults {
public:
    // processId unset: every process (the host's own threads too).
    void failAllocations(std::optional<DWORD> processId, uint64_t after);
    void clear();

    // Whether an allocation by this process fails now; counts it when the switch covers it.
    bool allocationFails(DWORD processId);

    // "off", "every process from now on", "process 258 after 2 more allocations", …
    std::string describe() const;

private:
    mutable std::mutex mutex_;
    bool on_ = false;
    std::optional<DWORD> processId_;
    uint64_t allowed_ = 0;  // allocations that still succeed before the failures begin
};

MemoryFaults& memoryFaults();

}  // namespace platform::kernel
