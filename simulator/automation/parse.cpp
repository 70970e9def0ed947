/*
 * Parses the textual forms scripts use for numbers, hotkey modifiers, byte lists and dates. Each
 * function returns nullopt on malformed or out-of-range input, never a partial value.
 * parseUnsigned is the shared base for parseDword, parseModifiers and the key and message parsers.
 * parseModifiers and modifiersText both read kModifierWords, so the words written out are ones
 * that parse back. Date checks use fixedField and daysInMonth to reject impossible calendar dates.
 */
#include "simulator/automation/parse.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cmath>

namespace sim {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A field of exactly `digits` decimal digits.
std::optional<int> fixedField(std::string_view text, size_t digits) {
    // Exact width and digits only, so "+5", or "5" for a two-digit field, is rejected. The largest
    // value, 9999, cannot overflow int.
    if (text.size() != digits) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must already be 1..12, which parseDateTime checks before calling. February gets 29
    // days in 2000 and 2024 but 28 in 1900.
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<uint64_t> parseUnsigned(std::string_view text, uint64_t max) {
    int base = 10;
    // The 0x prefix counts only with at least one character after it. A bare "0x" stays decimal
    // and then fails at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be consumed, and values too large for uint64_t come back as an error, so
    // "42abc" and 2^64 both give nullopt.
    if (error != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
    return value;
}

namespace {

struct ModifierWord {
    const char* word;
    UINT flag;
};

// In the order modifiersText writes them; the first word of a flag is its name.
constexpr ModifierWord kModifierWords[] = {
    {"ALT", 0x0001},   {"CTL", 0x0002}, {"CTRL", 0x0002},  {"CONTROL", 0x0002},
    {"SHIFT", 0x0004}, {"WIN", 0x0008}, {"KEYUP", 0x1000},
};

bool sameWordIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::optional<UINT> parseModifiers(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (sameWordIgnoringCase(text, "none")) return 0u;
    // A number is tried before words, so "0x5" is taken as flags directly.
    if (auto number = parseUnsigned(text, UINT32_MAX)) return static_cast<UINT>(*number);
    UINT modifiers = 0;
    while (!text.empty()) {
        const size_t plus = text.find('+');
        const std::string_view word = text.substr(0, plus);
        bool known = false;
        for (const auto& entry : kModifierWords) {
            // CTL, CTRL and CONTROL all set 0x0002, so "ctrl+Shift" gives 0x0006.
            if (sameWordIgnoringCase(word, entry.word)) {
                modifiers |= entry.flag;
                known = true;
            }
        }
        if (!known) return std::nullopt;
        if (plus == std::string_view::npos) break;
        text.remove_prefix(plus + 1);
        // A trailing + leaves an empty word, which is refused. An empty word between pluses fails
        // the lookup above.
        if (text.empty()) return std::nullopt;
    }
    return modifiers;
}

std::string modifiersText(UINT modifiers) {
    std::string text;
    UINT named = 0;
    for (const auto& entry : kModifierWords) {
        // named skips later aliases of a flag already written, so 0x0002 is written as CTL, the
        // first word for it.
        if (!(modifiers & entry.flag) || (named & entry.flag)) continue;
        named |= entry.flag;
        if (!text.empty()) text += '+';
        text += entry.word;
    }
    // For example, 0x0011 has the unnamed bit 0x0010, so the result is 0x11, not ALT plus a
    // number.
    if (modifiers & ~named) {
        // Flags without a name: the whole value as one number, which reads
        // back (names and a number cannot be mixed).
        char number[16];
        std::snprintf(number, sizeof number, "0x%X", modifiers);
        return number;
    }
    return text.empty() ? "none" : text;
}

std::optional<DWORD> parseDword(std::string_view text) {
    auto value = parseUnsigned(text, UINT32_MAX);
    if (!value) return std::nullopt;
    return static_cast<DWORD>(*value);
}

std::optional<int> parseInteger(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

std::optional<double> parsePositive(std::string_view text) {
    double value = 0;
    // chars_format::fixed admits no exponent, so "1e3" stops at the e and fails the end check
    // below.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Rejects inf and nan as well as 0 and negatives, leaving only finite values above zero.
    if (!std::isfinite(value) || value <= 0) return std::nullopt;
    return value;
}

std::optional<std::vector<BYTE>> parseHexBytes(const std::vector<std::string>& words) {
    std::vector<BYTE> bytes;
    for (const auto& word : words) {
        // Commas separate pieces; a piece is one digit (one byte) or pairs of digits.
        size_t start = 0;
        // The <= lets a final empty piece be seen, so an empty word or a trailing comma ("ff,")
        // yields nullopt.
        while (start <= word.size()) {
            size_t comma = word.find(',', start);
            if (comma == std::string::npos) comma = word.size();
            std::string_view piece(word.data() + start, comma - start);
            start = comma + 1;
            // Odd lengths above one would leave half a byte and are refused. A single digit is a
            // whole byte, so "a,ff" gives 0x0A, 0xFF.
            if (piece.empty() || (piece.size() > 1 && piece.size() % 2 == 1)) return std::nullopt;
            if (piece.size() == 1) {
                int digit = hexDigit(piece[0]);
                if (digit < 0) return std::nullopt;
                bytes.push_back(static_cast<BYTE>(digit));
                continue;
            }
            for (size_t i = 0; i < piece.size(); i += 2) {
                int high = hexDigit(piece[i]);
                int low = hexDigit(piece[i + 1]);
                if (high < 0 || low < 0) return std::nullopt;
                bytes.push_back(static_cast<BYTE>(high * 16 + low));
            }
        }
    }
    return bytes;
}

std::optional<DateTime> parseDateTime(std::string_view date, std::string_view time) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    if (time.size() != 8 || time[2] != ':' || time[5] != ':') return std::nullopt;
    auto year = fixedField(date.substr(0, 4), 4);
    auto month = fixedField(date.substr(5, 2), 2);
    auto day = fixedField(date.substr(8, 2), 2);
    auto hour = fixedField(time.substr(0, 2), 2);
    auto minute = fixedField(time.substr(3, 2), 2);
    auto second = fixedField(time.substr(6, 2), 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    // 1601 is the earliest year accepted. month is checked here before daysInMonth indexes its
    // table with it.
    if (*year < 1601 || *month < 1 || *month > 12) return std::nullopt;
    if (*day < 1 || *day > daysInMonth(*year, *month)) return std::nullopt;
    if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    return DateTime{*year, *month, *day, *hour, *minute, *second};
}

}  // namespace sim
