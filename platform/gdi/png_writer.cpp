/*
 * Encodes a Surface, or the part of it inside an optional crop rectangle, as an 8-bit RGB PNG,
 * either to a file or to a byte vector. Both paths convert the 565 pixels in rgbPixels and
 * describe them with imageFor. An empty intersection gives false or an empty vector without
 * calling libpng.
 */
#include "png_writer.h"

#include <png.h>

#include <algorithm>
#include <vector>

namespace platform::gdi {

namespace {

struct RgbPixels {
    int width = 0;
    int height = 0;
    std::vector<png_byte> bytes;
};

// The surface's pixels inside crop as 8-bit RGB; empty when nothing is left.
RgbPixels rgbPixels(const Surface& surface, const RECT* crop) {
    RECT area{0, 0, surface.width(), surface.height()};
    // The crop is intersected with the surface: crop (-5, 0, 20, 10) on a 16 x 16 surface leaves
    // 0, 0, 16, 10.
    if (crop)
        area = {std::max(area.left, crop->left), std::max(area.top, crop->top), std::min(area.right, crop->right),
                std::min(area.bottom, crop->bottom)};
    // This also catches crops that lie entirely outside the surface.
    if (area.left >= area.right || area.top >= area.bottom) return {};
    RgbPixels pixels{area.right - area.left, area.bottom - area.top, {}};
    pixels.bytes.resize(static_cast<size_t>(pixels.width) * pixels.height * 3);
    for (int y = 0; y < pixels.height; ++y) {
        const uint16_t* row = surface.row(area.top + y);
        png_byte* out = pixels.bytes.data() + static_cast<size_t>(y) * pixels.width * 3;
        for (int x = 0; x < pixels.width; ++x) {
            // Each 565 pixel goes through COLORREF to get back 8-bit channels.
            const COLORREF c = fromRgb565(row[area.left + x]);
            out[3 * x] = GetRValue(c);
            out[3 * x + 1] = GetGValue(c);
            out[3 * x + 2] = GetBValue(c);
        }
    }
    return pixels;
}

png_image imageFor(const RgbPixels& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width);
    image.height = static_cast<png_uint_32>(pixels.height);
    image.format = PNG_FORMAT_RGB;
    return image;
}

}  // namespace

bool writePng(const Surface& surface, const std::filesystem::path& path, const RECT* crop) {
    const RgbPixels pixels = rgbPixels(surface, crop);
    if (pixels.bytes.empty()) return false;
    png_image image = imageFor(pixels);
    // The row stride is width * 3, matching the packed bytes.
    const bool written =
        png_image_write_to_file(&image, path.c_str(), 0, pixels.bytes.data(), pixels.width * 3, nullptr) != 0;
    png_image_free(&image);
    return written;
}

std::vector<uint8_t> encodePng(const Surface& surface, const RECT* crop) {
    const RgbPixels pixels = rgbPixels(surface, crop);
    if (pixels.bytes.empty()) return {};
    png_image image = imageFor(pixels);
    // The first call measures, the second writes.
    png_alloc_size_t size = 0;
    // With a null buffer, libpng only stores the size it needs.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.bytes.data(), pixels.width * 3, nullptr)) {
        png_image_free(&image);
        return {};
    }
    std::vector<uint8_t> bytes(size);
    const bool written =
        png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.bytes.data(), pixels.width * 3, nullptr) != 0;
    png_image_free(&image);
    if (!written) return {};
    // After the second call, size holds the number of bytes actually written, and the vector is
    // cut to it.
    bytes.resize(size);
    return bytes;
}

}  // namespace platform::gdi
