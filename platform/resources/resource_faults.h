// The failure switch of string resources, for the simulator and tests: a string
// that a module is missing. LoadStringW of that id in that module then fails as
// for a string that does not exist (0, ERROR_RESOURCE_NAME_NOT_FOUND), in every
// process that loads the module, also one started later.
//
// Modules are named by their file name ("AirSwitch.exe"), without regard to case.
//
// Thread: any.
#pragma once

#include <windef.h>

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::resources {

class ResourceFaults {
public:
    void setStringMissing(std::u16string_view moduleName, UINT id, bool missing);
    bool stringMissing(std::u16string_view moduleName, UINT id) const;
    // The missing strings, in the order they were switched off.
    std::vector<std::pair<std::u16string, UINT>> missingStrings() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::u16string, UINT>> missing_;
};

ResourceFaults& resourceFaults();

}  // namespace platform::resources
