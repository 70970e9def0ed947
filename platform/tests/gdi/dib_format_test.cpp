// Reading DIB headers: the masks of a BI_BITFIELDS header come only from bytes
// the caller handed over.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/dib_format.h"

namespace {

using platform::gdi::DibHeight;
using platform::gdi::parseDibHeader;

// A BITMAPINFOHEADER-sized header of the given declared size for a 4 x 4,
// 16-bit BI_BITFIELDS image, followed by 565 masks at bytes 40 to 51.
std::vector<uint8_t> bitfieldsHeader(uint32_t headerSize) {
    std::vector<uint8_t> bytes(64, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); };
    put32(0, headerSize);
    put32(4, 4);
    put32(8, 4);
    bytes[12] = 1;   // planes
    bytes[14] = 16;  // bits per pixel
    put32(16, BI_BITFIELDS);
    put32(40, 0xF800);
    put32(44, 0x07E0);
    put32(48, 0x001F);
    return bytes;
}

TEST(DibHeader, BitfieldsMasksMustLieInsideTheHeaderOrFollowIt) {
    // Declared sizes between the 40-byte header and the 52-byte one that holds
    // the masks: the caller's bytes end at the declared size, so the masks are
    // not there to read, even though memory after them holds some.
    for (uint32_t size = 41; size < 52; ++size) {
        SCOPED_TRACE(size);
        auto bytes = bitfieldsHeader(size);
        DWORD error = 0;
        EXPECT_FALSE(parseDibHeader(std::span(bytes.data(), size), DibHeight::image, &error).has_value());
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_DATA));
    }
    // The 40-byte header with masks after it, and the 52-byte one holding them.
    for (uint32_t size : {40u, 52u}) {
        SCOPED_TRACE(size);
        auto bytes = bitfieldsHeader(size);
        DWORD error = 0;
        auto header = parseDibHeader(std::span(bytes.data(), 52), DibHeight::image, &error);
        ASSERT_TRUE(header.has_value()) << error;
        EXPECT_TRUE(header->format.isRgb565());
        EXPECT_EQ(header->size, 52u);
    }
}

}  // namespace
