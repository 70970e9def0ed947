// CString: a UTF-16 string over std::u16string, formatted by the platform's
// printf-style formatter.
#include <afxwin.h>

#include <algorithm>

namespace {

// Treats null as empty, so any pointer can be measured.
size_t textLength(LPCTSTR psz) { return psz ? wcslen(psz) : 0; }

// Index arithmetic clamped to the string, as the framework's parts allow any counts.
size_t clampIndex(int index, size_t length) { return index < 0 ? 0 : std::min(static_cast<size_t>(index), length); }

}  // namespace

// Null becomes the empty string rather than reaching the std::u16string constructor.
CString::CString(LPCTSTR psz) : m_str(psz ? psz : u"") {}

// Copies exactly nLength units, embedded zeros included. A null pointer or a count of zero or less
// leaves the string empty.
CString::CString(LPCTSTR pch, int nLength) {
    if (pch && nLength > 0) m_str.assign(pch, static_cast<size_t>(nLength));
}

// A count of zero or less gives the empty string: CString(u'x', 3) is xxx, and CString(u'x', -1)
// is empty.
CString::CString(TCHAR ch, int nRepeat) {
    if (nRepeat > 0) m_str.assign(static_cast<size_t>(nRepeat), ch);
}

CString& CString::operator=(LPCTSTR psz) {
    m_str = psz ? psz : u"";
    return *this;
}

CString& CString::operator=(TCHAR ch) {
    m_str.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& other) {
    m_str += other.m_str;
    return *this;
}

CString& CString::operator+=(LPCTSTR psz) {
    if (psz) m_str += psz;
    return *this;
}

CString& CString::operator+=(TCHAR ch) {
    m_str += ch;
    return *this;
}

// Out-of-range indexes return 0. SetAt ignores them in the same way.
TCHAR CString::GetAt(int nIndex) const {
    return nIndex >= 0 && nIndex < GetLength() ? m_str[static_cast<size_t>(nIndex)] : 0;
}

void CString::SetAt(int nIndex, TCHAR ch) {
    if (nIndex >= 0 && nIndex < GetLength()) m_str[static_cast<size_t>(nIndex)] = ch;
}

// Null compares as the empty string.
int CString::Compare(LPCTSTR psz) const { return wcscmp(m_str.c_str(), psz ? psz : u""); }

int CString::CompareNoCase(LPCTSTR psz) const { return _wcsicmp(m_str.c_str(), psz ? psz : u""); }

// nStart equal to the length is allowed and finds nothing. For example, in abcab, Find('a', 1)
// returns 3.
int CString::Find(TCHAR ch, int nStart) const {
    if (nStart < 0 || nStart > GetLength()) return -1;
    size_t found = m_str.find(ch, static_cast<size_t>(nStart));
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

int CString::Find(LPCTSTR pszSub, int nStart) const {
    if (!pszSub || nStart < 0 || nStart > GetLength()) return -1;
    size_t found = m_str.find(pszSub, static_cast<size_t>(nStart));
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

int CString::ReverseFind(TCHAR ch) const {
    size_t found = m_str.rfind(ch);
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

// Clamped as Mid is: Left(10) of abc is abc, and Left(-1) is empty.
CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

// First is clamped to 0..length, then the count to what remains after it. For abcde, Mid(3, 10)
// gives first 3 and count min(10, 2) = 2, so de. Mid(-2, 2) gives ab.
CString CString::Mid(int nFirst, int nCount) const {
    size_t first = clampIndex(nFirst, m_str.size());
    size_t count = clampIndex(nCount, m_str.size() - first);
    CString part;
    part.m_str = m_str.substr(first, count);
    return part;
}

// Clamping the count to the length keeps the start index from underflowing, so Right(5) of abc is
// abc.
CString CString::Right(int nCount) const {
    size_t count = clampIndex(nCount, m_str.size());
    CString part;
    part.m_str = m_str.substr(m_str.size() - count);
    return part;
}

// A missing or empty resource string returns FALSE and leaves this string unchanged.
BOOL CString::LoadString(UINT nID) {
    LPCWSTR text = nullptr;
    // With no buffer the platform hands out the resource's own text and its length.
    int length = ::LoadStringW(AfxGetResourceHandle(), nID, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text) return FALSE;
    m_str.assign(text, static_cast<size_t>(length));
    return TRUE;
}

void CString::Format(LPCTSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

// If the format cannot be loaded, nothing happens and the string keeps its old text.
void CString::Format(UINT nFormatID, ...) {
    CString format;
    if (!format.LoadString(nFormatID)) return;
    va_list args;
    va_start(args, nFormatID);
    FormatV(format, args);
    va_end(args);
}

// Formats twice: the first call, with no buffer, measures the length, then a buffer of length + 1
// takes the text and its terminator. args is copied for the measuring call because a va_list that
// has been read cannot be read again. A formatting error leaves the string unchanged.
void CString::FormatV(LPCTSTR pszFormat, va_list args) {
    if (!pszFormat) return;
    va_list measure;
    va_copy(measure, args);
    int length = _vsnwprintf(nullptr, 0, pszFormat, measure);
    va_end(measure);
    if (length < 0) return;
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    _vsnwprintf(text.data(), text.size(), pszFormat, args);
    // Drops the terminator's slot so the length matches the text.
    text.resize(static_cast<size_t>(length));
    m_str = std::move(text);
}

// Grows the string when asked for more but never shrinks it.
LPTSTR CString::GetBuffer(int nMinBufLength) {
    if (nMinBufLength > GetLength()) m_str.resize(static_cast<size_t>(nMinBufLength));
    return m_str.data();
}

LPTSTR CString::GetBufferSetLength(int nNewLength) {
    m_str.resize(static_cast<size_t>(std::max(nNewLength, 0)));
    return m_str.data();
}

// A negative length cuts at the first zero unit, trimming the slack GetBuffer added:
// GetBuffer(10), then writing hi and a zero, then ReleaseBuffer() gives length 2. Otherwise the
// length is clamped to the current size, so it can shrink but never grow.
void CString::ReleaseBuffer(int nNewLength) {
    size_t length = nNewLength < 0 ? textLength(m_str.c_str()) : clampIndex(nNewLength, m_str.size());
    m_str.resize(length);
}

namespace {

// Every form of concatenation: a copy of the left side with the right one appended.
template <class Left, class Right>
CString joined(const Left& a, const Right& b) {
    // Starts from a CString made of the left side and appends the right side with the matching +=
    // overload.
    CString result(a);
    result += b;
    return result;
}

}  // namespace

CString operator+(const CString& a, const CString& b) { return joined(a, b); }

CString operator+(const CString& a, LPCTSTR b) { return joined(a, b); }

CString operator+(LPCTSTR a, const CString& b) { return joined(a, b); }

CString operator+(const CString& a, TCHAR b) { return joined(a, b); }

CString operator+(TCHAR a, const CString& b) { return joined(a, b); }
