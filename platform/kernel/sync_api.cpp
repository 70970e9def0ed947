// CreateMutexW, CreateEventW, SetEvent and the waits.
#include <kfuncs.h>

#include <vector>

#include "handle_table.h"
#include "process.h"
#include "sync_objects.h"
#include "thread.h"
#include "wait_handles.h"

namespace platform::kernel {
namespace {

bool validName(LPCWSTR name) {
    if (!name) return true;
    size_t length = 0;
    while (name[length] && length <= MAX_PATH) ++length;
    if (length >= MAX_PATH) {
        setLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    return true;
}

// Creates or opens a named object (or makes an unnamed one) and returns a handle,
// setting ERROR_ALREADY_EXISTS when the name was taken by an object of that kind.
template <class T, class Make, class OnCreate>
HANDLE createNamed(LPCWSTR name, Make make, OnCreate onCreate) {
    if (!validName(name)) return nullptr;
    std::shared_ptr<T> object;
    bool existed = false;
    // An empty name is treated like a null one and makes a private, unnamed object.
    if (name && *name) {
        bool wrongKind = false;
        object = objectNamespace().openOrCreate<T>(std::u16string(name), existed, wrongKind, make);
        // The name belongs to an object of another kind; the call fails with ERROR_INVALID_HANDLE
        // and creates nothing.
        if (wrongKind) {
            setLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    } else {
        object = make();
    }
    // onCreate runs only for a new object. Opening an existing named mutex therefore ignores
    // bInitialOwner.
    if (!existed) onCreate(*object);
    HANDLE handle = handleTable().insert(object);
    if (!handle) {
        setLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The last error is set on success too, so callers can tell "opened existing"
    // (ERROR_ALREADY_EXISTS) from "created" (ERROR_SUCCESS).
    setLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

template <class F>
BOOL withEvent(HANDLE handle, F f) {
    auto event = resolveHandle<Event>(handle);
    if (!event) return FALSE;
    // The handle is resolved before the lock is taken, and the event's change then runs under the
    // kernel lock, as Waitable requires.
    KernelLock lock(kernelLock());
    f(*event);
    return TRUE;
}

}  // namespace
}  // namespace platform::kernel

using namespace platform::kernel;

extern "C" {

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName) {
    return createNamed<Mutex>(
        lpName, [] { return std::make_shared<Mutex>(); },
        [&](Mutex& mutex) {
            if (!bInitialOwner) return;
            KernelLock lock(kernelLock());
            // The creating thread becomes the owner by the same acquireFor path that a successful
            // wait uses.
            mutex.acquireFor(currentThread());
        });
}

BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
    auto mutex = resolveHandle<Mutex>(hMutex);
    if (!mutex) return FALSE;
    KernelLock lock(kernelLock());
    // release fails when the caller does not own the mutex, which gives ERROR_NOT_OWNER.
    if (!mutex->release(currentThread())) {
        setLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName) {
    return createNamed<Event>(
        lpName, [&] { return std::make_shared<Event>(bManualReset != FALSE, bInitialState != FALSE); }, [](Event&) {});
}

HANDLE WINAPI OpenEventW(DWORD, BOOL, LPCWSTR lpName) {
    // Unlike creation, opening needs a non-empty name, since unnamed events cannot be found.
    if (!lpName || !*lpName) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!validName(lpName)) return nullptr;
    bool wrongKind = false;
    auto event = objectNamespace().open<Event>(std::u16string(lpName), wrongKind);
    if (!event) {
        // The two failures are told apart: a name held by another kind of object gives
        // ERROR_INVALID_HANDLE, and no such name gives ERROR_FILE_NOT_FOUND.
        setLastError(wrongKind ? ERROR_INVALID_HANDLE : ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // A failed insert returns null here without setting a last error of its own.
    return handleTable().insert(event);
}

BOOL WINAPI SetEvent(HANDLE hEvent) {
    return withEvent(hEvent, [](Event& e) { e.set(); });
}
BOOL WINAPI ResetEvent(HANDLE hEvent) {
    return withEvent(hEvent, [](Event& e) { e.reset(); });
}
BOOL WINAPI PulseEvent(HANDLE hEvent) {
    return withEvent(hEvent, [](Event& e) { e.pulse(); });
}
BOOL WINAPI SetEventData(HANDLE hEvent, DWORD dwData) {
    return withEvent(hEvent, [&](Event& e) { e.setData(dwData); });
}

DWORD WINAPI GetEventData(HANDLE hEvent) {
    DWORD data = 0;
    // The data word itself may be 0; callers tell failure by GetLastError.
    if (withEvent(hEvent, [&](Event& e) { data = e.data(); })) setLastError(ERROR_SUCCESS);
    return data;
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

DWORD WINAPI WaitForMultipleObjects(DWORD nCount, CONST HANDLE* lpHandles, BOOL fWaitAll, DWORD dwMilliseconds) {
    // Wait-all is not supported: any true fWaitAll, like a count of 0 or more than
    // MAXIMUM_WAIT_OBJECTS, fails with ERROR_INVALID_PARAMETER.
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles || fWaitAll) {
        setLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // The shared pointers keep every object alive for the whole wait, even if a handle is closed
    // meanwhile; raw pointers are passed only to waitForObjects.
    std::vector<std::shared_ptr<Waitable>> objects;
    for (DWORD i = 0; i < nCount; ++i) {
        auto object = resolveWaitHandle(lpHandles[i]);
        // One bad handle fails the whole call before any wait is registered.
        if (!object) return WAIT_FAILED;
        objects.push_back(std::move(object));
    }
    std::vector<Waitable*> raw;
    for (auto& object : objects) raw.push_back(object.get());
    return waitForObjects(raw, dwMilliseconds);
}

}  // extern "C"
