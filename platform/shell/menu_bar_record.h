// The menu-bar record a program keeps in its resources (raw data, RCDATA, the
// id given to SHCreateMenuBar): all fields 16-bit little-endian — the id of the
// menu resource that holds the pop-ups, the button count, then seven words per
// button: image, command, state, style, caption string id, a reserved word and
// the index of the button's pop-up in that menu (NOMENU for none).
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::shell {

struct MenuBarButtonRecord {
    uint16_t image = 0;
    uint16_t command = 0;
    uint16_t state = 0;
    uint16_t style = 0;
    uint16_t captionId = 0;
    uint16_t popupIndex = 0xFFFF;
};

struct MenuBarRecord {
    uint16_t menuId = 0;
    std::vector<MenuBarButtonRecord> buttons;
};

// Null for a record shorter than its button count says.
std::optional<MenuBarRecord> parseMenuBarRecord(std::span<const uint8_t> bytes);

// The record id in the module's resources (type RCDATA, else a resource type
// named "SHMENUBAR"); null with the resource functions' last error.
std::optional<MenuBarRecord> loadMenuBarRecord(HINSTANCE module, UINT id);

}  // namespace platform::shell
