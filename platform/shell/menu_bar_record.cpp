// Reading the menu-bar record out of a module's resources.
#include "menu_bar_record.h"

#include "platform/kernel/last_error.h"

namespace platform::shell {

namespace {

// Image, command, state, style, caption id, a reserved word, and the pop-up index. The reserved
// word, at offset 5, is never read.
constexpr size_t kWordsPerButton = 7;

uint16_t wordAt(std::span<const uint8_t> bytes, size_t index) {
    // Low byte first. Example: the bytes 0x34, 0x12 give 0x1234.
    return static_cast<uint16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

}  // namespace

std::optional<MenuBarRecord> parseMenuBarRecord(std::span<const uint8_t> bytes) {
    // An odd trailing byte is ignored.
    const size_t words = bytes.size() / 2;
    if (words < 2) return std::nullopt;
    MenuBarRecord record;
    record.menuId = wordAt(bytes, 0);
    const size_t count = wordAt(bytes, 1);
    // Example: a count of 2 needs 2 + 2 × 7 = 16 words, or 32 bytes. Bytes past the last button
    // are ignored.
    if (words < 2 + count * kWordsPerButton) return std::nullopt;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 2 + i * kWordsPerButton;
        MenuBarButtonRecord button;
        button.image = wordAt(bytes, at);
        button.command = wordAt(bytes, at + 1);
        button.state = wordAt(bytes, at + 2);
        button.style = wordAt(bytes, at + 3);
        button.captionId = wordAt(bytes, at + 4);
        button.popupIndex = wordAt(bytes, at + 6);
        record.buttons.push_back(button);
    }
    return record;
}

std::optional<MenuBarRecord> loadMenuBarRecord(HINSTANCE module, UINT id) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
    if (!found) {
        // Saved before the second lookup overwrites it.
        const DWORD error = GetLastError();
        found = FindResourceW(module, MAKEINTRESOURCEW(id), u"SHMENUBAR");
        if (!found) {
            kernel::setLastError(error);  // the answer about the usual place
            return std::nullopt;
        }
    }
    HGLOBAL loaded = LoadResource(module, found);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(loaded));
    const DWORD size = SizeofResource(module, found);
    // A resource that cannot be locked returns null and keeps the last error the resource
    // functions left.
    if (!bytes) return std::nullopt;
    auto record = parseMenuBarRecord(std::span<const uint8_t>(bytes, size));
    if (!record) kernel::setLastError(ERROR_INVALID_DATA);
    return record;
}

}  // namespace platform::shell
