// LoadAcceleratorsW, CreateAcceleratorTableW, DestroyAcceleratorTable. An
// accelerator resource is a list of 8-byte entries (flags, key, command,
// padding), the last one's flags carrying 0x80.
#include <windows.h>

#include "accelerator_table.h"
#include "platform/kernel/handle_table.h"
#include "resource_lookup.h"

namespace platform::resources {

namespace {

// The end-mark bit of an entry's flags byte; it lies outside kKnownFlags, so the masking below
// strips it from the stored fVirt.
constexpr BYTE kLastEntry = 0x80;
// Flag bits kept in an entry; any other bit of the flags byte, from a resource or from
// CreateAcceleratorTableW, is dropped.
constexpr BYTE kKnownFlags = FVIRTKEY | FNOINVERT | FSHIFT | FCONTROL | FALT;

// Hands the table to the kernel handle table; the handle it returns is what the accelerator
// functions give out and look up again.
HACCEL insert(std::shared_ptr<AcceleratorTable> table) {
    return reinterpret_cast<HACCEL>(kernel::handleTable().insert(std::move(table)));
}

}  // namespace

// Byte 1 and bytes 6-7 of each entry are skipped, and bytes after the marked entry are ignored.
// Example: 16 bytes with flags 0x03 then 0x81 give two entries, fVirt 0x03 and 0x01; an empty or
// unmarked span gives nullopt.
std::optional<std::vector<ACCEL>> parseAcceleratorResource(std::span<const uint8_t> bytes) {
    std::vector<ACCEL> entries;
    const uint8_t* p = bytes.data();
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        ACCEL entry;
        entry.fVirt = static_cast<BYTE>(p[at] & kKnownFlags);
        entry.key = static_cast<WORD>(p[at + 2] | (p[at + 3] << 8));
        entry.cmd = static_cast<WORD>(p[at + 4] | (p[at + 5] << 8));
        entries.push_back(entry);
        if (p[at] & kLastEntry) return entries;
    }
    return std::nullopt;  // cut short or without its end mark
}

std::shared_ptr<AcceleratorTable> acceleratorTableFromHandle(HACCEL handle) {
    auto table = kernel::handleTable().lookupAs<AcceleratorTable>(reinterpret_cast<HANDLE>(handle));
    if (!table) kernel::setLastError(ERROR_INVALID_ACCEL_HANDLE);
    return table;
}

}  // namespace platform::resources

using namespace platform::resources;

extern "C" {

HACCEL WINAPI LoadAcceleratorsW(HINSTANCE hInstance, LPCWSTR lpTableName) {
    auto bytes = findResourceData(hInstance, RT_ACCELERATOR, lpTableName);
    if (!bytes) return nullptr;
    auto entries = parseAcceleratorResource(*bytes);
    if (!entries) {
        platform::kernel::setLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto table = std::make_shared<AcceleratorTable>();
    table->entries = std::move(*entries);
    return insert(std::move(table));
}

HACCEL WINAPI CreateAcceleratorTableW(LPACCEL lpaccl, int cEntries) {
    if (!lpaccl || cEntries <= 0) {
        platform::kernel::setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto table = std::make_shared<AcceleratorTable>();
    // The entries are copied, so the caller's array may be freed once this returns.
    table->entries.assign(lpaccl, lpaccl + cEntries);
    for (ACCEL& entry : table->entries) entry.fVirt &= kKnownFlags;
    return insert(std::move(table));
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL hAccel) {
    if (!acceleratorTableFromHandle(hAccel)) return FALSE;
    platform::kernel::handleTable().remove(reinterpret_cast<HANDLE>(hAccel));
    return TRUE;
}

}  // extern "C"
