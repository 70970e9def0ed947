// The C library's string functions on WCHAR text.
#include <gtest/gtest.h>
#include <tchar.h>

#include <string>

#include "guarded_buffer.h"

using text_test::GuardedBuffer;

namespace {
// Reduces a comparison result to -1, 0 or 1, because the comparison functions promise only the
// sign of their result. A result of 32, for example, becomes 1, which lets the tables below hold
// exact expected values.
int sign(int value) { return (value > 0) - (value < 0); }
}  // namespace

TEST(WideString, Length) {
    // Four units and no terminator, so only a bounded function may read this array, and wcsnlen
    // must stop at its limit of 4.
    const WCHAR noTerminator[4] = {u'a', u'b', u'c', u'd'};
    EXPECT_EQ(wcslen(u""), 0u);
    EXPECT_EQ(wcslen(u"abc"), 3u);
    EXPECT_EQ(wcslen(u"가나다"), 3u);
    EXPECT_EQ(wcslen(u"\U0001F600"), 2u);  // code units, not characters
    // wcsnlen returns the smaller of the string's length and the limit: length 3 against a limit
    // of 2 gives 2, and against a limit of 10 gives 3.
    EXPECT_EQ(wcsnlen(u"abc", 2), 2u);
    EXPECT_EQ(wcsnlen(u"abc", 10), 3u);
    EXPECT_EQ(wcsnlen(noTerminator, 4), 4u);  // reads no further than the limit
}

TEST(WideString, CopyAndConcatenateTerminateAndStop) {
    // Six units hold exactly the five letters and the terminator, leaving no slack for an overlong
    // write.
    GuardedBuffer copy(6);
    EXPECT_EQ(wcscpy(copy.data(), u"hello"), copy.data());
    EXPECT_BUFFER(copy, u"hello", true);

    GuardedBuffer joined(8);
    wcscpy(joined.data(), u"ab");
    EXPECT_EQ(wcscat(joined.data(), u"cde"), joined.data());
    EXPECT_BUFFER(joined, u"abcde", true);

    // wcsncat appends at most count units of tail and then a terminator. "cdef" with count 2 gives
    // "abcd". With count 5, "cd" stops at its own terminator. Count 0 leaves "ab" unchanged.
    const struct {
        const WCHAR* tail;
        size_t count;
        const WCHAR* expected;
    } appends[] = {{u"cdef", 2, u"abcd"}, {u"cd", 5, u"abcd"}, {u"cd", 0, u"ab"}};
    for (const auto& c : appends) {
        SCOPED_TRACE(::testing::Message() << "wcsncat count " << c.count);
        // Each buffer is sized to the expected result plus its terminator, for example 5 units for
        // "abcd", so there is no room for anything beyond the expected text.
        GuardedBuffer buffer(wcslen(c.expected) + 1);
        wcscpy(buffer.data(), u"ab");
        EXPECT_EQ(wcsncat(buffer.data(), c.tail, c.count), buffer.data());
        EXPECT_BUFFER(buffer, c.expected, true);
    }
}

TEST(WideString, BoundedCopyPadsWithZerosAndMayLeaveNoTerminator) {
    const struct {
        const WCHAR* source;
        size_t count;
        // The first case needs the explicit length 5, because a view built from that literal alone
        // would stop at its first zero.
        std::u16string_view expected;  // all count units
    } cases[] = {
        {u"ab", 5, std::u16string_view(u"ab\0\0\0", 5)},
        {u"abc", 3, u"abc"},  // exactly count: no terminator
        {u"abcdef", 3, u"abc"},
        {u"abc", 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "wcsncpy count " << c.count);
        // The buffer is exactly count units long. wcsncpy pads a short source with zeros up to
        // count, writes no terminator when the source fills all count units, and writes nothing at
        // all for count 0.
        GuardedBuffer buffer(c.count);
        EXPECT_EQ(wcsncpy(buffer.data(), c.source, c.count), buffer.data());
        EXPECT_BUFFER(buffer, c.expected, false);
    }
}

TEST(WideString, Compare) {
    // exact is the expected sign from wcscmp, and folded is the expected sign from the
    // case-insensitive _wcsicmp.
    const struct {
        const WCHAR* a;
        const WCHAR* b;
        int exact;
        int folded;
    } cases[] = {
        {u"abc", u"abc", 0, 0},        {u"abc", u"abd", -1, -1},
        {u"ab", u"abc", -1, -1},       {u"abc", u"ab", 1, 1},
        {u"ABC", u"abc", -1, 0},       {u"\uFFFF", u"a", 1, 1},  // units compare unsigned
        {u"_", u"A", 1, -1},                                     // without case both sides are lowered
        {u"ÀÉÎÕÜ", u"àéîõü", -1, 0},   {u"ŁÓDŹ", u"łódź", -1, 0},
        {u"ПРИВЕТ", u"привет", -1, 0}, {u"ΣΟΦΊΑ", u"σοφία", -1, 0},
        {u"ＡＢ", u"ａｂ", -1, 0},     {u"STRASSE", u"straße", -1, -1},  // no one-unit case pair
        {u"가", u"나", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(std::u16string(c.a)) << " vs "
                                          << ::testing::PrintToString(std::u16string(c.b)));
        // Each pair is also compared the other way round, where the expected sign must flip: -1
        // for (a, b) means 1 for (b, a), and 0 stays 0.
        EXPECT_EQ(sign(wcscmp(c.a, c.b)), c.exact);
        EXPECT_EQ(sign(wcscmp(c.b, c.a)), -c.exact);
        EXPECT_EQ(sign(_wcsicmp(c.a, c.b)), c.folded);
        EXPECT_EQ(sign(_wcsicmp(c.b, c.a)), -c.folded);
    }
}

TEST(WideString, CompareAtMostCount) {
    const WCHAR shortBuffer[2] = {u'a', u'b'};  // unterminated: count must stop the scan
    EXPECT_EQ(wcsncmp(shortBuffer, u"abX", 2), 0);
    EXPECT_EQ(_wcsnicmp(shortBuffer, u"ABX", 2), 0);
    EXPECT_LT(wcsncmp(u"abc", u"abd", 3), 0);
    EXPECT_EQ(wcsncmp(u"abc", u"xyz", 0), 0);
    // Only the first 5 units, "Hello" against "hello", are compared without case, so they match.
    // At 6 units, 'W' meets 'T' and the results differ.
    EXPECT_EQ(_wcsnicmp(u"HelloWorld", u"helloTHERE", 5), 0);
    EXPECT_NE(_wcsnicmp(u"HelloWorld", u"helloTHERE", 6), 0);
    EXPECT_LT(wcsncmp(u"ab", u"abc", 5), 0);  // a terminator ends the comparison
}

TEST(WideString, Search) {
    const WCHAR* text = u"a/b/c";
    EXPECT_EQ(wcschr(text, u'/'), text + 1);
    EXPECT_EQ(wcsrchr(text, u'/'), text + 3);
    EXPECT_EQ(wcschr(text, u'x'), nullptr);
    EXPECT_EQ(wcsrchr(text, u'x'), nullptr);
    EXPECT_EQ(wcschr(text, 0), text + 5);  // the terminator is part of the string
    EXPECT_EQ(wcsrchr(text, 0), text + 5);

    const WCHAR* haystack = u"one two two";
    EXPECT_EQ(wcsstr(haystack, u"two"), haystack + 4);
    // An empty needle matches at the haystack's start, and this holds for an empty haystack as
    // well (see 122).
    EXPECT_EQ(wcsstr(haystack, u""), haystack);
    EXPECT_EQ(wcsstr(haystack, u"three"), nullptr);
    // A needle longer than the haystack never matches, even when the haystack is a prefix of it.
    EXPECT_EQ(wcsstr(u"tw", u"two"), nullptr);
    const WCHAR* empty = u"";
    EXPECT_EQ(wcsstr(empty, u""), empty);

    WCHAR mutableText[] = u"key=value";
    // wcschr returns a pointer into the array itself, so the terminator written through it cuts
    // the text down to its key. That is why the text is a mutable array copied from the literal
    // rather than a pointer to the literal.
    WCHAR* equals = wcschr(mutableText, u'=');
    ASSERT_NE(equals, nullptr);
    *equals = 0;
    EXPECT_EQ(std::u16string(mutableText), u"key");
}

TEST(WideString, NullStringsAreEmptyAndNullDestinationsReceiveNothing) {
    const WCHAR* const none = nullptr;
    WCHAR* const noBuffer = nullptr;
    // A null string counts as empty for length. In comparisons it ranks below an empty string, as
    // 139 and 140 check. Copies and appends to a null destination return null, and searching in a
    // null string returns null.
    EXPECT_EQ(wcslen(none), 0u);
    EXPECT_EQ(wcscpy(noBuffer, u"x"), nullptr);
    EXPECT_EQ(wcsncpy(noBuffer, u"x", 4), nullptr);
    EXPECT_EQ(wcscat(noBuffer, u"x"), nullptr);
    EXPECT_EQ(wcscmp(none, none), 0);
    EXPECT_LT(wcscmp(none, u""), 0);
    EXPECT_GT(_wcsicmp(u"", none), 0);
    EXPECT_EQ(wcschr(none, u'a'), nullptr);
    EXPECT_EQ(wcsstr(none, u"a"), nullptr);

    GuardedBuffer buffer(4);
    // A null source copies as an empty string, so only the terminator is written.
    EXPECT_EQ(wcscpy(buffer.data(), none), buffer.data());
    EXPECT_BUFFER(buffer, u"", true);
}
