// CString on the host: formatting, comparison, concatenation, parts and the
// buffer access that platform calls use.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Copies the text up to its terminator, so the comparisons see only the content.
std::u16string text(const CString& s) { return std::u16string(static_cast<LPCTSTR>(s)); }

TEST(CStringTest, FormatSizesTheStringToTheWholeOutput) {
    CString s(_T("old"));
    // %c takes a char16_t. 2.25 at one decimal is expected as 2.2, zero-padded to width five as
    // 002.2.
    s.Format(_T("%d|%s|%c|%05.1f"), -7, _T("abc"), u'Z', 2.25);
    EXPECT_EQ(text(s), u"-7|abc|Z|002.2");

    // Two brackets around 1000 characters make 1002, so Format must grow the string to hold the
    // whole output.
    std::u16string longText(1000, u'x');
    s.Format(_T("[%s]"), longText.c_str());
    EXPECT_EQ(s.GetLength(), 1002);
    EXPECT_EQ(text(s), u"[" + longText + u"]");

    s.Format(_T(""));
    EXPECT_TRUE(s.IsEmpty());
    // An empty string still gives a non-null pointer.
    EXPECT_NE(static_cast<LPCTSTR>(s), nullptr) << "an empty string is still text";
}

TEST(CStringTest, ComparisonsAgreeWithCompare) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
        int signNoCase;
    } cases[] = {
        {u"abc", u"abc", 0, 0},  {u"abc", u"abd", -1, -1}, {u"b", u"abc", 1, 1},
        {u"ABC", u"abc", -1, 0}, {u"", u"a", -1, -1},      {u"무선", u"무선랜", -1, -1},
    };
    // Compare promises only a sign, so results are reduced to -1, 0 or 1 before checking.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto& c : cases) {
        // Traces the case's index in the table.
        SCOPED_TRACE(&c - cases);
        CString a(c.a), b(c.b);
        EXPECT_EQ(sign(a.Compare(c.b)), c.sign);
        EXPECT_EQ(sign(a.CompareNoCase(c.b)), c.signNoCase);
        EXPECT_EQ(a == b, c.sign == 0);
        EXPECT_EQ(a == c.b, c.sign == 0);
        EXPECT_EQ(c.a == b, c.sign == 0);
        EXPECT_EQ(a != b, c.sign != 0);
        // "ABC" sorts before "abc" because the comparison goes by code unit; a proper prefix such
        // as "무선" sorts before the longer string.
        EXPECT_EQ(a < b, c.sign < 0);
        EXPECT_EQ(c.a < b, c.sign < 0);
        EXPECT_EQ(a > c.b, c.sign > 0);
        EXPECT_EQ(a <= b, c.sign <= 0);
        EXPECT_EQ(a >= c.b, c.sign >= 0);
    }
    // A string built from a null pointer compares equal to empty text.
    EXPECT_TRUE(CString(nullptr) == _T(""));
}

TEST(CStringTest, ConcatenationTakesStringsTextsAndCharacters) {
    CString a(_T("무선"));
    // Evaluated left to right, each + takes a CString on the left and text, a character or a
    // CString on the right.
    CString joined = a + _T("랜") + u'!' + CString(_T("?"));
    EXPECT_EQ(text(joined), u"무선랜!?");
    EXPECT_EQ(text(_T("<") + a), u"<무선");
    // A character can also stand on the left.
    EXPECT_EQ(text(u'#' + a), u"#무선");
    a += _T("랜");
    a += u'.';
    // Appending an empty CString leaves the string as it was.
    a += CString();
    EXPECT_EQ(text(a), u"무선랜.");
    EXPECT_EQ(text(a), u"무선랜.") << "operands are left as they were";
}

TEST(CStringTest, PartsClampToTheString) {
    const CString s(_T("AirSwitch.exe"));
    struct Case {
        CString part;
        const char16_t* expected;
    } cases[] = {
        {s.Left(3), u"Air"},       {s.Left(99), u"AirSwitch.exe"}, {s.Left(-1), u""},
        {s.Mid(3), u"Switch.exe"}, {s.Mid(3, 6), u"Switch"},       {s.Mid(20), u""},
        {s.Mid(-2, 3), u"Air"},    {s.Right(3), u"exe"},           {s.Right(99), u"AirSwitch.exe"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(c.part), c.expected);
    // A0 i1 r2 S3 w4 i5 t6 c7 h8 .9: the dot is at 9. The search for 'i' from index 2 skips index
    // 1 and finds 5, which is also the last 'i'.
    EXPECT_EQ(s.Find(u'.'), 9);
    EXPECT_EQ(s.Find(_T("Switch")), 3);
    EXPECT_EQ(s.Find(u'i', 2), 5);
    EXPECT_EQ(s.Find(u'q'), -1);
    EXPECT_EQ(s.ReverseFind(u'i'), 5);
    EXPECT_EQ(s.GetAt(0), u'A');
    // An index past the end is expected to read as 0.
    EXPECT_EQ(s[99], 0);
}

TEST(CStringTest, BufferTakesWhatACallWroteUpToItsTerminator) {
    CString s(_T("abc"));
    // Room for 10 characters plus the terminator, which is what the copy writes. ReleaseBuffer
    // without a length takes the text up to the first terminator.
    LPTSTR buffer = s.GetBuffer(10);
    wcscpy(buffer, u"0123456789");
    s.ReleaseBuffer();
    EXPECT_EQ(text(s), u"0123456789");
    buffer = s.GetBuffer(0);
    // A terminator written into the exposed text shortens the string to four characters.
    buffer[4] = 0;
    s.ReleaseBuffer();
    EXPECT_EQ(text(s), u"0123");
    s.GetBuffer(8);
    // An explicit length takes exactly that many characters, whatever the buffer holds.
    s.ReleaseBuffer(2);
    EXPECT_EQ(text(s), u"01");
}

}  // namespace
