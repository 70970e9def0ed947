// CoCreateInstance over the class table.
#include <objbase.h>

#include "apartment.h"
#include "class_table.h"

STDAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!platform::com::comInitialisedOnThisThread()) return CO_E_NOTINITIALIZED;
    std::optional<platform::com::ClassEntry> entry = platform::com::findClass(rclsid);
    if (!entry || (entry->contexts & dwClsContext) == 0) return REGDB_E_CLASSNOTREG;
    // None of the platform's classes can be aggregated.
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    HRESULT hr = entry->make(riid, ppv);
    if (FAILED(hr)) *ppv = nullptr;
    return hr;
}
