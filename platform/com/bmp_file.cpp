#include "bmp_file.h"

#include <cmath>

namespace platform::com {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;

void put16(BYTE* at, unsigned value) {
    at[0] = static_cast<BYTE>(value);
    at[1] = static_cast<BYTE>(value >> 8);
}
void put32(BYTE* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

uint32_t pixelsPerMetre(double dpi) { return dpi > 0 ? static_cast<uint32_t>(std::lround(dpi / 0.0254)) : 0; }

}  // namespace

std::array<BYTE, BmpLayout::kHeaderSize> bmpHeader(const BmpLayout& layout, double xdpi, double ydpi) {
    std::array<BYTE, BmpLayout::kHeaderSize> bytes{};  // zeros: the reserved fields
    BYTE* header = bytes.data();
    header[0] = 'B', header[1] = 'M';
    put32(header + 2, static_cast<uint32_t>(layout.fileSize()));
    put32(header + 10, static_cast<uint32_t>(BmpLayout::kHeaderSize));

    BYTE* info = header + kFileHeaderSize;
    put32(info + 0, kInfoHeaderSize);
    put32(info + 4, layout.width);
    put32(info + 8, layout.height);  // positive: bottom-up
    put16(info + 12, 1);             // planes
    put16(info + 14, 24);            // bits per pixel
    put32(info + 16, 0);             // BI_RGB
    put32(info + 20, static_cast<uint32_t>(layout.fileSize() - BmpLayout::kHeaderSize));
    put32(info + 24, pixelsPerMetre(xdpi));
    put32(info + 28, pixelsPerMetre(ydpi));
    return bytes;
}

}  // namespace platform::com
