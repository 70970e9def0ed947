// The printf-style formatter behind wsprintfW, swprintf and NKDbgPrintfW,
// with the format string from the input (UTF-16LE units). Every argument is a
// pointer to a short string, valid for any conversion that reads one; the
// numbers are then pointer values. At most 8 conversions, so that the
// arguments passed are never used up.
#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/text/format.h"

namespace {

const WCHAR kText[] = u"text";

std::u16string formatted(size_t maxLength, const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string out = platform::text::formatToString(format, args, maxLength);
    va_end(args);
    return out;
}

size_t formattedInto(WCHAR* out, size_t capacity, const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    size_t length = platform::text::formatInto(out, capacity, format, args);
    va_end(args);
    return length;
}

#define FUZZ_ARGS                                                                                                   \
    kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, \
        kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, kText, kText,    \
        kText, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string format(size / 2, u'\0');
    for (size_t i = 0; i < format.size(); ++i) format[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    // The format ends at its first NUL, as a C string does.
    format.resize(std::min(format.size(), format.find(u'\0')));
    if (std::count(format.begin(), format.end(), u'%') + std::count(format.begin(), format.end(), u'*') > 8) return 0;
    const WCHAR* f = reinterpret_cast<const WCHAR*>(format.c_str());

    const std::u16string whole = formatted(4096, f, FUZZ_ARGS);
    if (whole.size() > 4096) std::abort();
    WCHAR buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    const size_t length = formattedInto(buffer, 32, f, FUZZ_ARGS);
    // Nothing past the capacity is written, and what fits matches.
    for (size_t i = 32; i < 64; ++i)
        if (buffer[i] != u'#') std::abort();
    if (length <= 4096 && length != whole.size()) std::abort();
    for (size_t i = 0; i < std::min<size_t>(length, 32); ++i)
        if (buffer[i] != whole[i]) std::abort();
    return 0;
}
