// CoInitializeEx and CoUninitialize: a count per thread, and the concurrency
// model the thread chose with its first call.
#include "apartment.h"

#include <objbase.h>

#include "imaging_faults.h"

namespace platform::com {

namespace {

struct ThreadApartment {
    unsigned initCount = 0;
    DWORD model = COINIT_MULTITHREADED;
};

// COM's state belongs to the thread; it ends with it.
thread_local ThreadApartment t_apartment;

constexpr DWORD kKnownFlags = COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE | COINIT_SPEED_OVER_MEMORY;

}  // namespace

bool comInitialisedOnThisThread() { return t_apartment.initCount > 0; }

}  // namespace platform::com

using platform::com::t_apartment;

STDAPI CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit) {
    if (pvReserved || (dwCoInit & ~platform::com::kKnownFlags)) return E_INVALIDARG;
    if (platform::com::imagingFaults().initializeFails()) return E_OUTOFMEMORY;
    DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
    if (t_apartment.initCount == 0) {
        t_apartment.model = model;
        t_apartment.initCount = 1;
        return S_OK;
    }
    if (model != t_apartment.model) return RPC_E_CHANGED_MODE;
    ++t_apartment.initCount;
    return S_FALSE;
}

// More calls than initialisations are ignored.
STDAPI_(void) CoUninitialize(void) {
    if (t_apartment.initCount > 0) --t_apartment.initCount;
}
