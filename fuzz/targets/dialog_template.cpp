// Dialog templates, DLGTEMPLATE and DLGTEMPLATEEX with their items, as
// DialogBoxParamW and CreateDialogParamW read them from a module.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/window/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parsed = platform::window::parseDialogTemplate(std::span<const uint8_t>(data, size));
    if (!parsed) return 0;
    // Every item takes at least 18 bytes of the template.
    if (parsed->items.size() * 18 > size) std::abort();
    for (const auto& item : parsed->items)
        if (item.creationData.size() > size) std::abort();
    return 0;
}
