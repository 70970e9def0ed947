/*
 * Implements the allocation failure switch: an on flag, an optional target process and a count of
 * allocations still allowed, all under one mutex. Each covered call to allocationFails uses up one
 * allowance; once none is left, every covered allocation fails until clear().
 */
#include "memory_faults.h"

namespace platform::kernel {

void MemoryFaults::failAllocations(std::optional<DWORD> processId, uint64_t after) {
    std::lock_guard lock(mutex_);
    on_ = true;
    processId_ = processId;
    allowed_ = after;
}

void MemoryFaults::clear() {
    std::lock_guard lock(mutex_);
    on_ = false;
    processId_.reset();
    allowed_ = 0;
}

bool MemoryFaults::allocationFails(DWORD processId) {
    std::lock_guard lock(mutex_);
    if (!on_ || (processId_ && *processId_ != processId)) return false;
    // With after set to 2, the first two covered calls return false (2 to 1 to 0), and the third
    // and later ones return true.
    if (allowed_ == 0) return true;
    --allowed_;
    return false;
}

std::string MemoryFaults::describe() const {
    std::lock_guard lock(mutex_);
    if (!on_) return "off";
    std::string text = processId_ ? "process " + std::to_string(*processId_) : "every process";
    if (allowed_ == 0) return text + " from now on";
    return text + " after " + std::to_string(allowed_) + (allowed_ == 1 ? " more allocation" : " more allocations");
}

MemoryFaults& memoryFaults() {
    static MemoryFaults* faults = new MemoryFaults;  // outlives every thread that allocates
    return *faults;
}

}  // namespace platform::kernel
