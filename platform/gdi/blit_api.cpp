// BitBlt, StretchBlt, PatBlt, SetPixel, GetPixel.
#include <windows.h>

#include <optional>

#include "blit.h"

using namespace platform::gdi;
using platform::kernel::setLastError;

namespace {

constexpr DWORD kRopCodeShift = 16;
// The ternary code is bits 16 to 23 of the ROP: SRCCOPY (0x00CC0020) gives 0xCC.
uint8_t ropCode(DWORD rop) { return static_cast<uint8_t>(rop >> kRopCodeShift); }

// Colour to monochrome and back, as the platform converts in blits: a colour
// source pixel equal to the source DC's background colour becomes white, any
// other black; a monochrome source's black pixels take the destination DC's
// text colour and its white ones the destination's background colour.
struct Conversion {
    enum class Kind { none, toColour, toMonochrome } kind = Kind::none;
    uint16_t black = 0, white = 0xFFFF;  // toColour
    uint16_t sourceBackground = 0;       // toMonochrome
    uint16_t operator()(uint16_t s) const {
        switch (kind) {
            // Any nonzero source pixel counts as white.
            case Kind::toColour: return s ? white : black;
            // The test is on the RGB565 value, so a colour that rounds to the same 16-bit pixel as
            // the background colour also becomes white.
            case Kind::toMonochrome: return s == sourceBackground ? 0xFFFF : 0x0000;
            case Kind::none: break;
        }
        return s;
    }
};

// Same depth on both sides means no conversion. Colours for toColour come from the destination DC,
// and the background for toMonochrome comes from the source DC.
Conversion conversionFor(const DeviceContext& dst, const DeviceContext& src) {
    Conversion c;
    if (src.monochrome() && !dst.monochrome()) {
        c.kind = Conversion::Kind::toColour;
        c.black = toRgb565(dst.textColor);
        c.white = toRgb565(dst.bkColor);
    } else if (!src.monochrome() && dst.monochrome()) {
        c.kind = Conversion::Kind::toMonochrome;
        c.sourceBackground = toRgb565(src.bkColor);
    }
    return c;
}

// The rectangle an extent covers, as the blits count it (see blit.h).
int64_t spanStart(int64_t origin, int64_t extent) { return extent < 0 ? origin + extent + 1 : origin; }
// A negative extent ends at the origin: x = 10, w = -3 gives left 8 and right 11, which covers
// columns 8, 9 and 10.
RECT extentRect(int64_t x, int64_t y, int64_t w, int64_t h) {
    const int64_t left = spanStart(x, w), top = spanStart(y, h);
    return clampedRect(left, top, left + (w < 0 ? -w : w), top + (h < 0 ? -h : h));
}

// Fills the rectangle with a raster operation that takes no source.
void patternFill(Canvas& canvas, const RECT& dcRect, DWORD rop, uint16_t pattern) {
    // 0x00, 0xFF and 0xF0 (BLACKNESS, WHITENESS, PATCOPY) do not depend on the destination, so
    // whole spans are filled. Any other code is applied per pixel with a source of 0, which these
    // ROPs never read.
    const uint8_t code = ropCode(rop);
    // dcRect is in DC coordinates; forEachSpan works in surface coordinates.
    const RECT area = canvas.toSurface(dcRect);
    if (code == 0x00 || code == 0xFF || code == 0xF0) {
        const uint16_t value = code == 0x00 ? 0x0000 : code == 0xFF ? 0xFFFF : pattern;
        canvas.forEachSpan(area, [value](uint16_t* row, int, int x0, int x1) { std::fill(row + x0, row + x1, value); });
        return;
    }
    canvas.forEachSpan(area, [&](uint16_t* row, int, int x0, int x1) {
        for (int x = x0; x < x1; ++x) row[x] = applyRop3(code, pattern, 0, row[x]);
    });
}

BOOL blit(HDC hdcDest, int xDst, int yDst, int wDst, int hDst, HDC hdcSrc, int xSrc, int ySrc, int wSrc, int hSrc,
          DWORD rop) {
    std::lock_guard lock(gdiLock());
    auto dst = resolveDC(hdcDest);
    if (!dst) return FALSE;
    const bool usesSource = ropUsesSource(rop);
    std::shared_ptr<DeviceContext> src;
    // The source DC is resolved only when the ROP reads it, which lets PatBlt pass a null hdcSrc.
    if (usesSource && !(src = resolveDC(hdcSrc))) return FALSE;
    // A zero destination extent succeeds with nothing drawn, but only after the handles have been
    // checked.
    if (wDst == 0 || hDst == 0) return TRUE;
    if (usesSource && (wSrc == 0 || hSrc == 0)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }

    Canvas canvas(*dst);
    uint16_t pattern = 0;
    if (ropUsesPattern(rop)) {
        // A hollow brush ends the call with TRUE even when the ROP also reads the source, so
        // nothing at all is drawn.
        if (dst->brush.object->hollow()) return TRUE;  // a null brush paints nothing
        // The pattern is a single pixel made from the brush's lbColor.
        pattern = canvas.pixelFor(dst->brush.object->logBrush.lbColor);
    }
    if (!usesSource) {
        patternFill(canvas, extentRect(xDst, yDst, wDst, hDst), rop, pattern);
        return TRUE;
    }

    std::optional<Canvas> sourceCanvas;  // brings a source DIB section up to date
    // When source and destination are the same DC, the Canvas above already covers it, so no
    // second one is made.
    if (src != dst) sourceCanvas.emplace(*src);
    const Surface* source = src->surface();
    if (!source) return TRUE;
    std::optional<Surface> snapshot;  // a blit within one surface reads what was there before
    // Without the copy, an overlapping blit within one surface would read pixels it had already
    // overwritten. For example, shifting an image down one row would repeat its first row.
    if (source == canvas.surface()) source = &snapshot.emplace(*source);
    const POINT so = src->origin();
    // stretchPixels passes each source pixel as an offset from row 0, which op adds to this
    // pointer.
    const uint16_t* base = source->row(0);
    const Conversion convert = conversionFor(*dst, *src);
    // Source coordinates are moved into surface coordinates by the source DC's origin, in 64 bits
    // so the sum cannot overflow.
    const int64_t xs = int64_t{xSrc} + so.x, ys = int64_t{ySrc} + so.y;

    // Only an exact SRCCOPY with no depth conversion takes the copying path; every other ROP goes
    // pixel by pixel through applyRop3.
    if (rop == SRCCOPY && convert.kind == Conversion::Kind::none) {
        copyPixels(canvas, xDst, yDst, wDst, hDst, *source, xs, ys, wSrc, hSrc);
    } else {
        const uint8_t code = ropCode(rop);
        stretchPixels(canvas, xDst, yDst, wDst, hDst, *source, xs, ys, wSrc, hSrc,
                      [&](uint16_t d, size_t i) { return applyRop3(code, pattern, convert(base[i]), d); });
    }
    return TRUE;
}

}  // namespace

extern "C" BOOL WINAPI BitBlt(HDC hdcDest, int nXDest, int nYDest, int nWidth, int nHeight, HDC hdcSrc, int nXSrc,
                              int nYSrc, DWORD dwRop) {
    // BitBlt is a StretchBlt whose source extent equals its destination extent, so the mapping is
    // 1:1.
    return blit(hdcDest, nXDest, nYDest, nWidth, nHeight, hdcSrc, nXSrc, nYSrc, nWidth, nHeight, dwRop);
}

extern "C" BOOL WINAPI StretchBlt(HDC hdcDest, int nXOriginDest, int nYOriginDest, int nWidthDest, int nHeightDest,
                                  HDC hdcSrc, int nXOriginSrc, int nYOriginSrc, int nWidthSrc, int nHeightSrc,
                                  DWORD dwRop) {
    return blit(hdcDest, nXOriginDest, nYOriginDest, nWidthDest, nHeightDest, hdcSrc, nXOriginSrc, nYOriginSrc,
                nWidthSrc, nHeightSrc, dwRop);
}

extern "C" BOOL WINAPI PatBlt(HDC hdc, int nXLeft, int nYLeft, int nWidth, int nHeight, DWORD dwRop) {
    // Source-reading ROPs are rejected before blit is called, because PatBlt has no source DC to
    // give.
    if (ropUsesSource(dwRop)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return blit(hdc, nXLeft, nYLeft, nWidth, nHeight, nullptr, 0, 0, 0, 0, dwRop);
}

extern "C" COLORREF WINAPI SetPixel(HDC hdc, int X, int Y, COLORREF crColor) {
    std::lock_guard lock(gdiLock());
    auto dc = resolveDC(hdc);
    if (!dc) return CLR_INVALID;
    Canvas canvas(*dc);
    if (!canvas.drawable(X, Y)) return CLR_INVALID;
    const uint16_t pixel = canvas.pixelFor(crColor);
    canvas.fill({X, Y, X + 1, Y + 1}, pixel);
    // The return value is the colour after rounding to RGB565, which can differ from crColor.
    return fromRgb565(pixel);  // the colour the display can show
}

extern "C" COLORREF WINAPI GetPixel(HDC hdc, int nXPos, int nYPos) {
    std::lock_guard lock(gdiLock());
    auto dc = resolveDC(hdc);
    if (!dc) return CLR_INVALID;
    Canvas canvas(*dc);
    if (!canvas.drawable(nXPos, nYPos)) return CLR_INVALID;
    const POINT o = canvas.origin();
    // Coordinates are in DC space; adding the origin gives the surface pixel that drawable() has
    // just accepted.
    return fromRgb565(canvas.surface()->row(nYPos + o.y)[nXPos + o.x]);
}
