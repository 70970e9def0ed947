// BitBlt, StretchBlt and PatBlt: sizes and signs, clipping, raster
// operations and the monochrome conversions; FillRect and the shapes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "gdi_test_support.h"

using gdi_test::colourOf;
using gdi_test::kSentinel;
using gdi_test::MemoryDC;
using gdi_test::WindowDC;
using platform::gdi::Region;
using platform::gdi::toRgb565;

namespace {

// A source bitmap holding a picture, in a memory DC.
struct Picture {
    // Sizes the bitmap from the first row's length and the row count, so rows must be non-empty
    // and of equal length; each character goes through colourOf, which throws for a character
    // missing from the picture colours.
    explicit Picture(const std::vector<std::string>& rows)
        : dc(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())) {
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
                SetPixel(dc.hdc, static_cast<int>(x), static_cast<int>(y), colourOf(rows[y][x]));
    }
    // A 16-bit bitmap of the picture's size, selected into a memory DC of its own and freed when
    // the Picture goes.
    MemoryDC dc;
};

// Three columns by two rows, with six distinct colours, so any misplaced or mirrored pixel shows
// up as a different letter.
const std::vector<std::string> kSource = {"RGB", "YCM"};

struct StretchCase {
    const char* name;
    int x, y, w, h;                     // destination
    int sx, sy, sw, sh;                 // source
    // Each expectation is a full 8 x 4 picture, matching the window made for every case, so pixels
    // a case must leave alone are checked as well.
    std::vector<std::string> expected;  // the 8 x 4 destination afterwards
};

TEST(StretchBlt, SizesSignsAndPlacement) {
    // With the source pixel under each destination pixel's centre, halving three columns to two
    // samples columns 0 and 2 ((2i+1)*3/4 gives 0 and 2), hence "RB". A negative extent counts
    // back from its coordinate, which stays inside: x 3 with width -3 covers columns 1 to 3.
    const StretchCase cases[] = {
        {"same size", 1, 1, 3, 2, 0, 0, 3, 2, {"........", ".RGB....", ".YCM....", "........"}},
        {"part of the source", 0, 0, 2, 1, 1, 1, 2, 1, {"CM......", "........", "........", "........"}},
        {"twice as wide and high", 0, 0, 6, 4, 0, 0, 3, 2, {"RRGGBB..", "RRGGBB..", "YYCCMM..", "YYCCMM.."}},
        {"to half its width", 0, 0, 2, 2, 0, 0, 3, 2, {"RB......", "YM......", "........", "........"}},
        {"mirrored by a negative destination width",
         3,
         0,
         -3,
         2,
         0,
         0,
         3,
         2,
         {".BGR....", ".MCY....", "........", "........"}},
        {"mirrored by a negative source height",
         0,
         0,
         3,
         2,
         0,
         1,
         3,
         -2,
         {"YCM.....", "RGB.....", "........", "........"}},
        {"both negative: no mirror", 2, 1, -3, -2, 2, 1, -3, -2, {"RGB.....", "YCM.....", "........", "........"}},
        {"source partly outside leaves those pixels",
         0,
         0,
         4,
         2,
         1,
         0,
         4,
         2,
         {"GB......", "CM......", "........", "........"}},
        {"destination partly off the surface",
         -1,
         3,
         3,
         2,
         0,
         0,
         3,
         2,
         {"........", "........", "........", "GB......"}},
        {"zero destination width draws nothing",
         0,
         0,
         0,
         2,
         0,
         0,
         3,
         2,
         {"........", "........", "........", "........"}},
    };
    // One source serves every case; only the window is made again.
    Picture source(kSource);
    for (const StretchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window per case, so one case's drawing cannot show in the next one's picture.
        WindowDC window(8, 4);
        // Each call returns TRUE, including the zero-width one that draws nothing and those with
        // pixels off the surface.
        EXPECT_TRUE(StretchBlt(window.hdc, c.x, c.y, c.w, c.h, source.dc.hdc, c.sx, c.sy, c.sw, c.sh, SRCCOPY));
        EXPECT_PICTURE(*window.surface, 0, 0, c.expected);
    }
}

TEST(StretchBlt, AFramesPixelsLandWhereNearestNeighbourPutsThem) {
    // A camera preview frame, 320 x 240, onto a 240 x 268 client area.
    std::vector<uint16_t> frame(320 * 240);
    // The row goes in the high byte and the column in the low bits, so a pixel taken from a wrong
    // row or column mostly reads back as a different value.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) frame[y * 320 + x] = static_cast<uint16_t>((y << 8) ^ x);
    // Rows are 640 bytes, already word-aligned, so the vector's layout is the bitmap's layout
    // without padding.
    MemoryDC source(CreateBitmap(320, 240, 1, 16, frame.data()));
    // The surface is four rows taller than the client area, so surface row y + 4 holds DC row y.
    WindowDC window(240, 268 + 4, {0, 4});  // the client area starts 4 rows down the surface
    // The copy shrinks horizontally (320 to 240) and grows vertically (240 to 268), so one call
    // tests both directions of scaling.
    ASSERT_TRUE(StretchBlt(window.hdc, 0, 0, 240, 268, source.hdc, 0, 0, 320, 240, SRCCOPY));
    for (int y = 0; y < 268; y += 7)
        for (int x = 0; x < 240; x += 5) {
            // The centre of destination pixel x lies at (x + 0.5) * 320 / 240 in the source;
            // doubling both sides keeps the arithmetic in integers. For x 5, 11 * 320 / 480 gives
            // source column 7; for y 7, 15 * 240 / 536 gives source row 6.
            const int sx = (2 * x + 1) * 320 / (2 * 240), sy = (2 * y + 1) * 240 / (2 * 268);
            ASSERT_EQ(window.surface->row(y + 4)[x], frame[sy * 320 + sx]) << x << ", " << y;
        }
    // The last row and column come from the source's last ones.
    EXPECT_EQ(window.surface->row(4 + 267)[239], frame[239 * 320 + 319]);
    // Surface row 3 lies just above the client area and must keep its white 0xFFFF.
    EXPECT_EQ(window.surface->row(3)[0], 0xFFFF) << "above the client area nothing is drawn";
}

// The pixel a copy puts at destination coordinate d of one axis, by the
// definition: the source pixel under the destination pixel's centre; -1 when
// the destination pixel is not drawn or its source lies outside the source.
int sourceUnder(int d, int dst, int dstExtent, int src, int srcExtent, int srcLimit) {
    // A negative extent starts the span at dst + extent + 1: dst 3 with extent -3 covers 1, 2 and
    // 3, the same columns that dst 1 with extent 3 covers.
    const int dstLength = std::abs(dstExtent), srcLength = std::abs(srcExtent);
    const int dstStart = dstExtent < 0 ? dst + dstExtent + 1 : dst;
    const int srcStart = srcExtent < 0 ? src + srcExtent + 1 : src;
    const int i = d - dstStart;
    // Destination pixels outside the span are not drawn.
    if (i < 0 || i >= dstLength) return -1;
    // This is floor((i + 0.5) * srcLength / dstLength), computed in 64 bits because 2 * dstLength
    // already overflows int for extents such as 2000000011.
    int j = static_cast<int>((2 * int64_t{i} + 1) * srcLength / (2 * int64_t{dstLength}));
    // Only one negative extent mirrors the copy; two negative ones cancel, as in the "both
    // negative" case above.
    if ((dstExtent < 0) != (srcExtent < 0)) j = srcLength - 1 - j;
    const int s = srcStart + j;
    // srcLimit is the source bitmap's width or height; a sample outside the bitmap leaves the
    // destination pixel untouched.
    return s >= 0 && s < srcLimit ? s : -1;
}

TEST(StretchBlt, CopiesEqualTheNearestNeighbourDefinition) {
    // Scales the copying shortcuts treat apart (1:1, exactly twice, repeated
    // rows, mirrors) and others, placed at odd and even offsets, partly
    // outside the source, through a clip with a hole.
    struct Scale {
        int w, h, sw, sh;
    };
    // Widths and heights that are equal to, double, triple or unrelated to the source extents,
    // each sign placement, and one shrink (12 to 7).
    const Scale scales[] = {{12, 9, 12, 9},  {24, 18, 12, 9}, {-24, 18, 12, 9}, {24, -18, 12, 9}, {12, 27, 12, 9},
                            {25, 18, 12, 9}, {7, 5, 12, 9},   {12, 9, -12, 9},  {36, 9, 12, 9},   {23, 17, 13, 8}};
    // A fixed seed makes every round reproducible from its trace message.
    std::mt19937 random(16);
    const int kSourceWidth = 16, kSourceHeight = 12, kWidth = 40, kHeight = 30;
    std::vector<uint16_t> pixels(kSourceWidth * kSourceHeight);
    for (uint16_t& p : pixels) p = static_cast<uint16_t>(random());
    // The source is 16 x 12, while the copies read 12 or 13 columns and 8 or 9 rows from offsets
    // that start at -1 and go up to 5 columns or 4 rows, so some rounds read past the source's
    // first or last column and row.
    MemoryDC source(CreateBitmap(kSourceWidth, kSourceHeight, 1, 16, pixels.data()));
    // Column 0, the bottom row and the 8 x 5 hole at (9, 7) must stay white in every round.
    const Region clip = Region(RECT{1, 0, kWidth, kHeight - 1}).subtracted(Region(RECT{9, 7, 17, 12}));
    for (const Scale& scale : scales)
        for (int round = 0; round < 12; ++round) {
            // Destination offsets from -2 to 6, so both even and odd offsets, and some off the
            // left or top edge, are tried.
            const int x = static_cast<int>(random() % 9) - 2, y = static_cast<int>(random() % 9) - 2;
            const int sx = static_cast<int>(random() % 7) - 1, sy = static_cast<int>(random() % 6) - 1;
            SCOPED_TRACE(testing::Message() << scale.w << " x " << scale.h << " from " << scale.sw << " x " << scale.sh
                                            << " at " << x << ", " << y << " from " << sx << ", " << sy);
            WindowDC window(kWidth, kHeight, {0, 0}, clip);
            ASSERT_TRUE(
                StretchBlt(window.hdc, x, y, scale.w, scale.h, source.hdc, sx, sy, scale.sw, scale.sh, SRCCOPY));
            for (int dy = 0; dy < kHeight; ++dy)
                for (int dx = 0; dx < kWidth; ++dx) {
                    const int cx = sourceUnder(dx, x, scale.w, sx, scale.sw, kSourceWidth);
                    const int cy = sourceUnder(dy, y, scale.h, sy, scale.sh, kSourceHeight);
                    // A pixel is drawn only when both axes find a source pixel and the clip holds
                    // it.
                    const bool drawn = cx >= 0 && cy >= 0 && clip.contains(dx, dy);
                    const uint16_t expected = drawn ? pixels[cy * kSourceWidth + cx] : 0xFFFF;
                    ASSERT_EQ(window.surface->row(dy)[dx], expected) << "at " << dx << ", " << dy;
                }
        }
}

TEST(StretchBlt, TheVisiblePartOfAHugeStretchEqualsTheDefinition) {
    // Extents far larger than the window, so that the first visible pixel
    // lies deep inside the destination rectangle, growing and shrinking,
    // mirrored or not.
    struct Case {
        int x, y, w, h, sw, sh;
    };
    // In the fourth case the visible pixels are so close to the start of a destination nearly two
    // billion wide that every one samples source pixel (0, 0). In the third, the source rows run
    // from -10 to 0 and the window's rows map to about row -5, so the window must stay white.
    const Case cases[] = {{-100003, -7001, 200011, 14003, 16, 12},   {100003, -7001, -200011, 14003, 16, 12},
                          {-99999, -70001, 100017, 140009, 13, -11}, {-3, -5, 1999999999, 1999999997, 16, 12},
                          {-50000, -40000, 100001, 80001, -1, 12},   {-9, -1000000007, 61, 2000000011, 15, 9}};
    const int kSourceWidth = 16, kSourceHeight = 12, kWidth = 40, kHeight = 30;
    std::mt19937 random(61);
    std::vector<uint16_t> pixels(kSourceWidth * kSourceHeight);
    for (uint16_t& p : pixels) p = static_cast<uint16_t>(random());
    MemoryDC source(CreateBitmap(kSourceWidth, kSourceHeight, 1, 16, pixels.data()));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.x << ", " << c.y << " from " << c.sw
                                        << " x " << c.sh);
        WindowDC window(kWidth, kHeight);
        // Every case reads from source origin (0, 0); the mirroring comes from the signs of the
        // extents alone.
        ASSERT_TRUE(StretchBlt(window.hdc, c.x, c.y, c.w, c.h, source.hdc, 0, 0, c.sw, c.sh, SRCCOPY));
        for (int dy = 0; dy < kHeight; ++dy)
            for (int dx = 0; dx < kWidth; ++dx) {
                const int cx = sourceUnder(dx, c.x, c.w, 0, c.sw, kSourceWidth);
                const int cy = sourceUnder(dy, c.y, c.h, 0, c.sh, kSourceHeight);
                const uint16_t expected = cx >= 0 && cy >= 0 ? pixels[cy * kSourceWidth + cx] : 0xFFFF;
                ASSERT_EQ(window.surface->row(dy)[dx], expected) << "at " << dx << ", " << dy;
            }
    }
}

TEST(BitBlt, ClippedToTheWindowsClip) {
    // A window whose clip has a hole where a child covers it.
    const Region clip = Region(RECT{0, 0, 6, 4}).subtracted(Region(RECT{2, 1, 4, 3}));
    // Without the hole the clip is 6 x 4, so columns 6 and 7 of the surface must also stay white.
    WindowDC window(8, 4, {0, 0}, clip);
    Picture source({"MMMMMMMM", "MMMMMMMM", "MMMMMMMM", "MMMMMMMM"});
    // The destination and source start at the same offset, so each window pixel takes the source
    // pixel at its own coordinates; parts of the 20 x 20 rectangle are off the surface, off the
    // source or outside the clip, and draw nothing.
    ASSERT_TRUE(BitBlt(window.hdc, -2, -2, 20, 20, source.dc.hdc, -2, -2, SRCCOPY));
    EXPECT_PICTURE(*window.surface, 0, 0, {"MMMMMM..", "MM..MM..", "MM..MM..", "MMMMMM.."});
}

TEST(BitBlt, WithinOneSurfaceReadsWhatWasThere) {
    Picture picture({"RGBY....", "........"});
    // The areas overlap. Reading from the left while writing would give "RGRGRG"; the expected
    // "RGRGBY" shows that every pixel is read before it is overwritten.
    ASSERT_TRUE(BitBlt(picture.dc.hdc, 2, 0, 4, 1, picture.dc.hdc, 0, 0, SRCCOPY));  // scroll right by 2
    WindowDC copy(8, 2);
    // The memory DC has no Surface to look at, so it is copied into a window for EXPECT_PICTURE.
    BitBlt(copy.hdc, 0, 0, 8, 2, picture.dc.hdc, 0, 0, SRCCOPY);
    EXPECT_PICTURE(*copy.surface, 0, 0, {"RGRGBY..", "........"});
}

TEST(BitBlt, RasterOperationsCombineBitByBit) {
    // In every byte the three values have bits 00001111, 00110011 and 01010101, so all eight
    // combinations of pattern, source and destination bits occur, and each expected value checks
    // an operation's whole truth table.
    const uint16_t p = 0x0F0F, s = 0x3333, d = 0x5555;  // pattern (brush), source, destination
    const struct {
        const char* name;
        DWORD rop;
        uint16_t expected;
    } cases[] = {
        {"SRCCOPY", SRCCOPY, s},
        {"SRCPAINT", SRCPAINT, static_cast<uint16_t>(s | d)},
        {"SRCAND", SRCAND, static_cast<uint16_t>(s & d)},
        {"SRCINVERT", SRCINVERT, static_cast<uint16_t>(s ^ d)},
        {"SRCERASE", SRCERASE, static_cast<uint16_t>(s & ~d)},
        {"NOTSRCCOPY", NOTSRCCOPY, static_cast<uint16_t>(~s)},
        {"NOTSRCERASE", NOTSRCERASE, static_cast<uint16_t>(~(s | d))},
        {"MERGECOPY", MERGECOPY, static_cast<uint16_t>(p & s)},
        {"MERGEPAINT", MERGEPAINT, static_cast<uint16_t>(~s | d)},
        {"PATCOPY", PATCOPY, p},
        {"PATPAINT", PATPAINT, static_cast<uint16_t>(p | ~s | d)},
        {"PATINVERT", PATINVERT, static_cast<uint16_t>(p ^ d)},
        {"DSTINVERT", DSTINVERT, static_cast<uint16_t>(~d)},
        {"BLACKNESS", BLACKNESS, 0x0000},
        {"WHITENESS", WHITENESS, 0xFFFF},
    };
    MemoryDC source(CreateBitmap(1, 1, 1, 16, &s));
    // The brush colour is p turned back into a COLORREF; the PATCOPY case relies on it drawing as
    // exactly p.
    HBRUSH brush = CreateSolidBrush(platform::gdi::fromRgb565(p));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowDC window(1, 1);
        // The destination pixel is written straight into surface memory, so d itself, not a
        // colour's conversion of it, is the starting value.
        window.surface->row(0)[0] = d;
        HGDIOBJ old = SelectObject(window.hdc, brush);
        EXPECT_TRUE(BitBlt(window.hdc, 0, 0, 1, 1, source.hdc, 0, 0, c.rop));
        EXPECT_EQ(window.surface->row(0)[0], c.expected) << std::hex << window.surface->row(0)[0];
        // The old brush goes back before the window is destroyed, so the DC never holds the brush
        // when it is released.
        SelectObject(window.hdc, old);
    }
    DeleteObject(brush);
}

TEST(BitBlt, MonochromeAndColourConvertThroughTheDCsColours) {
    // Monochrome to colour: black takes the destination's text colour, white its background colour.
    const uint8_t bits[] = {0b01000000};
    MemoryDC mono(CreateBitmap(2, 1, 1, 1, bits));
    WindowDC window(2, 1);
    SetTextColor(window.hdc, colourOf('R'));
    SetBkColor(window.hdc, colourOf('B'));
    ASSERT_TRUE(BitBlt(window.hdc, 0, 0, 2, 1, mono.hdc, 0, 0, SRCCOPY));
    EXPECT_PICTURE(*window.surface, 0, 0, {"RB"});

    // Colour to monochrome: the source DC's background colour becomes white, all else black.
    Picture colour({"GYG"});
    // With green as the source's background, both G pixels turn white and the Y between them
    // black.
    SetBkColor(colour.dc.hdc, colourOf('G'));
    HDC monoDC = CreateCompatibleDC(nullptr);
    // A fresh memory DC holds a 1 x 1 monochrome bitmap, so a compatible bitmap made from it is
    // monochrome too.
    HBITMAP target = CreateCompatibleBitmap(monoDC, 3, 1);  // monochrome: made from a fresh memory DC
    HGDIOBJ old = SelectObject(monoDC, target);
    ASSERT_TRUE(BitBlt(monoDC, 0, 0, 3, 1, colour.dc.hdc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(monoDC, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(monoDC, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(monoDC, 2, 0), RGB(255, 255, 255));
    // A colour drawn into a monochrome bitmap is black or white by brightness.
    RECT all{0, 0, 3, 1};
    HBRUSH yellow = CreateSolidBrush(colourOf('Y'));
    FillRect(monoDC, &all, yellow);
    // Yellow is bright, so it becomes white.
    EXPECT_EQ(GetPixel(monoDC, 1, 0), RGB(255, 255, 255));
    // The original bitmap goes back before the DC and the bitmap are deleted.
    SelectObject(monoDC, old);
    DeleteDC(monoDC);
    DeleteObject(target);
    DeleteObject(yellow);
}

TEST(BitBlt, BadArguments) {
    WindowDC window(4, 4);
    Picture source({"RG"});
    HDC stale = CreateCompatibleDC(nullptr);
    // The handle is deleted straight away, so it names no live DC for the calls below.
    DeleteDC(stale);
    // SRCCOPY reads a source, so a missing or stale source DC is an invalid handle.
    EXPECT_FAILS_WITH(BitBlt(window.hdc, 0, 0, 2, 1, nullptr, 0, 0, SRCCOPY), FALSE, ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(BitBlt(window.hdc, 0, 0, 2, 1, stale, 0, 0, SRCCOPY), FALSE, ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(BitBlt(stale, 0, 0, 2, 1, source.dc.hdc, 0, 0, SRCCOPY), FALSE, ERROR_INVALID_HANDLE);
    // A zero source width is rejected, whereas the zero destination width earlier succeeds without
    // drawing.
    EXPECT_FAILS_WITH(StretchBlt(window.hdc, 0, 0, 2, 2, source.dc.hdc, 0, 0, 0, 1, SRCCOPY), FALSE,
                      ERROR_INVALID_PARAMETER);
    // PatBlt takes no source, so an operation that reads one is an invalid parameter.
    EXPECT_FAILS_WITH(PatBlt(window.hdc, 0, 0, 2, 2, SRCCOPY), FALSE, ERROR_INVALID_PARAMETER);
    // None of the failed calls drew anything.
    EXPECT_PICTURE(*window.surface, 0, 0, {"....", "....", "....", "...."});
    // Operations without a source need none; huge extents are clipped.
    EXPECT_TRUE(BitBlt(window.hdc, -5, 2, INT32_MAX, 1, nullptr, 0, 0, BLACKNESS));
    // Every visible pixel of a copy INT32_MAX wide samples source column 0, hence "RRRR".
    EXPECT_TRUE(StretchBlt(window.hdc, 0, 3, INT32_MAX, 1, source.dc.hdc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_PICTURE(*window.surface, 0, 0, {"....", "....", "####", "RRRR"});
    // The DC's brush is still the default white one, so painting changes nothing that the picture
    // below could show.
    EXPECT_TRUE(PatBlt(window.hdc, 1, 0, 2, 2, PATCOPY));  // the white stock brush
    SelectObject(window.hdc, GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(PatBlt(window.hdc, 0, 0, 4, 4, PATCOPY));  // a null brush paints nothing
    // Neither PatBlt changed the picture.
    EXPECT_PICTURE(*window.surface, 0, 0, {"....", "....", "####", "RRRR"});
}

TEST(BitBlt, IntoADibSectionWritesOnlyWhatChanged) {
    BITMAPINFO info{};
    // The negative height makes the DIB section top-down: 4 x 2 pixels at 24 bits, 12 bytes per
    // row with no padding, so row 1 starts at byte 12.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    uint8_t* memory = static_cast<uint8_t*>(bits);
    for (int i = 0; i < 24; ++i) memory[i] = static_cast<uint8_t>(0x11 * (i % 12));  // colours 565 cannot hold
    MemoryDC dc(dib);
    Picture source({"R"});
    ASSERT_TRUE(BitBlt(dc.hdc, 1, 1, 1, 1, source.dc.hdc, 0, 0, SRCCOPY));
    for (int i = 0; i < 24; ++i) {
        // Pixel (1, 1) is bytes 15 to 17; every other byte must keep its pattern.
        if (i >= 12 + 3 && i < 12 + 6) continue;
        ASSERT_EQ(memory[i], 0x11 * (i % 12)) << "byte " << i;
    }
    // A 24-bit DIB stores blue, green, red, so red reads 0, 0, 255.
    EXPECT_EQ(memory[15], 0);
    EXPECT_EQ(memory[16], 0);
    EXPECT_EQ(memory[17], 255);
}

TEST(Shapes, FillRectRectangleEllipseAndLines) {
    WindowDC window(8, 6);
    HBRUSH red = CreateSolidBrush(colourOf('R'));
    // Right and bottom are exclusive: columns 1 to 3, rows 1 and 2.
    RECT r{1, 1, 4, 3};
    EXPECT_TRUE(FillRect(window.hdc, &r, red));
    RECT inverted{6, 5, 5, 4};
    EXPECT_TRUE(FillRect(window.hdc, &inverted, red));  // an inverted rectangle fills nothing
    EXPECT_PICTURE(*window.surface, 0, 0, {"........", ".RRR....", ".RRR....", "........", "........", "........"});
    // A null rectangle returns 0 and sets ERROR_INVALID_PARAMETER.
    EXPECT_FAILS_WITH(FillRect(window.hdc, nullptr, red), 0, ERROR_INVALID_PARAMETER);

    gdi_test::fillSurface(*window.surface, RGB(255, 255, 255));
    HPEN blue = CreatePen(PS_SOLID, 1, colourOf('B'));
    SelectObject(window.hdc, blue);
    SelectObject(window.hdc, red);
    // The blue pen outlines columns 0 and 4 and rows 0 and 3, and the red brush fills inside.
    EXPECT_TRUE(Rectangle(window.hdc, 0, 0, 5, 4));
    SelectObject(window.hdc, GetStockObject(NULL_PEN));
    // With no pen the fill stops short of right and bottom, covering columns 5 and 6 and rows 0
    // and 1.
    EXPECT_TRUE(Rectangle(window.hdc, 5, 0, 8, 3));  // without a pen: one pixel smaller
    EXPECT_PICTURE(*window.surface, 0, 0, {"BBBBBRR.", "BRRRBRR.", "BRRRB...", "BBBBB...", "........", "........"});

    gdi_test::fillSurface(*window.surface, RGB(255, 255, 255));
    SelectObject(window.hdc, blue);
    EXPECT_TRUE(MoveToEx(window.hdc, 0, 5, nullptr));
    // Pixels (0, 5) to (4, 1) are drawn, but (5, 0) is not.
    EXPECT_TRUE(LineTo(window.hdc, 5, 0));  // the end point is not drawn
    // The sentinel shows that MoveToEx writes the earlier position.
    POINT at{static_cast<LONG>(kSentinel), static_cast<LONG>(kSentinel)};
    EXPECT_TRUE(MoveToEx(window.hdc, 7, 0, &at));
    // The earlier position is where the last LineTo ended.
    EXPECT_EQ(at.x, 5);
    EXPECT_EQ(at.y, 0);
    EXPECT_TRUE(LineTo(window.hdc, 7, 5));
    // This line starts at (7, 5), which fills the bottom of column 7 that the previous line's end
    // point left out.
    EXPECT_TRUE(LineTo(window.hdc, INT32_MIN, INT32_MAX));  // far away: quick and clipped
    EXPECT_PICTURE(*window.surface, 0, 0, {".......B", "....B..B", "...B...B", "..B....B", ".B.....B", "B......B"});

    gdi_test::fillSurface(*window.surface, RGB(255, 255, 255));
    SelectObject(window.hdc, GetStockObject(NULL_PEN));
    EXPECT_TRUE(Ellipse(window.hdc, 0, 0, 7, 7));  // a 6 x 6 disc without its pen
    EXPECT_PICTURE(*window.surface, 0, 0, {".RRRR...", "RRRRRR..", "RRRRRR..", "RRRRRR..", "RRRRRR..", ".RRRR..."});

    // The stock objects replace the pen and brush so that neither is still selected when it is
    // deleted.
    SelectObject(window.hdc, GetStockObject(BLACK_PEN));
    SelectObject(window.hdc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
    DeleteObject(blue);
}

}  // namespace
