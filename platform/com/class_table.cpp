#include "class_table.h"

#include <mutex>
#include <vector>

#include "imaging_factory.h"

namespace platform::com {

namespace {

struct Registered {
    unsigned id;
    ClassEntry entry;
};

struct ClassTable {
    std::mutex mutex;
    unsigned nextId = 1;
    std::vector<Registered> added;
};

ClassTable& table() {
    static ClassTable classes;
    return classes;
}

const ClassEntry kPlatformClasses[] = {
    {CLSID_ImagingFactory, CLSCTX_INPROC_SERVER, makeImagingFactory},
};

}  // namespace

std::optional<ClassEntry> findClass(REFCLSID clsid) {
    {
        std::lock_guard lock(table().mutex);
        for (auto it = table().added.rbegin(); it != table().added.rend(); ++it)
            if (IsEqualCLSID(it->entry.clsid, clsid)) return it->entry;
    }
    for (const ClassEntry& entry : kPlatformClasses)
        if (IsEqualCLSID(entry.clsid, clsid)) return entry;
    return std::nullopt;
}

ClassRegistration::ClassRegistration(REFCLSID clsid, DWORD contexts, ClassMaker make) {
    std::lock_guard lock(table().mutex);
    id_ = table().nextId++;
    table().added.push_back({id_, {clsid, contexts, std::move(make)}});
}

ClassRegistration::~ClassRegistration() {
    std::lock_guard lock(table().mutex);
    std::erase_if(table().added, [this](const Registered& r) { return r.id == id_; });
}

}  // namespace platform::com
