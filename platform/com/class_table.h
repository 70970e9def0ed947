// The classes CoCreateInstance can make: the platform's own (the imaging
// factory) and, for tests, classes registered for the lifetime of a
// ClassRegistration.
//
// Thread: any.
#pragma once

#include <objbase.h>

#include <functional>
#include <optional>

namespace platform::com {

// Makes an object and hands out its interface riid (E_NOINTERFACE frees it).
using ClassMaker = std::function<HRESULT(REFIID riid, void** ppv)>;

struct ClassEntry {
    CLSID clsid;
    DWORD contexts;  // CLSCTX_* the class is registered for
    ClassMaker make;
};

// The entry for clsid: a registration made later hides an earlier one.
std::optional<ClassEntry> findClass(REFCLSID clsid);

class ClassRegistration {
public:
    ClassRegistration(REFCLSID clsid, DWORD contexts, ClassMaker make);
    ~ClassRegistration();
    ClassRegistration(const ClassRegistration&) = delete;
    ClassRegistration& operator=(const ClassRegistration&) = delete;

private:
    unsigned id_;
};

}  // namespace platform::com
