/*
 * Translates between script words and screen values: window and control states, message box
 * buttons and button sets, cursor kinds, RRGGBB colours and injected key events. Small name–value
 * tables serve both directions: lookUp finds a value by name, ignoring case, and nameOf returns
 * the first name for a value, or an empty view when there is none. A key event list is cut at
 * commas, and each piece is cut at blanks and read as a code or key name, a direction and an
 * optional "silent".
 */
#include "simulator/automation/screen_words.h"

#include <windows.h>

#include <cctype>
#include <cstdio>

#include "platform/text/utf.h"
#include "simulator/automation/key_names.h"
#include "simulator/automation/parse.h"

namespace sim {
namespace {

using platform::window::CursorKind;

// Pairs a script word with its value; the constexpr tables built from it are searched in order.
template <typename Value>
struct Named {
    const char* name;
    Value value;
};

// Words compare without regard to case.
template <typename Value, size_t N>
std::optional<Value> lookUp(const Named<Value> (&table)[N], std::string_view word) {
    for (const auto& entry : table)
        if (equalsIgnoringCase(entry.name, word)) return entry.value;
    return std::nullopt;
}

template <typename Value, size_t N>
std::string_view nameOf(const Named<Value> (&table)[N], Value value) {
    // The first entry with that value wins. An empty view means the value has no name, which
    // buttonName replaces with its number.
    for (const auto& entry : table)
        if (entry.value == value) return entry.name;
    return {};
}

// "visible", "hidden" and "focus" also appear in kControlStates; separate tables keep each parse
// to its own enum.
constexpr Named<WindowState> kWindowStates[] = {
    {"visible", WindowState::Visible}, {"hidden", WindowState::Hidden}, {"foreground", WindowState::Foreground},
    {"focus", WindowState::Focus},     {"absent", WindowState::Absent},
};

constexpr Named<ControlState> kControlStates[] = {
    {"visible", ControlState::Visible},   {"hidden", ControlState::Hidden}, {"enabled", ControlState::Enabled},
    {"disabled", ControlState::Disabled}, {"focus", ControlState::Focus},
};

// The names are capitalised because buttonName prints them, and lookUp ignores case, so "ok" reads
// too.
constexpr Named<int> kButtons[] = {
    {"OK", IDOK},         {"Cancel", IDCANCEL}, {"Abort", IDABORT}, {"Retry", IDRETRY},
    {"Ignore", IDIGNORE}, {"Yes", IDYES},       {"No", IDNO},
};

struct ButtonSet {
    const char* name;
    std::vector<int> ids;
};

// A function-local static, built on first use, because an entry holds a vector. buttonSetName
// compares whole id lists, so {IDNO, IDYES} is not "yesno".
const std::vector<ButtonSet>& buttonSets() {
    static const std::vector<ButtonSet> sets = {
        {"ok", {IDOK}},
        {"okcancel", {IDOK, IDCANCEL}},
        {"abortretryignore", {IDABORT, IDRETRY, IDIGNORE}},
        {"yesnocancel", {IDYES, IDNO, IDCANCEL}},
        {"yesno", {IDYES, IDNO}},
        {"retrycancel", {IDRETRY, IDCANCEL}},
    };
    return sets;
}

constexpr Named<CursorKind> kCursors[] = {
    {"wait", CursorKind::Wait},
    {"arrow", CursorKind::Arrow},
    {"none", CursorKind::None},
};

// Hexadecimal digits without 0x, at most `digits` of them.
std::optional<uint64_t> parseHexDigits(std::string_view text, size_t digits) {
    // The length limit is applied here, and an empty word never reaches the parser; the added 0x
    // prefix makes parseUnsigned read hex, so "d8" gives 216.
    if (text.empty() || text.size() > digits) return std::nullopt;
    return parseUnsigned("0x" + std::string(text));
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> blankSeparated(std::string_view text) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < text.size()) {
        // Only blanks and tabs separate words, and runs of them collapse: "41   up" gives two
        // words.
        size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        size_t end = text.find_first_of(" \t", start);
        if (end == std::string_view::npos) end = text.size();
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

std::optional<KeyEvent> parseKeyEvent(std::string_view text) {
    auto words = blankSeparated(text);
    // The key and a direction are required; a third word may only be "silent".
    if (words.size() < 2 || words.size() > 3) return std::nullopt;
    // One or two hex digits are a code ("41", "d8"); anything else a key's name ("SHIFT", "HOMEKEY").
    std::optional<BYTE> vk;
    // A word of one or two characters is only ever read as hex and never looked up as a key name,
    // so "F1" means code 0xF1.
    if (words[0].size() <= 2) {
        if (auto code = parseHexDigits(words[0], 2)) vk = static_cast<BYTE>(*code);
    } else {
        vk = parseVirtualKey(words[0]);
    }
    if (!vk) return std::nullopt;
    KeyEvent event;
    event.vk = *vk;
    if (equalsIgnoringCase(words[1], "down")) event.down = true;
    else if (equalsIgnoringCase(words[1], "up")) event.down = false;
    else return std::nullopt;
    if (words.size() == 3) {
        if (!equalsIgnoringCase(words[2], "silent")) return std::nullopt;
        event.silent = true;
    }
    return event;
}

}  // namespace

std::optional<WindowState> parseWindowState(std::string_view word) { return lookUp(kWindowStates, word); }
std::string_view windowStateName(WindowState state) { return nameOf(kWindowStates, state); }
std::optional<ControlState> parseControlState(std::string_view word) { return lookUp(kControlStates, word); }
std::string_view controlStateName(ControlState state) { return nameOf(kControlStates, state); }

std::optional<int> parseButton(std::string_view word) { return lookUp(kButtons, word); }

std::string buttonName(int id) {
    std::string_view name = nameOf(kButtons, id);
    return name.empty() ? "button " + std::to_string(id) : std::string(name);
}

std::optional<std::vector<int>> parseButtonSet(std::string_view word) {
    for (const auto& set : buttonSets())
        if (equalsIgnoringCase(set.name, word)) return set.ids;
    return std::nullopt;
}

std::string buttonSetName(const std::vector<int>& ids) {
    for (const auto& set : buttonSets())
        if (set.ids == ids) return set.name;
    std::string text;
    // Ids are joined by comma and blank: {IDNO, IDYES} gives "No, Yes", and an empty list gives
    // "no buttons".
    for (int id : ids) text += (text.empty() ? "" : ", ") + buttonName(id);
    return text.empty() ? "no buttons" : text;
}

std::string messageBoxLine(const std::u16string& text) {
    std::u16string line;
    for (size_t i = 0; i < text.size(); ++i) {
        // At "\r\n" the "\r" is skipped, so the pair yields one blank: "a\r\nb" gives "a b", while
        // "a\n\nb" gives two blanks.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        line += text[i] == u'\r' || text[i] == u'\n' ? u' ' : text[i];
    }
    return platform::text::toUtf8(line);
}

std::optional<CursorKind> parseCursor(std::string_view word) { return lookUp(kCursors, word); }
std::string_view cursorName(CursorKind cursor) { return nameOf(kCursors, cursor); }

std::optional<COLORREF> parseColor(std::string_view word) {
    // Exactly six digits are required; "fff" is refused although parseHexDigits alone would take
    // it.
    auto value = word.size() == 6 ? parseHexDigits(word, 6) : std::nullopt;
    if (!value) return std::nullopt;
    const auto rgb = static_cast<uint32_t>(*value);
    // COLORREF holds red in its lowest byte, so the written value is unpacked: "FF8000" gives
    // RGB(255, 128, 0).
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

std::string colorText(COLORREF color) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

std::optional<std::vector<KeyEvent>> parseKeyEvents(std::string_view text) {
    std::vector<KeyEvent> events;
    text = trimmed(text);
    // Empty text or "none" gives an empty list, not nullopt.
    if (text.empty() || equalsIgnoringCase(text, "none")) return events;
    // Each comma-separated piece must parse. A trailing comma leaves an empty piece, which fails,
    // so "41 up," is refused.
    for (;;) {
        size_t comma = text.find(',');
        auto event = parseKeyEvent(text.substr(0, comma));
        if (!event) return std::nullopt;
        events.push_back(*event);
        if (comma == std::string_view::npos) return events;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace sim
