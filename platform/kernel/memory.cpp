// LocalAlloc and kin. Blocks are tracked, so that freeing a pointer twice or one
// that never came from LocalAlloc fails instead of corrupting the heap, and so
// that an ended process's blocks can be freed (local_memory.h).
#include <winbase.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "current.h"
#include "last_error.h"
#include "local_memory.h"
#include "memory_faults.h"

namespace platform::kernel {
namespace {

// Wraps malloc and free with a map from each live block to its size and owning process. Any
// pointer missing from the map is refused by free, sizeOf and reallocate.
class LocalHeap {
public:
    void* allocate(UINT flags, UINT bytes) {
        // A zero-byte request still gets a distinct non-null pointer by allocating one byte; the
        // recorded size stays 0.
        void* block = std::malloc(bytes ? bytes : 1);
        if (!block) return nullptr;
        if (flags & LMEM_ZEROINIT) std::memset(block, 0, bytes);
        // The owner is the calling thread's process, which releaseAllOf matches when that process
        // ends.
        const DWORD owner = currentProcessId();
        std::lock_guard lock(mutex_);
        blocks_[block] = Block{bytes, owner};
        return block;
    }

    bool free(void* block) {
        {
            std::lock_guard lock(mutex_);
            // The erase under the lock decides which caller wins: of two frees of the same
            // pointer, only one finds it, so std::free runs once.
            if (blocks_.erase(block) == 0) return false;
        }
        std::free(block);
        return true;
    }

    bool sizeOf(void* block, UINT& bytes) {
        std::lock_guard lock(mutex_);
        auto it = blocks_.find(block);
        if (it == blocks_.end()) return false;
        bytes = it->second.bytes;
        return true;
    }

    void* reallocate(void* block, UINT bytes, UINT flags) {
        UINT oldBytes = 0;
        // An unknown block yields null and is left untouched.
        if (!sizeOf(block, oldBytes)) return nullptr;
        void* fresh = allocate(flags, bytes);
        if (!fresh) return nullptr;
        // Copies the smaller size, so shrinking 100 bytes to 40 keeps the first 40. With
        // LMEM_ZEROINIT the new block was zeroed, so a grown tail reads as zero.
        std::memcpy(fresh, block, oldBytes < bytes ? oldBytes : bytes);
        // The old block is freed only after the copy; if the allocation failed, the old block is
        // still valid.
        free(block);
        return fresh;
    }

    void releaseAllOf(DWORD processId) {
        std::vector<void*> owned;
        {
            std::lock_guard lock(mutex_);
            for (auto it = blocks_.begin(); it != blocks_.end();) {
                if (it->second.owner == processId) {
                    owned.push_back(it->first);
                    // erase returns the next iterator, which keeps the loop valid while removing
                    // entries.
                    it = blocks_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // The blocks are freed outside the lock, since they are already gone from the map.
        for (void* block : owned) std::free(block);
    }

private:
    struct Block {
        UINT bytes;
        DWORD owner;
    };
    std::mutex mutex_;
    std::unordered_map<void*, Block> blocks_;
};

LocalHeap& heap() {
    static LocalHeap* local = new LocalHeap;
    return *local;
}

}  // namespace

void releaseLocalMemoryOf(DWORD processId) { heap().releaseAllOf(processId); }

}  // namespace platform::kernel

using platform::kernel::heap;
using platform::kernel::setLastError;

namespace {

// The failure switch (memory_faults.h) speaks for the calling process.
bool allocationRefused() {
    if (!platform::kernel::memoryFaults().allocationFails(platform::kernel::currentProcessId())) return false;
    // The error is set here, so LocalAlloc and LocalReAlloc only need to return null.
    setLastError(ERROR_NOT_ENOUGH_MEMORY);
    return true;
}

}  // namespace

extern "C" {

HLOCAL WINAPI LocalAlloc(UINT uFlags, UINT uBytes) {
    if (allocationRefused()) return nullptr;
    void* block = heap().allocate(uFlags, uBytes);
    if (!block) setLastError(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

HLOCAL WINAPI LocalReAlloc(HLOCAL hMem, UINT uBytes, UINT uFlags) {
    if (allocationRefused()) return nullptr;
    void* block = heap().reallocate(hMem, uBytes, uFlags);
    // reallocate returns null both for an unknown handle and for a failed malloc; both are
    // reported as ERROR_INVALID_HANDLE.
    if (!block) setLastError(ERROR_INVALID_HANDLE);
    return block;
}

UINT WINAPI LocalSize(HLOCAL hMem) {
    UINT bytes = 0;
    // An unknown handle returns 0, the same as a zero-size block; only the last error tells them
    // apart.
    if (!heap().sizeOf(hMem, bytes)) setLastError(ERROR_INVALID_HANDLE);
    return bytes;
}

HLOCAL WINAPI LocalFree(HLOCAL hMem) {
    // A null handle succeeds without setting the last error.
    if (!hMem) return nullptr;
    if (heap().free(hMem)) return nullptr;
    setLastError(ERROR_INVALID_HANDLE);
    // On failure the handle itself is returned; on success the result is null.
    return hMem;
}

}  // extern "C"
