// Processes as handles: the current process, exit codes, ExitProcess and
// TerminateProcess. CreateProcessW is the loader's (loader/create_process.cpp).
#include <winbase.h>

#include <cstdlib>

#include "handle_table.h"
#include "process.h"
#include "thread.h"
#include "wait_handles.h"

namespace platform::kernel {
namespace {

std::shared_ptr<Process> resolveProcess(HANDLE handle) {
    // The current-process pseudo handle is not stored in the handle table, so it is mapped before
    // the lookup. A lookup that fails gives null, and every caller then returns FALSE.
    if (handle == kCurrentProcessPseudoHandle) return currentProcessPtr();
    return resolveHandle<Process>(handle);
}

}  // namespace
}  // namespace platform::kernel

using namespace platform::kernel;

extern "C" {

DWORD WINAPI GetCurrentProcessId(void) { return currentThread().process().id(); }
HANDLE WINAPI GetCurrentProcess(void) { return kCurrentProcessPseudoHandle; }

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
    auto process = resolveProcess(hProcess);
    if (!process) return FALSE;
    if (!lpExitCode) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    KernelLock lock(kernelLock());
    *lpExitCode = process->ended() ? process->exitCode() : STILL_ACTIVE;
    return TRUE;
}

BOOL WINAPI TerminateProcess(HANDLE hProcess, DWORD uExitCode) {
    auto process = resolveProcess(hProcess);
    if (!process) return FALSE;
    // The host process cannot be ended through this call; it fails with ERROR_ACCESS_DENIED.
    if (process.get() == &hostProcess()) {
        setLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    {
        KernelLock lock(kernelLock());
        process->beginExit(uExitCode);
    }
    // When the caller ends its own process, checkForExit gives it an exit point right away, so it
    // can leave by ThreadExit here rather than at its next wait.
    if (process.get() == &currentThread().process()) checkForExit();
    return TRUE;
}

void WINAPI ExitProcess(UINT uExitCode) {
    auto process = currentProcessPtr();
    // In the host process this ends the whole host program through std::exit, with the exit code
    // cast to int.
    if (process.get() == &hostProcess()) std::exit(static_cast<int>(uExitCode));
    {
        KernelLock lock(kernelLock());
        process->beginExit(uExitCode);
    }
    throw ThreadExit{uExitCode};  // the calling thread leaves like ExitThread
}

}  // extern "C"
