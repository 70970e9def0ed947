// Whether the calling thread has initialised COM (CoInitializeEx without its
// last CoUninitialize yet).
//
// Thread: any; answers for the caller.
#pragma once

namespace platform::com {

bool comInitialisedOnThisThread();

}  // namespace platform::com
