// A module's resources: the ELF section lookup, the resource stream read into
// entries, and the templates the loading functions read from them (menus,
// dialogs, bitmaps, icons, string blocks, accelerators). An input that is not an ELF image is read as the
// resource stream itself, so the fuzzer reaches the entries without building
// section tables first.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/gdi/bmp_reader.h"
#include "platform/gdi/icon.h"
#include "platform/resources/accelerator_table.h"
#include "platform/resources/elf_section.h"
#include "platform/resources/menu.h"
#include "platform/resources/resource_directory.h"
#include "platform/resources/string_block.h"
#include "platform/window/dialog_template.h"

namespace {

bool inside(std::span<const uint8_t> outer, std::span<const uint8_t> inner) {
    return inner.data() >= outer.data() && inner.size() <= outer.size() &&
        static_cast<size_t>(inner.data() - outer.data()) <= outer.size() - inner.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    std::span<const uint8_t> section = input;
    if (size >= 4 &&
        std::memcmp(data,
                    "\x7f"
                    "ELF",
                    4) == 0) {
        auto found = platform::resources::findElfSection(input, ".rsrc");
        if (!found) return 0;
        if (!inside(input, *found)) std::abort();
        section = *found;
    }
    platform::resources::ResourceDirectory directory(section);
    for (const auto& entry : directory.entries()) {
        if (!inside(section, entry.data)) std::abort();
        if (!entry.type.isOrdinal) continue;
        switch (entry.type.ordinal) {
            case 2: {  // RT_BITMAP
                DWORD error = 0;
                platform::gdi::readBmp(entry.data, &error);
                break;
            }
            case 3:  // RT_ICON
                if (HICON icon = platform::gdi::createIconFromImage(entry.data)) DestroyIcon(icon);
                break;
            case 4:  // RT_MENU
                platform::resources::parseMenuTemplate(entry.data);
                break;
            case 5:  // RT_DIALOG
                platform::window::parseDialogTemplate(entry.data);
                break;
            case 6:  // RT_STRING
                for (unsigned slot = 0; slot < 16; ++slot) {
                    auto text = platform::resources::stringInBlock(entry.data, slot);
                    if (text && (!inside(entry.data, *text) || text->empty() || text->size() % 2 != 0)) std::abort();
                }
                break;
            case 9:  // RT_ACCELERATOR
                if (auto entries = platform::resources::parseAcceleratorResource(entry.data)) {
                    if (entries->empty() || entries->size() * 8 > entry.data.size()) std::abort();
                }
                break;
            default: break;
        }
    }
    return 0;
}
