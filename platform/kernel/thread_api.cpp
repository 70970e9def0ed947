// Threads as handles: CreateThread, suspension, priorities, exit codes, and
// the wait handles of threads and processes. The process calls are in
// process_api.cpp.
#include <winbase.h>

#include "handle_table.h"
#include "process.h"
#include "thread.h"
#include "wait_handles.h"

namespace platform::kernel {

std::shared_ptr<Waitable> resolveWaitHandle(HANDLE handle) {
    // Both pseudo handles are mapped before the table lookup, so a thread or process can wait on
    // itself.
    if (handle == kCurrentProcessPseudoHandle) return currentProcessPtr();
    if (handle == kCurrentThreadPseudoHandle) return currentThreadPtr();
    return resolveHandle<Waitable>(handle);
}

namespace {

std::shared_ptr<Thread> resolveThread(HANDLE handle) {
    if (handle == kCurrentThreadPseudoHandle) return currentThreadPtr();
    return resolveHandle<Thread>(handle);
}

[[noreturn]] void leaveThread(DWORD exitCode) { throw ThreadExit{exitCode}; }

}  // namespace
}  // namespace platform::kernel

using namespace platform::kernel;

extern "C" {

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, DWORD, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                           DWORD dwCreationFlags, LPDWORD lpThreadId) {
    // A missing start routine fails before any thread object or handle exists.
    if (!lpStartAddress) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto process = currentProcessPtr();
    {
        KernelLock lock(kernelLock());
        // New threads are refused once the process is ending, with ERROR_ACCESS_DENIED.
        if (process->ending()) {
            setLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
    }
    auto thread = createThreadObject(process);
    if (dwCreationFlags & CREATE_SUSPENDED) {
        KernelLock lock(kernelLock());
        // The suspend count is raised before the host thread starts, so runThread's first exit
        // point parks it until ResumeThread.
        thread->suspend();
    }
    // The handle and the thread id are handed out before the thread starts running.
    HANDLE handle = handleTable().insert(thread);
    if (lpThreadId) *lpThreadId = thread->id();
    startThread(thread, [lpStartAddress, lpParameter] { return lpStartAddress(lpParameter); });
    return handle;
}

DWORD WINAPI ResumeThread(HANDLE hThread) {
    auto thread = resolveThread(hThread);
    // 0xFFFFFFFF reports a bad handle; otherwise the count before the call is returned.
    if (!thread) return 0xFFFFFFFF;
    KernelLock lock(kernelLock());
    return thread->resume();
}

DWORD WINAPI SuspendThread(HANDLE hThread) {
    auto thread = resolveThread(hThread);
    if (!thread) return 0xFFFFFFFF;
    KernelLock lock(kernelLock());
    DWORD previous = thread->suspend();
    // Suspending oneself takes effect at once; another thread stops at its next
    // call into the platform.
    if (thread.get() == &currentThread()) {
        lock.unlock();
        // The lock is released first because checkForExit takes it again.
        checkForExit();
    }
    return previous;
}

BOOL WINAPI SetThreadPriority(HANDLE hThread, int nPriority) {
    auto thread = resolveThread(hThread);
    if (!thread) return FALSE;
    // Only values from THREAD_PRIORITY_TIME_CRITICAL through THREAD_PRIORITY_IDLE, inclusive, are
    // accepted.
    if (nPriority < THREAD_PRIORITY_TIME_CRITICAL || nPriority > THREAD_PRIORITY_IDLE) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    KernelLock lock(kernelLock());
    thread->setPriority(nPriority);
    return TRUE;
}

int WINAPI GetThreadPriority(HANDLE hThread) {
    auto thread = resolveThread(hThread);
    if (!thread) return THREAD_PRIORITY_ERROR_RETURN;
    KernelLock lock(kernelLock());
    return thread->priority();
}

// The ThreadExit thrown here unwinds to runThread, which records the code as the thread's exit
// code.
void WINAPI ExitThread(DWORD dwExitCode) { leaveThread(dwExitCode); }

BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
    auto thread = resolveThread(hThread);
    if (!thread) return FALSE;
    if (!lpExitCode) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    KernelLock lock(kernelLock());
    *lpExitCode = thread->exited() ? thread->exitCode() : STILL_ACTIVE;
    return TRUE;
}

BOOL WINAPI TerminateThread(HANDLE hThread, DWORD dwExitCode) {
    auto thread = resolveThread(hThread);
    if (!thread) return FALSE;
    bool self = thread.get() == &currentThread();
    {
        KernelLock lock(kernelLock());
        // For another thread this only records the request and wakes it; that thread leaves at its
        // next wait point. A second request keeps the first exit code.
        thread->requestExit(dwExitCode);
    }
    // A thread that ends itself leaves right away by ThreadExit from checkForExit.
    if (self) checkForExit();
    return TRUE;
}

DWORD WINAPI GetCurrentThreadId(void) { return currentThread().id(); }
HANDLE WINAPI GetCurrentThread(void) { return kCurrentThreadPseudoHandle; }

}  // extern "C"
