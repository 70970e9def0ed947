// UTF-8 <-> UTF-16 conversion, read both ways: the input as UTF-8, and as
// UTF-16LE units. Exact conversions round-trip; replacing ones always give
// well-formed text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text/utf.h"

using namespace platform::text;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view narrow(reinterpret_cast<const char*>(data), size);
    const std::u16string wide = toUtf16(narrow);
    // Replaced or not, the result is well formed, so it converts exactly.
    const auto back = toUtf8Exact(wide);
    if (!back) std::abort();
    if (toUtf16Exact(*back) != wide) std::abort();
    if (auto exact = toUtf16Exact(narrow)) {
        if (*exact != wide || toUtf8(*exact) != narrow) std::abort();
    }
    // Decoding step by step always moves on.
    for (size_t pos = 0; pos < narrow.size();) {
        const size_t before = pos;
        decodeUtf8(narrow, pos);
        if (pos <= before || pos > narrow.size()) std::abort();
    }

    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const std::string utf8 = toUtf8(units);
    if (!toUtf16Exact(utf8)) std::abort();
    if (auto exact = toUtf8Exact(units)) {
        if (toUtf16(*exact) != units) std::abort();
    }
    return 0;
}
