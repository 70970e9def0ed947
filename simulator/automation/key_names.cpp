#include "simulator/automation/key_names.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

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
    {"BACK", VK_BACK},         {"TAB", VK_TAB},           {"CLEAR", VK_CLEAR},
    {"RETURN", VK_RETURN},     {"ENTER", VK_RETURN},      {"SHIFT", VK_SHIFT},
    {"CONTROL", VK_CONTROL},   {"CTRL", VK_CONTROL},      {"MENU", VK_MENU},
    {"ALT", VK_MENU},          {"PAUSE", VK_PAUSE},       {"CAPITAL", VK_CAPITAL},
    {"ESCAPE", VK_ESCAPE},     {"ESC", VK_ESCAPE},        {"SPACE", VK_SPACE},
    {"PRIOR", VK_PRIOR},       {"NEXT", VK_NEXT},         {"END", VK_END},
    {"HOME", VK_HOME},         {"LEFT", VK_LEFT},         {"UP", VK_UP},
    {"RIGHT", VK_RIGHT},       {"DOWN", VK_DOWN},         {"SELECT", VK_SELECT},
    {"PRINT", VK_PRINT},       {"EXECUTE", VK_EXECUTE},   {"SNAPSHOT", VK_SNAPSHOT},
    {"INSERT", VK_INSERT},     {"DELETE", VK_DELETE},     {"HELP", VK_HELP},
    {"LWIN", VK_LWIN},         {"RWIN", VK_RWIN},         {"APPS", VK_APPS},
    {"SLEEP", VK_SLEEP},       {"MULTIPLY", VK_MULTIPLY}, {"ADD", VK_ADD},
    {"SEPARATOR", VK_SEPARATOR}, {"SUBTRACT", VK_SUBTRACT}, {"DECIMAL", VK_DECIMAL},
    {"DIVIDE", VK_DIVIDE},     {"NUMLOCK", VK_NUMLOCK},   {"SCROLL", VK_SCROLL},
    {"LSHIFT", VK_LSHIFT},     {"RSHIFT", VK_RSHIFT},     {"LCONTROL", VK_LCONTROL},
    {"RCONTROL", VK_RCONTROL}, {"LMENU", VK_LMENU},       {"RMENU", VK_RMENU},
};

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::optional<BYTE> namedKey(const std::string& name) {
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) return static_cast<BYTE>(name[0]);
    if (name.size() >= 2 && name[0] == 'F') {
        auto number = parseUnsigned(std::string_view(name).substr(1), 24);
        if (number && *number >= 1 && name[1] != '0') return static_cast<BYTE>(VK_F1 + *number - 1);
    }
    if (name.size() == 7 && name.starts_with("NUMPAD") && std::isdigit(static_cast<unsigned char>(name[6])))
        return static_cast<BYTE>(VK_NUMPAD0 + (name[6] - '0'));
    auto found = std::find_if(std::begin(kKeyNames), std::end(kKeyNames),
                              [&](const KeyName& key) { return name == key.name; });
    if (found == std::end(kKeyNames)) return std::nullopt;
    return found->vk;
}

}  // namespace

std::optional<BYTE> parseVirtualKey(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X")) {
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
        auto key = parseVirtualKey(text.substr(0, plus));
        if (!key) return std::nullopt;
        keys.push_back(*key);
        if (plus == std::string_view::npos) return keys;
        text.remove_prefix(plus + 1);
    }
}

std::string virtualKeyName(BYTE vk) {
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, static_cast<char>(vk));
    if (vk >= VK_F1 && vk <= VK_F24) return "F" + std::to_string(vk - VK_F1 + 1);
    for (const KeyName& key : kKeyNames)
        if (key.vk == vk) return key.name;
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", vk);
    return code;
}

}  // namespace sim
