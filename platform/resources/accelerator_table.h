// Accelerator tables (LoadAcceleratorsW, CreateAcceleratorTableW): the entries
// in the order given. TranslateAcceleratorW matches key messages against them.
//
// Thread: any; a table is not changed after it is made.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/kernel/kernel_object.h"

namespace platform::resources {

class AcceleratorTable final : public kernel::KernelObject {
public:
    std::string_view kindName() const override { return "accelerator table"; }
    bool closableByCloseHandle() const override { return false; }

    std::vector<ACCEL> entries;
};

// The entries of an accelerator resource (8 bytes each: flags, key, command,
// padding; the last one's flags carry 0x80), unknown flags dropped; nullopt
// when the resource is cut short or has no last entry.
std::optional<std::vector<ACCEL>> parseAcceleratorResource(std::span<const uint8_t> bytes);

// The table behind a handle; null with ERROR_INVALID_ACCEL_HANDLE.
std::shared_ptr<AcceleratorTable> acceleratorTableFromHandle(HACCEL handle);

}  // namespace platform::resources
