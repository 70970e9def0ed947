// CreateBitmap, CreateCompatibleBitmap, CreateDIBSection.
#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "device_context.h"
#include "dib_format.h"
#include "gdi_objects.h"

using namespace platform::gdi;
using platform::kernel::setLastError;

namespace {

// A size the platform accepts: zero sides give the 1 x 1 monochrome bitmap,
// negative or huge ones fail.
enum class SizeCheck { ok, zero, bad };
// Negative sides are tested before zero ones, so (-1, 0) fails rather than giving the default
// bitmap; a zero side is tested before bitmapSizeAllowed, so 0 x 100000 still counts as zero.
SizeCheck checkSize(int width, int height) {
    if (width < 0 || height < 0) {
        setLastError(ERROR_INVALID_PARAMETER);
        return SizeCheck::bad;
    }
    if (width == 0 || height == 0) return SizeCheck::zero;
    if (!bitmapSizeAllowed(width, height)) {
        setLastError(ERROR_NOT_ENOUGH_MEMORY);
        return SizeCheck::bad;
    }
    return SizeCheck::ok;
}

// Fills a surface from device-dependent rows: top row first, each padded to 2 bytes.
void decodeDeviceRows(const uint8_t* bits, int bitsPerPixel, Surface& surface) {
    // Bits per row are rounded up to a multiple of 16 and turned into bytes: width 10 at 1 bpp
    // needs 10 bits, so (10 + 15) / 16 * 2 = 2 bytes; width 3 at 24 bpp needs 72 bits, so 5 * 2 =
    // 10 bytes.
    const size_t stride = (static_cast<size_t>(surface.width()) * bitsPerPixel + 15) / 16 * 2;
    const int width = surface.width();
    for (int y = 0; y < surface.height(); ++y) {
        const uint8_t* src = bits + stride * y;
        uint16_t* out = surface.row(y);
        switch (bitsPerPixel) {
            case 1:
                // The most significant bit is the leftmost pixel: x = 9 reads byte 1 shifted right
                // by 6. A set bit becomes white and a clear bit black.
                for (int x = 0; x < width; ++x) out[x] = (src[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFF : 0x0000;
                break;
            case 16:  // the display's own format: a camera frame goes through here every time
                // On a little-endian machine the stored row already matches the surface's pixels
                // byte for byte, so one memcpy copies the row; elsewhere each pixel is read as
                // little-endian.
                if constexpr (std::endian::native == std::endian::little)
                    std::memcpy(out, src, static_cast<size_t>(width) * sizeof(uint16_t));
                else
                    for (int x = 0; x < width; ++x) out[x] = readLe16(src + 2 * x);
                break;
            case 24:
                // Pixels are stored blue, green, red, so byte 2 is red. In the 32-bit case below,
                // the fourth byte of each pixel is not read.
                for (int x = 0; x < width; ++x) out[x] = toRgb565(RGB(src[3 * x + 2], src[3 * x + 1], src[3 * x]));
                break;
            case 32:
                for (int x = 0; x < width; ++x) out[x] = toRgb565(RGB(src[4 * x + 2], src[4 * x + 1], src[4 * x]));
                break;
        }
    }
}

// The surface is created without initialising its pixels, so every row is zeroed here.
// bitsPerPixel is stored only on the Bitmap; the surface holds 16-bit pixels either way.
HBITMAP blackBitmap(int width, int height, int bitsPerPixel) {
    auto surface = std::make_shared<Surface>(width, height, Surface::ForOverwrite{});
    for (int y = 0; y < height; ++y) std::fill_n(surface->row(y), width, 0);
    return static_cast<HBITMAP>(insertObject(std::make_shared<Bitmap>(std::move(surface), bitsPerPixel)));
}

}  // namespace

extern "C" HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT cPlanes, UINT cBitsPerPel, CONST VOID* lpvBits) {
    const SizeCheck size = checkSize(nWidth, nHeight);
    if (size == SizeCheck::bad) return nullptr;
    // Only one plane and the four depths decodeDeviceRows handles are accepted.
    if (cPlanes != 1 || (cBitsPerPel != 1 && cBitsPerPel != 16 && cBitsPerPel != 24 && cBitsPerPel != 32)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The lock is taken only after the argument checks, so calls that fail validation never wait
    // on it.
    std::lock_guard lock(gdiLock());
    // A zero side gives defaultBitmapHandle() rather than a new bitmap.
    if (size == SizeCheck::zero) return static_cast<HBITMAP>(defaultBitmapHandle());
    // Every row is written below, from the bits or black.
    auto surface = std::make_shared<Surface>(nWidth, nHeight, Surface::ForOverwrite{});
    if (lpvBits) {
        decodeDeviceRows(static_cast<const uint8_t*>(lpvBits), static_cast<int>(cBitsPerPel), *surface);
    } else {
        for (int y = 0; y < nHeight; ++y) std::fill_n(surface->row(y), nWidth, 0);
    }
    return static_cast<HBITMAP>(insertObject(std::make_shared<Bitmap>(std::move(surface), cBitsPerPel)));
}

// The DC is resolved before the size is checked, so a bad hdc fails whatever the size.
extern "C" HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int nWidth, int nHeight) {
    std::lock_guard lock(gdiLock());
    auto dc = resolveDC(hdc);
    if (!dc) return nullptr;
    const SizeCheck size = checkSize(nWidth, nHeight);
    if (size == SizeCheck::bad) return nullptr;
    if (size == SizeCheck::zero) return static_cast<HBITMAP>(defaultBitmapHandle());
    // A memory DC that still holds its first (monochrome) bitmap makes
    // monochrome bitmaps, as on the platform.
    return blackBitmap(nWidth, nHeight, dc->monochrome() ? 1 : 16);
}

extern "C" HBITMAP WINAPI CreateDIBSection(HDC hdc, CONST BITMAPINFO* pbmi, UINT iUsage, VOID** ppvBits,
                                           HANDLE hSection, DWORD dwOffset) {
    (void)dwOffset;
    (void)hdc;  // only colour-table indices (DIB_PAL_COLORS) would need it
    // Cleared first, so every failure path below leaves *ppvBits null.
    if (ppvBits) *ppvBits = nullptr;
    if (!pbmi || iUsage != DIB_RGB_COLORS) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (hSection) {
        setLastError(ERROR_NOT_SUPPORTED);  // pixels in a file mapping
        return nullptr;
    }
    // The record's length follows from its header: the header, the masks, the colour table.
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    // Examples: a 40-byte BITMAPINFOHEADER at 8 bpp with biClrUsed 0 gives 40 + 256 * 4 = 1064; at
    // 24 bpp it gives 40. With BI_BITFIELDS and the 40-byte header, the three 4-byte masks follow
    // it (+12); larger headers carry them within biSize. A header smaller than BITMAPINFOHEADER is
    // measured by biSize alone.
    size_t length = h.biSize;
    if (h.biSize >= sizeof(BITMAPINFOHEADER)) {
        if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) length += 12;
        const size_t colours = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? size_t{1} << h.biBitCount : 0);
        length += std::min<size_t>(colours, 256) * sizeof(RGBQUAD);
    }
    DWORD error = ERROR_INVALID_PARAMETER;
    auto header = parseDibHeader({reinterpret_cast<const uint8_t*>(pbmi), length}, DibHeight::image, &error);
    if (!header) {
        // Only out-of-memory passes through; any other parse failure is reported as
        // ERROR_INVALID_PARAMETER.
        setLastError(error == ERROR_NOT_ENOUGH_MEMORY ? error : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard lock(gdiLock());
    auto bitmap = std::make_shared<Bitmap>(std::move(header->format));
    // The pixel pointer is read before the bitmap is moved into the handle table.
    void* bits = bitmap->dibBits();
    HBITMAP handle = static_cast<HBITMAP>(insertObject(std::move(bitmap)));
    // *ppvBits is set only when a handle was created, so it stays null on failure.
    if (handle && ppvBits) *ppvBits = bits;
    return handle;
}
