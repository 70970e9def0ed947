// COM's task memory: blocks that one side allocates and the other frees.
#include <objbase.h>

#include <cstdlib>

#include "platform/kernel/current.h"
#include "platform/kernel/memory_faults.h"

namespace {

bool allocationRefused() {
    return platform::kernel::memoryFaults().allocationFails(platform::kernel::currentProcessId());
}

}  // namespace

// A zero-byte request still gets a block of its own, as COM promises.
STDAPI_(LPVOID) CoTaskMemAlloc(SIZE_T cb) {
    if (allocationRefused()) return nullptr;
    return std::malloc(cb ? cb : 1);
}

// With a size of 0 the block is freed and NULL returned.
STDAPI_(LPVOID) CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
    if (!pv) return CoTaskMemAlloc(cb);
    if (cb == 0) {
        std::free(pv);
        return nullptr;
    }
    if (allocationRefused()) return nullptr;  // the block stays as it was
    return std::realloc(pv, cb);
}

STDAPI_(void) CoTaskMemFree(LPVOID pv) { std::free(pv); }
