/*
 * Converts rows of pixels between the five supported formats by reading each pixel into an ARGB
 * value and writing it out in the target format. A row already in the target format is copied byte
 * for byte. The 16-bit formats are little-endian words whose channels are widened on reading and
 * truncated on writing.
 */
#include "pixel_formats.h"

#include <cstring>

namespace platform::com {

namespace {

struct Argb {
    BYTE a, r, g, b;
};

// Repeats the top bits in the low bits so the full range maps onto 0..255: 31 gives 255, 16 gives
// 132 and 0 gives 0; expand6 likewise turns 63 into 255.
BYTE expand5(unsigned v) { return static_cast<BYTE>((v << 3) | (v >> 2)); }
BYTE expand6(unsigned v) { return static_cast<BYTE>((v << 2) | (v >> 4)); }

Argb readPixel(const BYTE* p, PixelFormatID format) {
    switch (format) {
        case PixelFormat16bppRGB565: {
            unsigned w = p[0] | (p[1] << 8);
            // Red is bits 11–15, green bits 5–10 and blue bits 0–4 of the word.
            return {0xFF, expand5((w >> 11) & 0x1F), expand6((w >> 5) & 0x3F), expand5(w & 0x1F)};
        }
        case PixelFormat16bppRGB555: {
            unsigned w = p[0] | (p[1] << 8);
            return {0xFF, expand5((w >> 10) & 0x1F), expand5((w >> 5) & 0x1F), expand5(w & 0x1F)};
        }
        case PixelFormat32bppARGB: return {p[3], p[2], p[1], p[0]};
        default:  // 24 and 32 bits without alpha
            return {0xFF, p[2], p[1], p[0]};
    }
}

void writePixel(BYTE* p, PixelFormatID format, Argb c) {
    switch (format) {
        case PixelFormat16bppRGB565: {
            // Only each channel's top bits are kept, so red 255 is stored as 31 and reads back as
            // 255.
            unsigned w = ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
            p[0] = static_cast<BYTE>(w);
            p[1] = static_cast<BYTE>(w >> 8);
            return;
        }
        case PixelFormat16bppRGB555: {
            unsigned w = ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
            p[0] = static_cast<BYTE>(w);
            p[1] = static_cast<BYTE>(w >> 8);
            return;
        }
        case PixelFormat24bppRGB: p[0] = c.b, p[1] = c.g, p[2] = c.r; return;
        default:  // 32 bits; RGB keeps its unused byte at 0xFF
            p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = c.a;
            return;
    }
}

}  // namespace

bool isSupportedPixelFormat(PixelFormatID format) {
    switch (format) {
        case PixelFormat16bppRGB565:
        case PixelFormat16bppRGB555:
        case PixelFormat24bppRGB:
        case PixelFormat32bppRGB:
        case PixelFormat32bppARGB: return true;
        default: return false;
    }
}

// The size in bits divided by eight: 2 for the 16-bit formats, 3 for 24-bit and 4 for 32-bit.
UINT bytesPerPixel(PixelFormatID format) { return GetPixelFormatSize(format) / 8; }

void convertRow(const BYTE* source, PixelFormatID from, BYTE* target, PixelFormatID to, UINT count) {
    UINT fromBytes = bytesPerPixel(from), toBytes = bytesPerPixel(to);
    if (from == to) {
        // memmove, so source and target may overlap when no conversion is needed.
        std::memmove(target, source, size_t{count} * fromBytes);
        return;
    }
    for (UINT i = 0; i < count; ++i)
        writePixel(target + size_t{i} * toBytes, to, readPixel(source + size_t{i} * fromBytes, from));
}

}  // namespace platform::com
