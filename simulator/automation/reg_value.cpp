/*
 * Builds registry values from script words and turns their stored bytes back into numbers, texts
 * and script words. The factories store a DWORD as four bytes in host order and each text as
 * UTF-16 followed by a NUL, and a multi_sz also gets a closing empty string. The as… readers
 * decode only when the type and byte length fit, and describe() tries them in turn before falling
 * back to hex bytes. parseRegValue checks the words for each type name and puts the reason for a
 * refusal in *reason. matches() reads words by the value's own type, so what describe() prints for
 * a dword reads back through dwordOfWords.
 */
#include "simulator/automation/reg_value.h"

#include <winreg.h>

#include <cstdio>
#include <cstring>

#include "simulator/automation/parse.h"
#include "platform/text/utf.h"

namespace sim {
namespace {

// Appends the text's UTF-16 code units and their terminator as raw bytes; on a little-endian host
// "ab" adds six bytes: 61 00 62 00 00 00.
void appendText(std::vector<BYTE>& data, std::string_view utf8) {
    std::u16string wide = platform::text::toUtf16(utf8);
    wide.push_back(u'\0');
    const auto* bytes = reinterpret_cast<const BYTE*>(wide.data());
    data.insert(data.end(), bytes, bytes + wide.size() * sizeof(char16_t));
}

// The bytes are reinterpreted as code units, and halving the size drops an odd last byte; both
// callers refuse odd lengths before this.
std::u16string wideOf(const std::vector<BYTE>& data) {
    std::u16string wide(data.size() / 2, u'\0');
    if (!wide.empty()) std::memcpy(wide.data(), data.data(), wide.size() * 2);
    return wide;
}

// Two lower-case digits per byte with one blank between them, so {0x01, 0xFF} gives "01 ff" and no
// data gives "". The buffer holds two digits and the NUL.
std::string hexBytes(const std::vector<BYTE>& data) {
    std::string out;
    char buffer[4];
    for (BYTE b : data) {
        std::snprintf(buffer, sizeof buffer, "%02x", b);
        if (!out.empty()) out += ' ';
        out += buffer;
    }
    return out;
}

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// A dword's words: one number, optionally followed by its decimal in
// parentheses, as describe() writes it ("0x0000002A (42)"), so that what
// `reg get` prints reads back.
std::optional<DWORD> dwordOfWords(const std::vector<std::string>& words) {
    if (words.empty() || words.size() > 2) return std::nullopt;
    auto value = parseDword(words[0]);
    // The second word must be exactly the decimal in parentheses: after "0x2A" only "(42)" is
    // accepted. An unreadable first word gives nullopt whatever follows.
    if (value && words.size() == 2 && words[1] != "(" + std::to_string(*value) + ")") return std::nullopt;
    return value;
}

// Why a script's text cannot be stored as given: the value would hold
// something else (cut at a NUL, or a malformed sequence replaced).
std::optional<std::string> textProblem(const std::string& text) {
    if (text.find('\0') != std::string::npos) return "a text cannot hold a NUL character";
    if (!platform::text::toUtf16Exact(text)) return "\"" + text + "\" is not valid UTF-8";
    return std::nullopt;
}

}  // namespace

RegValue RegValue::dword(DWORD value) {
    // The vector is sized to four bytes before the copy, and asDword accepts only that length.
    RegValue v{REG_DWORD, std::vector<BYTE>(4)};
    std::memcpy(v.data.data(), &value, 4);  // the device is little-endian, as is every host we run on
    return v;
}

RegValue RegValue::sz(std::string_view text) {
    RegValue v{REG_SZ, {}};
    appendText(v.data, text);
    return v;
}

RegValue RegValue::expandSz(std::string_view text) {
    RegValue v{REG_EXPAND_SZ, {}};
    appendText(v.data, text);
    return v;
}

// {"a", "b"} stores a, NUL, b, NUL, NUL as code units (10 bytes); an empty list stores only the
// closing NUL. An empty string inside the list would end it early, which is why parseRegValue
// refuses one.
RegValue RegValue::multiSz(const std::vector<std::string>& strings) {
    RegValue v{REG_MULTI_SZ, {}};
    for (const auto& s : strings) appendText(v.data, s);
    appendText(v.data, "");  // the empty string that ends the list
    return v;
}

// The bytes are kept as given; an empty vector is a valid binary value.
RegValue RegValue::binary(std::vector<BYTE> bytes) { return {REG_BINARY, std::move(bytes)}; }

std::optional<DWORD> RegValue::asDword() const {
    // A REG_DWORD of any other length is not a dword here, so describe() shows it as "type 4"
    // followed by its bytes.
    if (type != REG_DWORD || data.size() != 4) return std::nullopt;
    DWORD value;
    std::memcpy(&value, data.data(), 4);
    return value;
}

std::optional<std::string> RegValue::asText() const {
    // An odd byte count cannot be UTF-16, so the value is not text and describe() falls through to
    // its bytes.
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || data.size() % 2 != 0) return std::nullopt;
    std::u16string wide = wideOf(data);
    // The stored terminator (and any the writer added beyond it) is not text.
    if (auto end = wide.find(u'\0'); end != std::u16string::npos) wide.resize(end);
    return platform::text::toUtf8(wide);
}

std::optional<std::vector<std::string>> RegValue::asStrings() const {
    if (type != REG_MULTI_SZ || data.size() % 2 != 0) return std::nullopt;
    std::u16string wide = wideOf(data);
    std::vector<std::string> strings;
    size_t start = 0;
    // For a, NUL, b, NUL, NUL this yields "a" and "b" and stops at the empty string; anything
    // stored after that string is ignored.
    while (start < wide.size()) {
        size_t end = wide.find(u'\0', start);
        if (end == std::u16string::npos) end = wide.size();  // a last string without its terminator
        if (end == start) break;                             // the empty string ends the list
        strings.push_back(platform::text::toUtf8(std::u16string_view(wide).substr(start, end - start)));
        start = end + 1;
    }
    return strings;
}

std::string RegValue::describe() const {
    if (auto value = asDword()) {
        char buffer[40];
        // Forty bytes hold the longest form, with 8 hex digits and 10 decimal ones; 42 gives
        // "dword 0x0000002A (42)".
        std::snprintf(buffer, sizeof buffer, "dword 0x%08X (%u)", *value, *value);
        return buffer;
    }
    // asText has already limited the type to these two, so no other label is needed.
    if (auto text = asText()) return (type == REG_SZ ? "sz " : "expand_sz ") + inQuotes(*text);
    if (auto strings = asStrings()) {
        std::string out = "multi_sz";
        for (const auto& s : *strings) out += " " + inQuotes(s);
        return out;
    }
    std::string bytes = hexBytes(data);
    if (type == REG_BINARY) return bytes.empty() ? "binary" : "binary " + bytes;
    // Any other type prints its number followed by its bytes, or the number alone when it holds no
    // data.
    return "type " + std::to_string(type) + (bytes.empty() ? "" : " " + bytes);
}

bool RegValue::matches(const std::vector<std::string>& words) const {
    // The branch is chosen by the stored type and not by the words. A stored dword of the wrong
    // length never matches, because asDword gives nullopt.
    if (type == REG_DWORD) {
        auto value = asDword();
        auto expected = dwordOfWords(words);
        return value && expected && *value == *expected;
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        auto text = asText();
        // The text must be a single word that is equal byte for byte; case and blanks count.
        return text && words.size() == 1 && *text == words[0];
    }
    if (type == REG_MULTI_SZ) {
        auto strings = asStrings();
        // The lists are compared element by element, so the order and the count of strings must
        // both agree.
        return strings && *strings == words;
    }
    auto bytes = parseHexBytes(words);
    return bytes && *bytes == data;
}

std::optional<RegValue> parseRegValue(std::string_view typeName, const std::vector<std::string>& words,
                                      std::string* reason) {
    // reason may be null; fail then only returns nullopt.
    auto fail = [&](std::string why) -> std::optional<RegValue> {
        if (reason) *reason = std::move(why);
        return std::nullopt;
    };
    if (typeName == "dword") {
        // The count is checked first, so words[0] exists below and words[1] exists whenever
        // dwordOfWords fails on a readable first word.
        if (words.empty() || words.size() > 2) return fail("a dword takes one number");
        auto value = dwordOfWords(words);
        // This tells which word is wrong: when the first word parses, only the second can have
        // failed. "42 (41)" reports "(41)".
        if (!value && !parseDword(words[0]))
            return fail("\"" + words[0] + "\" is not a 32-bit number (decimal or 0x hex)");
        if (!value) return fail("\"" + words[1] + "\" is not the number's decimal in parentheses");
        return RegValue::dword(*value);
    }
    if (typeName == "sz" || typeName == "expand_sz") {
        if (words.size() != 1) return fail("a text value takes one text; quote a text with blanks");
        if (auto problem = textProblem(words[0])) return fail(*problem);
        return typeName == "sz" ? RegValue::sz(words[0]) : RegValue::expandSz(words[0]);
    }
    if (typeName == "multi_sz") {
        for (const auto& s : words) {
            // An empty word list is allowed and gives a value that holds only the closing NUL.
            if (s.empty()) return fail("a multi_sz cannot hold an empty string: it would end the list");
            if (auto problem = textProblem(s)) return fail(*problem);
        }
        return RegValue::multiSz(words);
    }
    if (typeName == "binary") {
        auto bytes = parseHexBytes(words);
        if (!bytes) return fail("binary data is hex bytes such as 01 ff or 01,ff");
        return RegValue::binary(std::move(*bytes));
    }
    return fail("unknown value type \"" + std::string(typeName) + "\" (dword, sz, expand_sz, multi_sz or binary)");
}

}  // namespace sim
