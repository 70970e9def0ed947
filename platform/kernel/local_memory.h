// The local heap behind LocalAlloc and kin, as far as the rest of the kernel
// needs it.
//
// Each block belongs to the process that allocated it. On the device a
// process's heap goes with the process; here every process shares the host's
// heap, so the reaper frees what an ended process never gave back.
#pragma once

#include <windef.h>

namespace platform::kernel {

// Frees every local block the process still holds (the process has ended and
// its modules are unloaded).
void releaseLocalMemoryOf(DWORD processId);

}  // namespace platform::kernel
