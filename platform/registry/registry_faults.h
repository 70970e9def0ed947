// Failure switches of the registry, for the simulator and tests: a subkey that
// its parent cannot enumerate, or that cannot be opened. A switch belongs to the
// key as it is now: deleting the key drops it, and a fresh registry (boot) has
// none.
//
// - enumeration: RegEnumKeyExW at the key's index in its parent returns
//   ERROR_ACCESS_DENIED and writes nothing; the other indexes are unchanged.
// - open: RegOpenKeyExW of the key returns ERROR_ACCESS_DENIED. Handles
//   opened before keep working, and RegCreateKeyExW (how the simulator sets
//   values) still opens it.
//
// Thread: any.
#pragma once

#include <winreg.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

enum class KeyFault { Enumerate, Open };

// Turns a switch on or off for the key below root (a root itself is refused).
// Returns the platform's error: ERROR_FILE_NOT_FOUND when there is no such key,
// ERROR_INVALID_PARAMETER for a malformed path or a root.
LONG setKeyFault(HKEY root, std::u16string_view subkey, KeyFault fault, bool on);

// Every key with a switch on, as "HKEY_LOCAL_MACHINE\\Norvane\\Hotkey\\VK75", and which.
struct KeyFaultEntry {
    std::u16string path;
    KeyFault fault;
};
std::vector<KeyFaultEntry> keyFaults();

// Turns every switch off.
void clearKeyFaults();

}  // namespace platform::registry
