// Bitmaps over the caller's memory: what CreateBitmapFromBuffer accepts, and
// locks in the bitmap's own format (in place) and in others (converted).
#include <cstring>

#include "imaging_test_support.h"

namespace {

using imaging_test::ImagingTest;

using BitmapTest = ImagingTest;

// A named BitmapData that CreateBitmapFromBuffer must refuse.
struct BadRecord {
    const char* name;
    BitmapData data;
};

// 256 bytes is more than any record here can reach (4 rows of 12 bytes is 48), so each refusal
// comes from the record's fields, not from a short buffer.
BYTE g_pixels[64 * 4];

// A 4-pixel row of 24 bits needs 12 bytes, so a stride of 11 is one byte short. The bottom-up
// record points Scan0 at byte 33, where the last of 4 rows of 11 bytes starts (33, 22, 11, 0 going
// down), and is one byte short in the same way.
const BadRecord kBadRecords[] = {
    {"NoWidth", {0, 4, 12, PixelFormat24bppRGB, g_pixels, 0}},
    {"NoHeight", {4, 0, 12, PixelFormat24bppRGB, g_pixels, 0}},
    {"NoPixels", {4, 4, 12, PixelFormat24bppRGB, nullptr, 0}},
    {"StrideShorterThanARow", {4, 4, 11, PixelFormat24bppRGB, g_pixels, 0}},
    {"BottomUpStrideTooShort", {4, 4, -11, PixelFormat24bppRGB, g_pixels + 33, 0}},
    {"IndexedFormat", {4, 4, 4, PixelFormat8bppIndexed, g_pixels, 0}},
    {"NoFormat", {4, 4, 12, PixelFormatDontCare, g_pixels, 0}},
};

TEST_F(BitmapTest, CreateFromBufferRefusesRecordsThatDescribeNoPixels) {
    for (const BadRecord& c : kBadRecords) {
        SCOPED_TRACE(c.name);
        BitmapData data = c.data;
        // A refused call must overwrite this with nullptr.
        IBitmapImage* bitmap = reinterpret_cast<IBitmapImage*>(0xdeadbeef);
        EXPECT_EQ(factory->CreateBitmapFromBuffer(&data, &bitmap), E_INVALIDARG);
        EXPECT_EQ(bitmap, nullptr);
    }
    IBitmapImage* bitmap = nullptr;
    // A missing record gets E_INVALIDARG, but a missing out-pointer gets E_POINTER.
    EXPECT_EQ(factory->CreateBitmapFromBuffer(nullptr, &bitmap), E_INVALIDARG);
    BitmapData data{4, 4, 12, PixelFormat24bppRGB, g_pixels, 0};
    EXPECT_EQ(factory->CreateBitmapFromBuffer(&data, nullptr), E_POINTER);
}

TEST_F(BitmapTest, LockInItsOwnFormatWorksOnTheCallersBuffer) {
    std::vector<BYTE> pixels = imaging_test::patternBuffer(5, 4);
    // 5 pixels at 3 bytes make a 15-byte row with no padding.
    BitmapData data{5, 4, 15, PixelFormat24bppRGB, pixels.data(), 0};
    IBitmapImage* bitmap = nullptr;
    ASSERT_EQ(factory->CreateBitmapFromBuffer(&data, &bitmap), S_OK);
    SIZE size{-1, -1};
    EXPECT_EQ(bitmap->GetSize(&size), S_OK);
    EXPECT_EQ(size.cx, 5);
    EXPECT_EQ(size.cy, 4);

    // Right and bottom are exclusive, so this covers columns 1 to 3 of rows 2 and 3, a 3 by 2
    // area.
    RECT area{1, 2, 4, 4};
    BitmapData locked{};
    ASSERT_EQ(bitmap->LockBits(&area, ImageLockModeRead | ImageLockModeWrite, PixelFormat24bppRGB, &locked), S_OK);
    EXPECT_EQ(locked.Width, 3u);
    EXPECT_EQ(locked.Height, 2u);
    EXPECT_EQ(locked.Stride, 15);
    EXPECT_EQ(locked.PixelFormat, PixelFormat24bppRGB);
    // A lock in the bitmap's own format points into the caller's buffer: row 2 starts at 2*15 = 30
    // bytes and column 1 adds 3, so Scan0 is pixels + 33 with the stride left at 15.
    EXPECT_EQ(locked.Scan0, pixels.data() + 2 * 15 + 1 * 3) << "not in place";

    BitmapData second{};
    // Only one lock at a time; a second lock fails while the first is held.
    EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &second), E_FAIL)
        << "a second lock while locked";
    // UnlockBits checks that the record matches the lock. The same fields with a different Scan0
    // get E_INVALIDARG and leave the lock in place, so the genuine unlock that follows still
    // succeeds.
    BitmapData other = locked;
    other.Scan0 = pixels.data();
    EXPECT_EQ(bitmap->UnlockBits(&other), E_INVALIDARG);
    EXPECT_EQ(bitmap->UnlockBits(&locked), S_OK);
    EXPECT_EQ(bitmap->UnlockBits(&locked), E_FAIL) << "not locked any more";
    EXPECT_EQ(bitmap->Release(), 0u);
}

TEST_F(BitmapTest, LockRefusesRectanglesOutsideTheBitmap) {
    std::vector<BYTE> pixels = imaging_test::patternBuffer(5, 4);
    BitmapData data{5, 4, 15, PixelFormat24bppRGB, pixels.data(), 0};
    IBitmapImage* bitmap = nullptr;
    ASSERT_EQ(factory->CreateBitmapFromBuffer(&data, &bitmap), S_OK);
    // Negative left or top, right past width 5, and bottom past height 4 are refused, and so are
    // an empty rectangle (left equals right) and an inverted one (top below bottom).
    const RECT kOutside[] = {{-1, 0, 5, 4}, {0, -1, 5, 4}, {0, 0, 6, 4}, {0, 0, 5, 5}, {2, 0, 2, 4}, {0, 3, 5, 1}};
    for (const RECT& area : kOutside) {
        BitmapData locked{};
        EXPECT_EQ(bitmap->LockBits(&area, ImageLockModeRead, PixelFormat24bppRGB, &locked), E_INVALIDARG)
            << area.left << "," << area.top << "," << area.right << "," << area.bottom;
    }
    BitmapData locked{};
    EXPECT_EQ(bitmap->LockBits(nullptr, 0, PixelFormat24bppRGB, &locked), E_INVALIDARG) << "neither read nor write";
    // Locking in an indexed format is refused, just as creating a bitmap in one is.
    EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat8bppIndexed, &locked), E_INVALIDARG);
    bitmap->Release();
}

TEST_F(BitmapTest, LockInAnotherFormatConvertsAndWritesBack) {
    // Two pixels, blue green red: pure red and a grey.
    BYTE pixels[6] = {0x00, 0x00, 0xFF, 0x40, 0x80, 0xC0};
    BitmapData data{2, 1, 6, PixelFormat24bppRGB, pixels, 0};
    IBitmapImage* bitmap = nullptr;
    ASSERT_EQ(factory->CreateBitmapFromBuffer(&data, &bitmap), S_OK);

    BitmapData argb{};
    // A lock in another format gives a converted copy. Its stride is 8 because 2 pixels take 4
    // bytes each, and each B,G,R triple becomes 0xAARRGGBB with alpha FF, so bytes 40 80 C0 read
    // as 0xFFC08040.
    ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &argb), S_OK);
    EXPECT_EQ(argb.Stride, 8);
    DWORD read[2];
    std::memcpy(read, argb.Scan0, sizeof read);
    EXPECT_EQ(read[0], 0xFFFF0000u);
    EXPECT_EQ(read[1], 0xFFC08040u);
    ASSERT_EQ(bitmap->UnlockBits(&argb), S_OK);

    BitmapData rgb565{};
    ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead | ImageLockModeWrite, PixelFormat16bppRGB565, &rgb565), S_OK);
    auto* words = static_cast<WORD*>(rgb565.Scan0);
    // Red 0xFF keeps its top 5 bits, 31, which sit at bit 11: 0xF800.
    EXPECT_EQ(words[0], 0xF800);
    // Unlocking with write access converts back: green's 6 bits of 63 expand to 0xFF and red and
    // blue to 0, so bytes 3 to 5 become 00 FF 00 in blue, green, red order.
    words[1] = 0x07E0;  // pure green
    ASSERT_EQ(bitmap->UnlockBits(&rgb565), S_OK);
    EXPECT_EQ(pixels[3], 0x00);
    EXPECT_EQ(pixels[4], 0xFF);
    EXPECT_EQ(pixels[5], 0x00);
    EXPECT_EQ(pixels[2], 0xFF) << "an unchanged pixel keeps its value";
    bitmap->Release();
}

TEST_F(BitmapTest, IsAlsoAnImageAndOneObject) {
    std::vector<BYTE> pixels = imaging_test::patternBuffer(3, 3);
    BitmapData data{3, 3, 9, PixelFormat24bppRGB, pixels.data(), 0};
    IBitmapImage* bitmap = nullptr;
    ASSERT_EQ(factory->CreateBitmapFromBuffer(&data, &bitmap), S_OK);
    IImage* image = nullptr;
    // The bitmap also answers IImage, with both interfaces on one object.
    ASSERT_EQ(bitmap->QueryInterface(IID_IImage, reinterpret_cast<void**>(&image)), S_OK);
    ImageInfo info{};
    EXPECT_EQ(image->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.Width, 3u);
    EXPECT_EQ(info.PixelFormat, PixelFormat24bppRGB);
    EXPECT_TRUE(IsEqualGUID(info.RawDataFormat, ImageFormatMemoryBMP));
    // The bitmap's Release leaves 1 because image still holds a reference to the same object.
    EXPECT_EQ(bitmap->Release(), 1u);
    EXPECT_EQ(image->Release(), 0u);
}

}  // namespace
