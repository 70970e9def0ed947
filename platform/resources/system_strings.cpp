/*
 * Reads the platform's compiled string table once into a ResourceDirectory and serves its strings:
 * userInterfaceLanguage asks the registry, blockIn scans for an id's string block in one exact
 * language, and systemString tries the chosen language, then Korean, and copies the little-endian
 * characters out.
 */
#include "system_strings.h"

#include <windows.h>

#include <span>

#include "resource_directory.h"
#include "string_block.h"

// The compiled system_strings.rc (made at build time by tools/rc -s).
extern const unsigned char platformSystemStrings[];
extern const std::size_t platformSystemStrings_size;

namespace platform::resources {

namespace {

constexpr LANGID kTerminalLanguage = MAKELANGID(LANG_KOREAN, SUBLANG_DEFAULT);

const ResourceDirectory& systemTable() {
    // A function-local static, so it is built once, on first use, even when several threads call.
    static const ResourceDirectory table(std::span<const uint8_t>(platformSystemStrings, platformSystemStrings_size));
    return table;
}

std::optional<LANGID> languageValue(HKEY root, LPCWSTR name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, u"MUI", 0, 0, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD value = 0, type = 0, size = sizeof value;
    const bool read =
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && value != 0 && value <= 0xFFFF;
    RegCloseKey(key);
    if (!read) return std::nullopt;
    return static_cast<LANGID>(value);
}

// The block of the id's string in that language, if the table has it.
const ResourceEntry* blockIn(UINT id, LANGID language) {
    constexpr uint16_t kStringType = 6;  // RT_STRING
    // Blocks are numbered from 1: id 17 is in block 2, slot 1.
    const auto block = static_cast<uint16_t>((id >> 4) + 1);
    // Exact language match, unlike ResourceDirectory::find, so a language-neutral block is never
    // chosen here.
    for (const ResourceEntry& entry : systemTable().entries())
        if (entry.language == language && entry.type.isOrdinal && entry.type.ordinal == kStringType &&
            entry.name.isOrdinal && entry.name.ordinal == block)
            return &entry;
    return nullptr;
}

}  // namespace

LANGID userInterfaceLanguage() {
    if (auto user = languageValue(HKEY_CURRENT_USER, u"CurLang")) return *user;
    if (auto system = languageValue(HKEY_LOCAL_MACHINE, u"SysLang")) return *system;
    return kTerminalLanguage;
}

std::u16string systemString(UINT id) {
    const ResourceEntry* block = blockIn(id, userInterfaceLanguage());
    if (!block) block = blockIn(id, kTerminalLanguage);
    if (!block) return {};
    auto text = stringInBlock(block->data, id & 15);
    if (!text) return {};
    std::u16string result(text->size() / 2, u'\0');
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = static_cast<char16_t>((*text)[2 * i] | ((*text)[2 * i + 1] << 8));
    return result;
}

}  // namespace platform::resources
