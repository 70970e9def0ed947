// BMP files, resource bitmaps and icon images: the DIB header reader and the
// row decoder behind LoadBitmapW, LoadIconW and the camera's BMP stills. The
// first byte chooses how the rest is read: as a .bmp file or resource bitmap,
// or as an icon image.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/gdi/bmp_reader.h"
#include "platform/gdi/icon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    if (data[0] & 1) {
        HICON icon = platform::gdi::createIconFromImage(bytes);
        if (icon) {
            auto iconSize = platform::gdi::iconSize(icon);
            if (!iconSize || iconSize->cx <= 0 || iconSize->cy <= 0) std::abort();
            if (!DestroyIcon(icon)) std::abort();
        }
        return 0;
    }
    DWORD error = 0;
    auto image = platform::gdi::readBmp(bytes, &error);
    if (image && (!image->pixels || image->bitsPerPixel == 0)) std::abort();
    if (!image && error != ERROR_INVALID_DATA && error != ERROR_NOT_SUPPORTED && error != ERROR_NOT_ENOUGH_MEMORY)
        std::abort();
    return 0;
}
