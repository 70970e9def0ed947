/*
 * Translates between the text scripts write for keys and virtual-key codes, in both directions.
 * parseVirtualKey takes either a hex code or a name. For a name, it uppercases it and drops any
 * VK_ prefix, then namedKey tries in turn a single letter or digit, F1 to F24, NUMPAD0 to NUMPAD9
 * and the kKeyNames table. parseKeyChord splits on + and parses each part. virtualKeyName and
 * keyNameList go the other way over the same table, and keyForCharacter searches codes by asking
 * the platform keyboard which character each key types.
 */
#include "simulator/automation/key_names.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "platform/window/keyboard.h"
#include "simulator/automation/parse.h"

namespace sim {
namespace {

struct KeyName {
    const char* name;
    BYTE vk;
};

// The names of the keys a terminal has or programs listen for. F1…F24 are
// worked out, letters and digits are their own names.
constexpr KeyName kKeyNames[] = {
    {"BACK", VK_BACK},
    {"TAB", VK_TAB},
    {"CLEAR", VK_CLEAR},
    {"RETURN", VK_RETURN},
    {"ENTER", VK_RETURN},
    {"SHIFT", VK_SHIFT},
    {"CONTROL", VK_CONTROL},
    {"CTRL", VK_CONTROL},
    {"MENU", VK_MENU},
    {"ALT", VK_MENU},
    {"PAUSE", VK_PAUSE},
    {"CAPITAL", VK_CAPITAL},
    {"ESCAPE", VK_ESCAPE},
    {"ESC", VK_ESCAPE},
    {"SPACE", VK_SPACE},
    {"PRIOR", VK_PRIOR},
    {"NEXT", VK_NEXT},
    {"END", VK_END},
    {"HOME", VK_HOME},
    {"LEFT", VK_LEFT},
    {"UP", VK_UP},
    {"RIGHT", VK_RIGHT},
    {"DOWN", VK_DOWN},
    {"SELECT", VK_SELECT},
    {"PRINT", VK_PRINT},
    {"EXECUTE", VK_EXECUTE},
    {"SNAPSHOT", VK_SNAPSHOT},
    {"INSERT", VK_INSERT},
    {"DELETE", VK_DELETE},
    {"HELP", VK_HELP},
    {"LWIN", VK_LWIN},
    {"RWIN", VK_RWIN},
    {"APPS", VK_APPS},
    {"SLEEP", VK_SLEEP},
    {"MULTIPLY", VK_MULTIPLY},
    {"ADD", VK_ADD},
    {"SEPARATOR", VK_SEPARATOR},
    {"SUBTRACT", VK_SUBTRACT},
    {"DECIMAL", VK_DECIMAL},
    {"DIVIDE", VK_DIVIDE},
    {"NUMLOCK", VK_NUMLOCK},
    {"SCROLL", VK_SCROLL},
    {"LSHIFT", VK_LSHIFT},
    {"RSHIFT", VK_RSHIFT},
    {"LCONTROL", VK_LCONTROL},
    {"RCONTROL", VK_RCONTROL},
    {"LMENU", VK_LMENU},
    {"RMENU", VK_RMENU},
    // The terminal's own keys. SCAN comes before APP6, so that key is shown as SCAN.
    {"HOMEKEY", 0xD8},
    {"SCAN", 0xC6},
    {"APP1", 0xC1},
    {"APP2", 0xC2},
    {"APP3", 0xC3},
    {"APP4", 0xC4},
    {"APP5", 0xC5},
    {"APP6", 0xC6},
    {"OEM_1", VK_OEM_1},
    {"OEM_PLUS", VK_OEM_PLUS},
    {"OEM_COMMA", VK_OEM_COMMA},
    {"OEM_MINUS", VK_OEM_MINUS},
    {"OEM_PERIOD", VK_OEM_PERIOD},
    {"OEM_2", VK_OEM_2},
    {"OEM_3", VK_OEM_3},
    {"OEM_4", VK_OEM_4},
    {"OEM_5", VK_OEM_5},
    {"OEM_6", VK_OEM_6},
    {"OEM_7", VK_OEM_7},
};

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::optional<BYTE> namedKey(const std::string& name) {
    // A lone letter or digit is its own code, so after uppercasing, "a" gives 0x41, the A key.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) return static_cast<BYTE>(name[0]);
    if (name.size() >= 2 && name[0] == 'F') {
        auto number = parseUnsigned(std::string_view(name).substr(1), 24);
        // The bound of 24 limits the number, and name[1] != '0' turns away leading zeros. So F1
        // through F24 are accepted but F0, F01 and F25 are not, and F12 gives VK_F1 + 11.
        if (number && *number >= 1 && name[1] != '0') return static_cast<BYTE>(VK_F1 + *number - 1);
    }
    // Exactly one digit follows NUMPAD, and it is added to VK_NUMPAD0, so NUMPAD0..NUMPAD9 map
    // onto consecutive codes.
    if (name.size() == 7 && name.starts_with("NUMPAD") && std::isdigit(static_cast<unsigned char>(name[6])))
        return static_cast<BYTE>(VK_NUMPAD0 + (name[6] - '0'));
    auto found =
        std::find_if(std::begin(kKeyNames), std::end(kKeyNames), [&](const KeyName& key) { return name == key.name; });
    if (found == std::end(kKeyNames)) return std::nullopt;
    return found->vk;
}

}  // namespace

std::optional<BYTE> parseVirtualKey(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X")) {
        // The text still carries its 0x prefix, which parseUnsigned strips. The 0xFE bound and the
        // zero check keep the code within 0x01..0xFE.
        auto code = parseUnsigned(text, 0xFE);
        if (!code || *code == 0) return std::nullopt;
        return static_cast<BYTE>(*code);
    }
    std::string name = upper(text);
    if (name.starts_with("VK_")) name.erase(0, 3);
    return namedKey(name);
}

std::optional<std::vector<BYTE>> parseKeyChord(std::string_view text) {
    std::vector<BYTE> keys;
    for (;;) {
        size_t plus = text.find('+');
        // With no + left, plus is npos and substr takes the rest. An empty part, as in "SHIFT+" or
        // "A++B", names no key and fails the whole chord.
        auto key = parseVirtualKey(text.substr(0, plus));
        if (!key) return std::nullopt;
        keys.push_back(*key);
        if (plus == std::string_view::npos) return keys;
        text.remove_prefix(plus + 1);
    }
}

// Table rows come first, aliases included, then F1..F24, NUMPAD0..NUMPAD9, digits and letters,
// which covers what namedKey accepts beyond the table.
std::vector<KeyNameEntry> keyNameList() {
    std::vector<KeyNameEntry> list;
    for (const KeyName& key : kKeyNames) list.push_back({key.name, key.vk});
    for (int i = 1; i <= 24; ++i) list.push_back({"F" + std::to_string(i), static_cast<BYTE>(VK_F1 + i - 1)});
    for (int i = 0; i <= 9; ++i) list.push_back({"NUMPAD" + std::to_string(i), static_cast<BYTE>(VK_NUMPAD0 + i)});
    for (char c = '0'; c <= '9'; ++c) list.push_back({std::string(1, c), static_cast<BYTE>(c)});
    for (char c = 'A'; c <= 'Z'; ++c) list.push_back({std::string(1, c), static_cast<BYTE>(c)});
    return list;
}

std::optional<KeyStroke> keyForCharacter(char16_t character) {
    // Asks the keyboard itself, so that typing and the layout cannot disagree.
    platform::window::KeyStateArray state{};
    // Unshifted keys are tried first, so a character that both states type gets shift false.
    // Within a state, the lowest code that types the character wins.
    for (bool shift : {false, true}) {
        // 0x80, the high bit, marks Shift as held in the key-state array.
        state[VK_SHIFT] = shift ? 0x80 : 0;
        // Keys that only edit or leave (Back, Escape) are not characters one types.
        for (int vk = 1; vk <= 0xFE; ++vk) {
            // The numeric keypad range VK_NUMPAD0..VK_DIVIDE is skipped too, so digits and
            // operators map to the main keys.
            if (vk == VK_BACK || vk == VK_ESCAPE || (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE)) continue;
            if (platform::window::characterForKey(static_cast<BYTE>(vk), state) == character)
                return KeyStroke{static_cast<BYTE>(vk), shift};
        }
    }
    return std::nullopt;
}

std::string virtualKeyName(BYTE vk) {
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, static_cast<char>(vk));
    if (vk >= VK_F1 && vk <= VK_F24) return "F" + std::to_string(vk - VK_F1 + 1);
    // The first row with the code names it: RETURN over ENTER, CONTROL over CTRL, SCAN over APP6.
    for (const KeyName& key : kKeyNames)
        if (key.vk == vk) return key.name;
    // A code without a name comes out as 0x and two uppercase hex digits. For codes 0x01..0xFE,
    // parseVirtualKey reads this form back.
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", vk);
    return code;
}

}  // namespace sim
