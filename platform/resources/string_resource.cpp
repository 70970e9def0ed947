// LoadStringW: a string of a module's string table (see string_block.h).
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/kernel/last_error.h"
#include "platform/loader/module.h"
#include "resource_directory.h"
#include "resource_faults.h"
#include "resource_lookup.h"
#include "string_block.h"

using namespace platform::resources;

extern "C" {

int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
    if (cchBufferMax < 0 || (!lpBuffer && cchBufferMax > 0) || uID > 0xFFFF) {
        platform::kernel::setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto block = findResourceData(hInstance, RT_STRING, MAKEINTRESOURCE((uID >> 4) + 1));
    if (!block) return 0;
    if (auto module = moduleForResources(hInstance);
        module && resourceFaults().stringMissing(module->fileName(), uID)) {
        platform::kernel::setLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    auto slot = stringInBlock(*block, uID & 15);
    if (!slot) {  // an empty slot is a string that does not exist
        platform::kernel::setLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    const size_t length = slot->size() / 2;
    const uint8_t* text = slot->data();
    if (cchBufferMax == 0) {
        LPCWSTR resourceText = reinterpret_cast<LPCWSTR>(text);
        if (lpBuffer) {
            std::memcpy(lpBuffer, &resourceText, sizeof resourceText);
            return static_cast<int>(length);
        }
#if PLATFORM_32BIT_TARGET
        // As documented on the device: the pointer itself is the result.
        return static_cast<int>(reinterpret_cast<intptr_t>(resourceText));
#else
        // A host pointer does not fit in the result; use lpBuffer to get it.
        platform::kernel::setLastError(ERROR_INVALID_PARAMETER);
        return 0;
#endif
    }
    size_t copied = std::min(length, static_cast<size_t>(cchBufferMax - 1));
    std::memcpy(lpBuffer, text, copied * 2);
    lpBuffer[copied] = 0;
    return static_cast<int>(copied);
}

}  // extern "C"
