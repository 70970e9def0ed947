/*
 * Keeps the switched-off string resources as module file name and id pairs in one mutex-guarded
 * vector, shared through the process-wide resourceFaults object; LoadStringW asks stringMissing
 * before it reads a string.
 */
#include "resource_faults.h"

#include <algorithm>

#include "platform/files/name_match.h"

namespace platform::resources {

void ResourceFaults::setStringMissing(std::u16string_view moduleName, UINT id, bool missing) {
    std::lock_guard lock(mutex_);
    // Any earlier record for the pair is dropped first, so a pair appears once and switching it
    // off again moves it to the end.
    std::erase_if(missing_,
                  [&](const auto& entry) { return entry.second == id && files::sameName(entry.first, moduleName); });
    if (missing) missing_.emplace_back(moduleName, id);
}

bool ResourceFaults::stringMissing(std::u16string_view moduleName, UINT id) const {
    std::lock_guard lock(mutex_);
    return std::any_of(missing_.begin(), missing_.end(), [&](const auto& entry) {
        return entry.second == id && files::sameName(entry.first, moduleName);
    });
}

std::vector<std::pair<std::u16string, UINT>> ResourceFaults::missingStrings() const {
    std::lock_guard lock(mutex_);
    return missing_;
}

void ResourceFaults::clear() {
    std::lock_guard lock(mutex_);
    missing_.clear();
}

ResourceFaults& resourceFaults() {
    static ResourceFaults* faults = new ResourceFaults;  // outlives every thread that loads strings
    return *faults;
}

}  // namespace platform::resources
