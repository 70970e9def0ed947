/*
 * Serialises Canvas pixels into little-endian BMP and ICO byte streams. put16 and put32 append
 * little-endian fields, rowBytes pads rows to four bytes, and putInfoHeader writes the 40-byte
 * info header that both formats share. writeBitmap emits a file header, the info header and
 * bottom-up 24-bit rows. writeIcon encodes every image with iconImage first, so the directory can
 * record each size and offset, then appends the images. Everything is built in memory and written
 * at once by save, which throws on failure.
 */
#include "image_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

#include "palette.h"

namespace artwork {
namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, as both file formats store their fields.
void put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5, which rounds to 128.
uint8_t byteOf(float channel) { return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255)); }

Rgb rgbAt(const Canvas& canvas, int x, int y) {
    const Color& c = canvas.at(x, y);
    return {byteOf(c.r), byteOf(c.g), byteOf(c.b)};
}

// Rows are padded to a multiple of 32 bits: width 10 at 24 bits is 30 bytes, padded to 32; width
// 10 at 1 bit is 2 bytes, padded to 4.
size_t rowBytes(int width, int bitsPerPixel) { return (static_cast<size_t>(width) * bitsPerPixel + 31) / 32 * 4; }

// BITMAPINFOHEADER, uncompressed.
void putInfoHeader(Bytes& out, int width, int height, int bitsPerPixel, uint32_t imageSize, uint32_t colorsUsed) {
    constexpr uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bitsPerPixel));
    put32(out, 0);  // BI_RGB
    put32(out, imageSize);
    put32(out, kPixelsPerMetre);
    put32(out, kPixelsPerMetre);
    put32(out, colorsUsed);
    put32(out, 0);
}

// trunc replaces any existing file; checking the stream after the write also catches a file that
// failed to open.
void save(const Bytes& bytes, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// One icon image: header (height counting both masks), palette, colour
// indices and the AND mask, each bottom-up.
Bytes iconImage(const Canvas& canvas, int bitsPerPixel) {
    const int w = canvas.width(), h = canvas.height();
    // One threshold decides transparency, and the palette, the colour indices and the AND mask all
    // use it, so the three always agree.
    auto opaque = [&](int x, int y) { return canvas.at(x, y).a >= 0.5f; };

    std::vector<Rgb> colors;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (opaque(x, y)) colors.push_back(rgbAt(canvas, x, y));
    // The palette has 2^bits entries and entry 0 is reserved, so choosePalette is asked for one
    // fewer: at 4 bits, 16 entries and 15 chosen.
    const size_t paletteSize = size_t{1} << bitsPerPixel;
    std::vector<Rgb> palette{{0, 0, 0}};  // transparent pixels: black, left alone by the XOR
    for (const Rgb& c : choosePalette(colors, paletteSize - 1)) palette.push_back(c);
    // When fewer colours were chosen, the remaining entries are padded with black.
    palette.resize(paletteSize, Rgb{0, 0, 0});

    const size_t colorRow = rowBytes(w, bitsPerPixel), maskRow = rowBytes(w, 1);
    Bytes out;
    // The header height is doubled because an icon image counts both the colour rows and the mask
    // rows; the image size covers both.
    putInfoHeader(out, w, h * 2, bitsPerPixel, static_cast<uint32_t>((colorRow + maskRow) * h), 0);
    // Palette entries are stored as blue, green, red and a zero reserved byte.
    for (const Rgb& c : palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = h - 1; y >= 0; --y) {
        Bytes row(colorRow, 0);
        for (int x = 0; x < w; ++x) {
            const uint8_t index = opaque(x, y) ? nearest(palette, rgbAt(canvas, x, y)) : 0;
            if (bitsPerPixel == 8) {
                row[x] = index;
            } else {
                // At 4 bits, two pixels share a byte with the left pixel in the high nibble; for
                // example, x = 3 goes into the low nibble of byte 1.
                row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? index << 4 : index);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = h - 1; y >= 0; --y) {
        Bytes row(maskRow, 0);
        for (int x = 0; x < w; ++x) {
            // A set bit marks a transparent pixel, with the leftmost pixel in the most significant
            // bit; x = 9 sets 0x40 of byte 1.
            if (!opaque(x, y)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

void writeBitmap(const Canvas& canvas, const std::filesystem::path& file) {
    const int w = canvas.width(), h = canvas.height();
    const size_t row = rowBytes(w, 24);
    const uint32_t imageSize = static_cast<uint32_t>(row * h);
    // A 14-byte file header and the 40-byte info header come first; the 24-bit pixels follow with
    // no palette between them.
    constexpr uint32_t kHeaders = 14 + 40;
    Bytes out{'B', 'M'};
    put32(out, kHeaders + imageSize);
    // The two reserved 16-bit fields, written as one zero word.
    put32(out, 0);
    put32(out, kHeaders);
    putInfoHeader(out, w, h, 24, imageSize, 0);
    for (int y = h - 1; y >= 0; --y) {
        Bytes line(row, 0);
        for (int x = 0; x < w; ++x) {
            const Rgb c = rgbAt(canvas, x, y);
            // Pixels are stored in blue, green, red order.
            line[x * 3] = c.b;
            line[x * 3 + 1] = c.g;
            line[x * 3 + 2] = c.r;
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    save(out, file);
}

void writeIcon(const std::vector<IconImage>& images, const std::filesystem::path& file) {
    Bytes out;
    // Icon directory header: reserved zero, resource type, image count.
    put16(out, 0);
    put16(out, 1);  // an icon, not a cursor
    put16(out, static_cast<uint32_t>(images.size()));
    std::vector<Bytes> encoded;
    for (const auto& image : images) encoded.push_back(iconImage(*image.canvas, image.bitsPerPixel));
    // Image data starts after the 6-byte header and one 16-byte entry per image; each entry's
    // offset then advances by the previous image's encoded size.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const Canvas& canvas = *images[i].canvas;
        out.push_back(static_cast<uint8_t>(canvas.width()));
        out.push_back(static_cast<uint8_t>(canvas.height()));
        out.push_back(images[i].bitsPerPixel == 4 ? 16 : 0);  // colours; 0 for 256
        // A reserved byte, then one colour plane.
        out.push_back(0);
        put16(out, 1);
        put16(out, static_cast<uint32_t>(images[i].bitsPerPixel));
        put32(out, static_cast<uint32_t>(encoded[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(encoded[i].size());
    }
    for (const auto& bytes : encoded) out.insert(out.end(), bytes.begin(), bytes.end());
    save(out, file);
}

}  // namespace artwork
