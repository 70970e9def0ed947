#include "bmp_file.h"

#include <cmath>
#include <cstring>

namespace platform::com {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

void put16(BYTE* at, unsigned value) {
    at[0] = static_cast<BYTE>(value);
    at[1] = static_cast<BYTE>(value >> 8);
}
void put32(BYTE* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

uint32_t pixelsPerMetre(double dpi) { return dpi > 0 ? static_cast<uint32_t>(std::lround(dpi / 0.0254)) : 0; }

}  // namespace

std::vector<BYTE> encodeBmp(const RgbImage& image, double xdpi, double ydpi) {
    const size_t rowBytes = size_t{image.width} * 3;
    const size_t paddedRow = (rowBytes + 3) & ~size_t{3};
    const size_t pixelBytes = paddedRow * image.height;
    const size_t offset = kFileHeaderSize + kInfoHeaderSize;
    std::vector<BYTE> file(offset + pixelBytes);  // zeros: padding and reserved fields

    BYTE* header = file.data();
    header[0] = 'B', header[1] = 'M';
    put32(header + 2, static_cast<uint32_t>(file.size()));
    put32(header + 10, static_cast<uint32_t>(offset));

    BYTE* info = header + kFileHeaderSize;
    put32(info + 0, kInfoHeaderSize);
    put32(info + 4, image.width);
    put32(info + 8, image.height);  // positive: bottom-up
    put16(info + 12, 1);            // planes
    put16(info + 14, 24);           // bits per pixel
    put32(info + 16, 0);            // BI_RGB
    put32(info + 20, static_cast<uint32_t>(pixelBytes));
    put32(info + 24, pixelsPerMetre(xdpi));
    put32(info + 28, pixelsPerMetre(ydpi));

    for (UINT y = 0; y < image.height; ++y)
        std::memcpy(file.data() + offset + (image.height - 1 - y) * paddedRow, image.row(y), rowBytes);
    return file;
}

}  // namespace platform::com
