// Keys as scripts and tests name them: a virtual-key code in hexadecimal
// ("0x0D"), a key name ("RETURN", "ESCAPE", "LEFT", "F1", with or without "VK_",
// case ignored), or one letter or digit ("A", "7": the key that types it).
// Several keys held together are joined by "+" ("SHIFT+F1").
#pragma once

#include <windef.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// nullopt for anything that names no key (a code outside 0x01..0xFE included).
std::optional<BYTE> parseVirtualKey(std::string_view text);
// The keys of "A+B+C" in order; nullopt when any part names no key.
std::optional<std::vector<BYTE>> parseKeyChord(std::string_view text);

// The key's name ("RETURN"), or its code as "0x7F" when it has none.
std::string virtualKeyName(BYTE vk);

}  // namespace sim
