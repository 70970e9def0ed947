// Reading numbers, bytes, dates and registry values as scripts write them.
#include <gtest/gtest.h>
#include <winreg.h>

#include "simulator/automation/parse.h"
#include "simulator/automation/reg_value.h"
#include "simulator/termsim/script_syntax.h"

namespace sim {
namespace {

// parseUnsigned takes plain decimal, or hex after 0x or 0X, and nothing else. It refuses a sign,
// surrounding spaces, trailing characters, a prefix with no digit after it, and anything that
// overflows 64 bits, as the 23-digit case does.
TEST(Parse, UnsignedNumbers) {
    struct Case {
        const char* text;
        std::optional<uint64_t> expected;
    };
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"0x2A", 42},
        {"0X2a", 42},
        {"4294967295", 4294967295u},
        {"0xFFFFFFFF", 0xFFFFFFFFu},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"12abc", std::nullopt},
        {"0x1G", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    // The quotes make the empty and space-padded inputs visible in a failure message.
    for (const auto& c : cases) EXPECT_EQ(parseUnsigned(c.text), c.expected) << '"' << c.text << '"';

    // parseDword narrows to 32 bits: 0xFFFFFFFF is the largest value accepted, and one more,
    // 4294967296 or 0x100000000, is refused.
    EXPECT_EQ(parseDword("0xFFFFFFFF"), 0xFFFFFFFFu);
    EXPECT_EQ(parseDword("4294967296"), std::nullopt);
    EXPECT_EQ(parseDword("0x100000000"), std::nullopt);
}

// Names are read without regard to case, Ctrl and CONTROL are read as CTL, several names are
// joined with +, and a number is also accepted. modifiersText writes named flags in bit order, so
// keyup+ctl, 0x1002, comes back as CTL+KEYUP. Any bit without a name makes it write the whole
// value in hex, so 0x21 stays 0x21 although its 0x01 bit is ALT.
TEST(Parse, HotkeyModifiers) {
    struct Case {
        const char* text;
        std::optional<UINT> expected;
        const char* written;  // how modifiersText writes the result
    };
    const Case cases[] = {
        {"none", 0u, "none"},
        {"NONE", 0u, "none"},
        {"ALT", 0x0001u, "ALT"},
        {"ctl", 0x0002u, "CTL"},
        {"Ctrl", 0x0002u, "CTL"},
        {"CONTROL", 0x0002u, "CTL"},
        {"SHIFT", 0x0004u, "SHIFT"},
        {"WIN", 0x0008u, "WIN"},
        {"KEYUP", 0x1000u, "KEYUP"},
        {"ALT+SHIFT", 0x0005u, "ALT+SHIFT"},
        {"keyup+ctl", 0x1002u, "CTL+KEYUP"},
        {"0x1001", 0x1001u, "ALT+KEYUP"},
        {"0x20", 0x20u, "0x20"},
        {"ALT+", std::nullopt, ""},
        // Flags without a name make the whole value a number, which reads back.
        {"0x21", 0x21u, "0x21"},
        {"0xFFFFFFFF", 0xFFFFFFFFu, "0xFFFFFFFF"},
        {"0x100000000", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"ALT SHIFT", std::nullopt, ""},
        {"META", std::nullopt, ""},
        {"+ALT", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseModifiers(c.text), c.expected) << '"' << c.text << '"';
        // Only values that parsed are written back, and each written text must parse to the same
        // value again.
        if (c.expected) {
            EXPECT_EQ(modifiersText(*c.expected), c.written) << c.text;
            EXPECT_EQ(parseModifiers(modifiersText(*c.expected)), c.expected) << c.text;
        }
    }
}

// parsePositive takes a plain decimal greater than zero. It refuses zero and negatives, and also
// exponents, nan, inf and suffixes.
TEST(Parse, PositiveRates) {
    EXPECT_EQ(parsePositive("100"), 100.0);
    EXPECT_EQ(parsePositive("0.5"), 0.5);
    for (const char* bad : {"0", "-2", "", "fast", "1e3", "nan", "inf", "2x"}) {
        EXPECT_EQ(parsePositive(bad), std::nullopt) << bad;
    }
}

// Bytes may come as separate words, joined by commas, or as one run of digit pairs. A lone digit
// is one byte, "1" being 0x01, inside commas too, but a run of three digits is refused. No words
// at all give no bytes, whereas an empty word or an empty item between commas is refused.
TEST(Parse, HexBytes) {
    using Bytes = std::vector<BYTE>;
    struct Case {
        std::vector<std::string> words;
        std::optional<Bytes> expected;
    };
    const Case cases[] = {
        {{}, Bytes{}},
        {{"01", "ff", "3A"}, Bytes{0x01, 0xff, 0x3a}},
        {{"01,ff,3a"}, Bytes{0x01, 0xff, 0x3a}},
        {{"01ff3a"}, Bytes{0x01, 0xff, 0x3a}},
        {{"1", "2"}, Bytes{0x01, 0x02}},
        {{"1,2,ab"}, Bytes{0x01, 0x02, 0xab}},
        {{"123"}, std::nullopt},  // an odd number of digits is no whole number of bytes
        {{"0g"}, std::nullopt},
        {{"01,,02"}, std::nullopt},
        {{"01,"}, std::nullopt},
        {{""}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseHexBytes(c.words), c.expected) << ::testing::PrintToString(c.words);
    }
}

// Dates must be written exactly as YYYY-MM-DD and times as HH:MM:SS, two digits each. Each field
// is checked against its range, February 29 against the Gregorian leap rules, and the year against
// a lower bound of 1601.
TEST(Parse, DatesAndTimes) {
    struct Case {
        const char* date;
        const char* time;
        bool valid;
    };
    const Case cases[] = {
        {"2024-02-29", "23:59:59", true},   // a leap day
        {"2000-02-29", "00:00:00", true},   // divisible by 400: a leap year
        {"1900-02-29", "00:00:00", false},  // divisible by 100 only: not one
        {"2023-02-29", "00:00:00", false}, {"2024-04-31", "00:00:00", false}, {"2024-12-31", "12:00:00", true},
        {"2024-13-01", "00:00:00", false}, {"2024-00-10", "00:00:00", false}, {"2024-01-00", "00:00:00", false},
        {"2024-01-01", "24:00:00", false}, {"2024-01-01", "23:60:00", false}, {"2024-01-01", "23:59:60", false},
        {"1600-12-31", "23:59:59", false},  // before the platform's epoch
        {"1601-01-01", "00:00:00", true},  {"2024-1-01", "00:00:00", false},  {"2024/01/01", "00:00:00", false},
        {"2024-01-01", "0:00:00", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseDateTime(c.date, c.time).has_value(), c.valid) << c.date << ' ' << c.time;
    }
    // The fields come back as the plain numbers written, month 2 for February.
    auto parsed = parseDateTime("2024-02-29", "13:45:07");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->year, 2024);
    EXPECT_EQ(parsed->month, 2);
    EXPECT_EQ(parsed->day, 29);
    EXPECT_EQ(parsed->hour, 13);
    EXPECT_EQ(parsed->minute, 45);
    EXPECT_EQ(parsed->second, 7);
}

// Each value's describe() text is split as a script line. Its data words must parse back to an
// equal value and must also match that value.
TEST(RegValueText, WhatRegGetShowsReadsBack) {
    // reg get prints describe(); reg set and expect reg take its words.
    const RegValue values[] = {RegValue::dword(42),       RegValue::dword(0xFFFFFFFF),     RegValue::sz("Tern 70"),
                               RegValue::expandSz("%x%"), RegValue::multiSz({"a", "b c"}), RegValue::binary({1, 0xff})};
    for (const auto& value : values) {
        const auto line = script::parseLine(value.describe());
        ASSERT_FALSE(line.error) << value.describe();
        std::vector<std::string> words;
        // Word 0 is the type name, so the data words start at 1.
        for (size_t i = 1; i < line.words.size(); ++i) words.push_back(line.words[i].text);
        std::string reason;
        EXPECT_EQ(parseRegValue(line.words[0].text, words, &reason), value) << value.describe() << ": " << reason;
        EXPECT_TRUE(value.matches(words)) << value.describe();
    }
    // The decimal must be the number's own.
    EXPECT_FALSE(parseRegValue("dword", {"0x2A", "(41)"}, nullptr));
    EXPECT_FALSE(RegValue::dword(42).matches({"0x2A", "(41)"}));
}

TEST(RegValueText, ParsesEachType) {
    std::string reason;
    auto dword = parseRegValue("dword", {"0x2A"}, &reason);
    ASSERT_TRUE(dword) << reason;
    EXPECT_EQ(*dword, RegValue::dword(42));
    // A dword is stored as four bytes, lowest first: 42 becomes 2A 00 00 00.
    EXPECT_EQ(dword->data, (std::vector<BYTE>{0x2A, 0, 0, 0}));

    auto text = parseRegValue("sz", {"Tern 70"}, &reason);
    ASSERT_TRUE(text) << reason;
    EXPECT_EQ(text->type, DWORD(REG_SZ));
    // UTF-16LE with its terminator.
    EXPECT_EQ(text->data.size(), 16u);
    EXPECT_EQ(text->data[14], 0);
    EXPECT_EQ(text->data[15], 0);

    auto strings = parseRegValue("multi_sz", {"a", "b"}, &reason);
    ASSERT_TRUE(strings) << reason;
    // Each string is UTF-16LE with its own two-byte terminator, and the list ends with one more: a
    // and b make 4 + 4 + 2 = 10 bytes. An empty list is that final terminator alone.
    EXPECT_EQ(strings->data, (std::vector<BYTE>{'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}));
    auto empty = parseRegValue("multi_sz", {}, &reason);
    ASSERT_TRUE(empty) << reason;
    EXPECT_EQ(empty->data, (std::vector<BYTE>{0, 0}));

    // Binary words are read like parseHexBytes words: comma-joined and run-together pairs both
    // work.
    auto bytes = parseRegValue("binary", {"de,ad", "beef"}, &reason);
    ASSERT_TRUE(bytes) << reason;
    EXPECT_EQ(bytes->data, (std::vector<BYTE>{0xde, 0xad, 0xbe, 0xef}));
}

// Whenever a value is refused, reason must be filled in. Type names are taken only in lower case,
// so DWORD is refused, and qword is not a known type.
TEST(RegValueText, RefusesBadData) {
    struct Case {
        const char* type;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"dword", {}},
        {"dword", {"1", "2"}},
        {"dword", {"0x100000000"}},
        {"dword", {"-1"}},
        {"sz", {}},
        {"sz", {"two", "words"}},
        {"multi_sz", {"a", ""}},  // an empty string would end the list early
        {"binary", {"xyz"}},
        {"qword", {"1"}},
        {"DWORD", {"1"}},
        // Text that would be stored as something else: cut at a NUL, or a
        // malformed UTF-8 sequence replaced.
        {"sz", {std::string("a\0b", 3)}},
        {"expand_sz", {"\xE2\x28\xA1"}},
        {"multi_sz", {"ok", "\xFF"}},
        {"multi_sz", {std::string("a\0", 2)}},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_FALSE(parseRegValue(c.type, c.words, &reason)) << c.type << ' ' << ::testing::PrintToString(c.words);
        EXPECT_FALSE(reason.empty()) << c.type;
    }
}

// describe writes a dword as eight hex digits with its decimal in parentheses, strings in quotes,
// and binary as lowercase byte pairs; an empty list or empty binary is the type name alone.
// matches compares dwords by number, so 42 and 0x2a both match. It compares strings exactly, case
// and word count included, so Tern and 70 as two words do not match one string.
TEST(RegValueText, DescribesAndMatchesByType) {
    struct Case {
        RegValue value;
        std::string described;
        std::vector<std::string> matching;
        std::vector<std::string> notMatching;
    };
    const Case cases[] = {
        {RegValue::dword(42), "dword 0x0000002A (42)", {"42"}, {"43"}},
        {RegValue::dword(42), "dword 0x0000002A (42)", {"0x2a"}, {"forty-two"}},
        {RegValue::dword(0xFFFFFFFF), "dword 0xFFFFFFFF (4294967295)", {"0xFFFFFFFF"}, {"-1"}},
        {RegValue::sz("Tern 70"), "sz \"Tern 70\"", {"Tern 70"}, {"tern 70"}},
        {RegValue::sz("Tern 70"), "sz \"Tern 70\"", {"Tern 70"}, {"Tern", "70"}},
        {RegValue::expandSz("%x%"), "expand_sz \"%x%\"", {"%x%"}, {"x"}},
        {RegValue::multiSz({"a", "b c"}), "multi_sz \"a\" \"b c\"", {"a", "b c"}, {"a"}},
        {RegValue::multiSz({}), "multi_sz", {}, {""}},
        {RegValue::binary({1, 0xff}), "binary 01 ff", {"01ff"}, {"01"}},
        {RegValue::binary({}), "binary", {}, {"00"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.describe(), c.described);
        EXPECT_TRUE(c.value.matches(c.matching)) << c.described;
        EXPECT_FALSE(c.value.matches(c.notMatching)) << c.described;
    }
}

TEST(RegValueText, ReadsWhatOtherWritersStored) {
    // A string stored without its terminator, and a dword of the wrong size.
    RegValue unterminated{REG_SZ, {'h', 0, 'i', 0}};
    // asText stops at the end of the data when no terminator is found.
    EXPECT_EQ(unterminated.asText(), "hi");
    RegValue shortDword{REG_DWORD, {1, 0}};
    // A REG_DWORD of two bytes gives no number. describe falls back to the type's number followed
    // by the raw bytes, and matches refuses even 1.
    EXPECT_EQ(shortDword.asDword(), std::nullopt);
    EXPECT_EQ(shortDword.describe(), "type 4 01 00");
    EXPECT_FALSE(shortDword.matches({"1"}));
    // A multi-string whose last string lacks its terminator.
    RegValue multi{REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0}};
    // The last string is read up to the end of the data.
    EXPECT_EQ(multi.asStrings(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace sim
