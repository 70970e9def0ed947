// Critical sections and interlocked operations.
#include <winbase.h>

#include <atomic>
#include <mutex>

#include "current.h"

namespace {
// Reads the recursive mutex kept in hCrit. It gives null for a null section, and also for a
// section after DeleteCriticalSection, so each entry point needs only one check.
std::recursive_mutex* lockOf(LPCRITICAL_SECTION cs) {
    return cs ? static_cast<std::recursive_mutex*>(cs->hCrit) : nullptr;
}
// Packs the thread id into the OwnerThread handle field so that LeaveCriticalSection can compare
// owners by value; id 0x1234 becomes handle value 0x1234.
HANDLE ownerValue(DWORD threadId) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(threadId)); }
}  // namespace

extern "C" {

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (!lpCriticalSection) return;
    *lpCriticalSection = CRITICAL_SECTION{};
    // The structure is wiped first so that LockCount starts at 0 and OwnerThread at null; every
    // other call then reaches the new mutex through hCrit.
    lpCriticalSection->hCrit = new std::recursive_mutex;
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (auto* lock = lockOf(lpCriticalSection)) {
        delete lock;
        // Clearing hCrit makes later calls on this section return early instead of touching the
        // freed mutex.
        lpCriticalSection->hCrit = nullptr;
    }
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    auto* lock = lockOf(lpCriticalSection);
    if (!lock) return;
    // The mutex is recursive, so the owner can enter again; two entries need two leaves before
    // another thread gets in.
    lock->lock();
    // The count and owner are only written while the mutex is held, so they are guarded by the
    // section itself.
    ++lpCriticalSection->LockCount;
    lpCriticalSection->OwnerThread = ownerValue(platform::kernel::currentThreadId());
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    auto* lock = lockOf(lpCriticalSection);
    // Returns FALSE without blocking when the section is null or another thread holds it.
    if (!lock || !lock->try_lock()) return FALSE;
    ++lpCriticalSection->LockCount;
    lpCriticalSection->OwnerThread = ownerValue(platform::kernel::currentThreadId());
    return TRUE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    auto* lock = lockOf(lpCriticalSection);
    if (!lock || lpCriticalSection->LockCount == 0 ||
        lpCriticalSection->OwnerThread != ownerValue(platform::kernel::currentThreadId()))
        return;  // not held by the caller: leaving would break someone else's lock
    // The owner is cleared before the unlock, while this thread still holds the mutex, so the next
    // owner's write cannot be overwritten.
    if (--lpCriticalSection->LockCount == 0) lpCriticalSection->OwnerThread = nullptr;
    lock->unlock();
}

LONG WINAPI InterlockedIncrement(LONG volatile* lpAddend) {
    // fetch_add returns the old value, so adding 1 gives the new one: a count of 4 returns 5.
    return std::atomic_ref<LONG>(*const_cast<LONG*>(lpAddend)).fetch_add(1) + 1;
}

LONG WINAPI InterlockedDecrement(LONG volatile* lpAddend) {
    return std::atomic_ref<LONG>(*const_cast<LONG*>(lpAddend)).fetch_sub(1) - 1;
}

LONG WINAPI InterlockedExchange(LONG volatile* Target, LONG Value) {
    // Returns the value held before the exchange.
    return std::atomic_ref<LONG>(*const_cast<LONG*>(Target)).exchange(Value);
}

LONG WINAPI InterlockedCompareExchange(LONG volatile* Destination, LONG Exchange, LONG Comperand) {
    // On a mismatch, compare_exchange_strong copies the current value into Comperand. With target
    // 7, Comperand 7 and Exchange 9, the target becomes 9 and 7 is returned; with target 8 it
    // stays 8 and 8 is returned.
    std::atomic_ref<LONG>(*const_cast<LONG*>(Destination)).compare_exchange_strong(Comperand, Exchange);
    return Comperand;  // the value found, whether or not it was replaced
}

LONG WINAPI InterlockedExchangeAdd(LONG volatile* Addend, LONG Value) {
    // Returns the value before the addition.
    return std::atomic_ref<LONG>(*const_cast<LONG*>(Addend)).fetch_add(Value);
}

PVOID WINAPI InterlockedExchangePointer(PVOID volatile* Target, PVOID Value) {
    return std::atomic_ref<PVOID>(*const_cast<PVOID*>(Target)).exchange(Value);
}

PVOID WINAPI InterlockedCompareExchangePointer(PVOID volatile* Destination, PVOID Exchange, PVOID Comperand) {
    std::atomic_ref<PVOID>(*const_cast<PVOID*>(Destination)).compare_exchange_strong(Comperand, Exchange);
    return Comperand;
}

}  // extern "C"
