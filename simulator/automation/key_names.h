// Keys as scripts and tests name them: a virtual-key code in hexadecimal
// ("0x0D"), a key name ("RETURN", "ESCAPE", "LEFT", "F1", with or without "VK_",
// case ignored), or one letter or digit ("A", "7": the key that types it).
// Several keys held together are joined by "+" ("SHIFT+F1").
//
// Besides the keys of a PC keyboard, the terminal's own: HOMEKEY (0xD8, the
// device's home key), APP1 … APP6 (the application keys 0xC1 … 0xC6), SCAN (the
// scan trigger, the same key as APP6) and the OEM keys of the keypad's
// punctuation (OEM_1 … OEM_7, OEM_PLUS, OEM_COMMA, OEM_MINUS, OEM_PERIOD).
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

// Every key name there is, with its code, in a stable order (aliases such as
// ENTER for RETURN included), for pages and completions that offer them.
struct KeyNameEntry {
    std::string name;
    BYTE vk;
};
std::vector<KeyNameEntry> keyNameList();

// The key that types the character with the US layout the terminal uses, and
// whether Shift must be held for it; nullopt for a character no key types.
struct KeyStroke {
    BYTE vk;
    bool shift;
};
std::optional<KeyStroke> keyForCharacter(char16_t character);

}  // namespace sim
