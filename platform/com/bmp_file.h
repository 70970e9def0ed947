// BMP files as every common tool reads them: BITMAPFILEHEADER, a 40-byte
// BITMAPINFOHEADER, then 24-bit rows bottom-up, each padded with zeros to a
// multiple of four bytes.
//
// The encoder writes each row straight from the pixels it is given to where
// the row belongs in the file, and the header last; this says where that is.
//
// Thread: any.
#pragma once

#include <windef.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::com {

struct BmpLayout {
    static constexpr size_t kHeaderSize = 14 + 40;

    UINT width = 0;
    UINT height = 0;

    size_t rowBytes() const { return size_t{width} * 3; }
    size_t paddedRowBytes() const { return (rowBytes() + 3) & ~size_t{3}; }
    uint64_t fileSize() const { return kHeaderSize + uint64_t{paddedRowBytes()} * height; }
    // Where row y (counted from the top) starts: the last row comes first.
    uint64_t rowOffset(UINT y) const { return kHeaderSize + uint64_t{paddedRowBytes()} * (height - 1 - y); }
};

// The file's header; dpi 0 leaves the resolution unset.
std::array<BYTE, BmpLayout::kHeaderSize> bmpHeader(const BmpLayout& layout, double xdpi, double ydpi);

}  // namespace platform::com
