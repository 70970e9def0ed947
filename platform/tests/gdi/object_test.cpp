// GDI objects as handles: deletion, stale and wrong-kind handles, selection
// into device contexts, stock objects, a device context's settings, and a
// region taken over by the window system.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "gdi_test_support.h"
#include "platform/gdi/gdi_objects.h"

using gdi_test::kSentinel;
using gdi_test::MemoryDC;
using gdi_test::WindowDC;

namespace {

// A deleted brush, a null handle and two made-up values must all fail the same way in each of five
// calls, with ERROR_INVALID_HANDLE and the call's own failure value.
TEST(GdiObjects, DeletedMadeUpAndNullHandlesFail) {
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    ASSERT_NE(brush, nullptr);
    // Deleting first turns the brush handle stale before it joins the cases.
    ASSERT_TRUE(DeleteObject(brush));
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ cases[] = {brush, nullptr, reinterpret_cast<HGDIOBJ>(0x7ffc), reinterpret_cast<HGDIOBJ>(2)};
    for (HGDIOBJ h : cases) {
        SCOPED_TRACE(::testing::Message() << "handle " << h);
        EXPECT_FAILS_WITH(DeleteObject(h), FALSE, ERROR_INVALID_HANDLE);
        EXPECT_FAILS_WITH(SelectObject(dc, h), nullptr, ERROR_INVALID_HANDLE);
        EXPECT_FAILS_WITH(GetObjectType(h), 0u, ERROR_INVALID_HANDLE);
        // Seeding the record with kSentinel lets the next check prove that a failed GetObjectW
        // wrote nothing.
        LOGBRUSH record{kSentinel, kSentinel, 0};
        EXPECT_FAILS_WITH(GetObjectW(h, sizeof record, &record), 0, ERROR_INVALID_HANDLE);
        EXPECT_EQ(record.lbStyle, kSentinel);
        RECT r{0, 0, 4, 4};
        EXPECT_FAILS_WITH(FillRect(dc, &r, static_cast<HBRUSH>(h)), 0, ERROR_INVALID_HANDLE);
    }
    DeleteDC(dc);
}

// Every handle here is alive but of the wrong kind for the call, so each call must refuse it
// rather than act on another kind of object.
TEST(GdiObjects, WrongKindIsRefused) {
    HRGN region = CreateRectRgn(0, 0, 4, 4);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HDC dc = CreateCompatibleDC(nullptr);
    RECT r{0, 0, 2, 2};
    EXPECT_FAILS_WITH(FillRect(dc, &r, reinterpret_cast<HBRUSH>(region)), 0, ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(CombineRgn(region, region, reinterpret_cast<HRGN>(brush), RGN_OR), ERROR, ERROR_INVALID_HANDLE);
    // The memory DC survives this refused DeleteObject, so it can still be typed in the table
    // below and freed with DeleteDC at the end.
    EXPECT_FAILS_WITH(DeleteObject(dc), FALSE, ERROR_INVALID_HANDLE);  // DeleteDC deletes DCs
    EXPECT_FAILS_WITH(DeleteDC(reinterpret_cast<HDC>(brush)), FALSE, ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(SelectObject(dc, dc), nullptr, ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(SetBkColor(reinterpret_cast<HDC>(brush), 0), CLR_INVALID, ERROR_INVALID_HANDLE);
    // A kernel handle is no GDI object, and a GDI object no kernel object.
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_FAILS_WITH(DeleteObject(event), FALSE, ERROR_INVALID_HANDLE);
    // CloseHandle must refuse a GDI handle, and the GetObjectType check after it proves the brush
    // was not freed on the way.
    EXPECT_FAILS_WITH(CloseHandle(brush), FALSE, ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetObjectType(brush), (DWORD)OBJ_BRUSH) << "CloseHandle left the brush alone";
    CloseHandle(event);

    // Each live handle maps to the type GetObjectType must report: a memory DC is OBJ_MEMDC, and
    // the bitmap a fresh memory DC holds is OBJ_BITMAP.
    const struct {
        HGDIOBJ object;
        DWORD type;
    } kinds[] = {{brush, OBJ_BRUSH},
                 {region, OBJ_REGION},
                 {dc, OBJ_MEMDC},
                 {GetStockObject(BLACK_PEN), OBJ_PEN},
                 {GetStockObject(SYSTEM_FONT), OBJ_FONT},
                 {GetCurrentObject(dc, OBJ_BITMAP), OBJ_BITMAP}};
    for (const auto& k : kinds) EXPECT_EQ(GetObjectType(k.object), k.type);
    {
        // A window DC reports OBJ_DC and DeleteDC refuses it; the block limits the window to this
        // check, before the other objects are freed.
        WindowDC window(4, 4);
        EXPECT_EQ(GetObjectType(window.hdc), (DWORD)OBJ_DC);
        EXPECT_FAILS_WITH(DeleteDC(window.hdc), FALSE, ERROR_INVALID_HANDLE);  // ReleaseDC gives it back
        EXPECT_EQ(GetObjectType(window.hdc), (DWORD)OBJ_DC);
    }
    DeleteObject(region);
    DeleteObject(brush);
    DeleteDC(dc);
}

// One object of each kind is selected into the same DC, and while selected none can be deleted:
// DeleteObject fails with ERROR_BUSY and the handle stays alive.
TEST(GdiObjects, SelectedObjectsCannotBeDeletedUntilDeselected) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
    LOGFONTW lf{};
    lf.lfHeight = -14;
    HFONT font = CreateFontIndirectW(&lf);
    // A 4 by 4, 16-bit bitmap with no initial bits, used only to fill the DC's bitmap slot.
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 16, nullptr);
    const HGDIOBJ objects[] = {brush, pen, font, bitmap};
    std::vector<HGDIOBJ> previous;
    // previous[i] is whatever objects[i] displaced; since each kind has its own slot, selecting
    // previous[i] back must return objects[i].
    for (HGDIOBJ object : objects) previous.push_back(SelectObject(dc, object));
    for (HGDIOBJ object : objects) {
        SCOPED_TRACE(::testing::Message() << "type " << GetObjectType(object));
        EXPECT_FAILS_WITH(DeleteObject(object), FALSE, ERROR_BUSY);
        EXPECT_NE(GetObjectType(object), 0u) << "the handle stays valid";
    }
    // Selecting the first objects back returns the program's objects.
    for (size_t i = 0; i < previous.size(); ++i) EXPECT_EQ(SelectObject(dc, previous[i]), objects[i]);
    for (HGDIOBJ object : objects) EXPECT_TRUE(DeleteObject(object));

    // A device context that goes lets go of what it held.
    HBRUSH held = CreateSolidBrush(RGB(9, 9, 9));
    // The SelectObject result is not needed; the brush only has to be held by the DC.
    SelectObject(dc, held);
    EXPECT_FALSE(DeleteObject(held));
    // DeleteDC lets go of the selected brush, so the DeleteObject after it succeeds where the one
    // before failed.
    ASSERT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(held));
}

TEST(GdiObjects, NewMemoryDCHoldsTheStockObjectsAndAOnePixelMonochromeBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    BITMAP bm;
    // Filling the record with 0xAB means any field GetObjectW leaves unwritten fails the checks
    // below.
    std::memset(&bm, 0xAB, sizeof bm);
    ASSERT_EQ(GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm), (int)sizeof(BITMAP));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // BITSPIXEL follows the selected bitmap: 1 here with the default bitmap, 16 after the colour
    // bitmap is selected further down.
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);

    // The classic mistake: a bitmap compatible with that DC is monochrome.
    HBITMAP mono = CreateCompatibleBitmap(dc, 8, 8);
    // The bitmap made compatible with the memory DC takes that DC's 1-bit format, not the
    // display's.
    ASSERT_EQ(GetObjectW(mono, sizeof bm, &bm), (int)sizeof(BITMAP));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    WindowDC window(4, 4);
    HBITMAP colour = CreateCompatibleBitmap(window.hdc, 8, 8);
    ASSERT_EQ(GetObjectW(colour, sizeof bm, &bm), (int)sizeof(BITMAP));
    EXPECT_EQ(bm.bmBitsPixel, 16);
    // 8 pixels of 2 bytes each give 16 bytes per row; bmBits is null because this bitmap was made
    // with no pixel pointer the program can see.
    EXPECT_EQ(bm.bmWidthBytes, 16);
    EXPECT_EQ(bm.bmBits, nullptr);
    // Selecting the colour bitmap displaces the monochrome default; DeleteDC then releases it, so
    // the DeleteObject calls after it can succeed.
    SelectObject(dc, colour);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 16);
    DeleteDC(dc);
    DeleteObject(mono);
    DeleteObject(colour);
}

// A bitmap may be selected into only one DC at a time; a second DC is refused with
// ERROR_INVALID_PARAMETER until the first lets go.
TEST(GdiObjects, ABitmapGoesIntoOneMemoryDCAtATime) {
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 16, nullptr);
    HDC first = CreateCompatibleDC(nullptr), second = CreateCompatibleDC(nullptr);
    HGDIOBJ original = SelectObject(first, bitmap);
    ASSERT_NE(original, nullptr);
    EXPECT_FAILS_WITH(SelectObject(second, bitmap), nullptr, ERROR_INVALID_PARAMETER);
    // Selecting it again into the DC that already holds it returns non-null.
    EXPECT_NE(SelectObject(first, bitmap), nullptr) << "selecting it again into its own DC is fine";
    WindowDC window(4, 4);
    // Putting the original bitmap back frees this one from the first DC.
    SelectObject(first, original);
    // Even when free, the bitmap is refused by a window DC with ERROR_INVALID_PARAMETER.
    EXPECT_FAILS_WITH(SelectObject(window.hdc, bitmap), nullptr, ERROR_INVALID_PARAMETER);
    EXPECT_NE(SelectObject(second, bitmap), nullptr);
    DeleteDC(first);
    DeleteDC(second);
    // DeleteDC(second) released the bitmap, so it can be deleted.
    EXPECT_TRUE(DeleteObject(bitmap));
}

// Each row gives a stock index, its object type, its colour and its style; the colour is checked
// only for solid styles, so the 0 on the null rows is not compared.
TEST(GdiObjects, StockObjects) {
    const struct {
        int index;
        DWORD type;
        COLORREF colour;
        UINT style;
    } stock[] = {
        {WHITE_BRUSH, OBJ_BRUSH, RGB(255, 255, 255), BS_SOLID},
        {LTGRAY_BRUSH, OBJ_BRUSH, RGB(192, 192, 192), BS_SOLID},
        {GRAY_BRUSH, OBJ_BRUSH, RGB(128, 128, 128), BS_SOLID},
        {DKGRAY_BRUSH, OBJ_BRUSH, RGB(64, 64, 64), BS_SOLID},
        {BLACK_BRUSH, OBJ_BRUSH, RGB(0, 0, 0), BS_SOLID},
        {NULL_BRUSH, OBJ_BRUSH, 0, BS_NULL},
        {WHITE_PEN, OBJ_PEN, RGB(255, 255, 255), PS_SOLID},
        {BLACK_PEN, OBJ_PEN, RGB(0, 0, 0), PS_SOLID},
        {NULL_PEN, OBJ_PEN, 0, PS_NULL},
    };
    for (const auto& s : stock) {
        SCOPED_TRACE(::testing::Message() << "stock object " << s.index);
        HGDIOBJ object = GetStockObject(s.index);
        ASSERT_NE(object, nullptr);
        // Asking twice must give the same handle, not a new object.
        EXPECT_EQ(GetStockObject(s.index), object) << "the same object every time";
        EXPECT_EQ(GetObjectType(object), s.type);
        if (s.type == OBJ_BRUSH) {
            // Seeding the style field with kSentinel shows whether GetObjectW really filled the
            // record.
            LOGBRUSH lb{kSentinel, kSentinel, 0};
            EXPECT_EQ(GetObjectW(object, sizeof lb, &lb), (int)sizeof lb);
            EXPECT_EQ(lb.lbStyle, s.style);
            if (s.style == BS_SOLID) {
                EXPECT_EQ(lb.lbColor, s.colour);
            }
        } else {
            LOGPEN lp{kSentinel, {0, 0}, kSentinel};
            EXPECT_EQ(GetObjectW(object, sizeof lp, &lp), (int)sizeof lp);
            EXPECT_EQ(lp.lopnStyle, s.style);
            if (s.style == PS_SOLID) {
                EXPECT_EQ(lp.lopnColor, s.colour);
            }
        }
        // Deleting a stock object is allowed and does nothing.
        EXPECT_TRUE(DeleteObject(object));
        // The type check after DeleteObject proves the stock object is still alive.
        EXPECT_EQ(GetObjectType(object), s.type);
    }
    // Indices outside the table above are refused with ERROR_INVALID_PARAMETER, negative and large
    // ones alike.
    for (int index : {-1, 9, 12, 14, 1000}) EXPECT_FAILS_WITH(GetStockObject(index), nullptr, ERROR_INVALID_PARAMETER);
}

TEST(GdiObjects, GetObjectCopiesNoMoreThanItsRecord) {
    LOGFONTW lf{};
    lf.lfHeight = -20;
    lf.lfWeight = FW_BOLD;
    // The copy takes the literal's terminating zero, so the face name is terminated.
    std::memcpy(lf.lfFaceName, u"Anything", sizeof(u"Anything"));
    HFONT font = CreateFontIndirectW(&lf);
    // The buffer is 16 bytes larger than LOGFONTW and filled with 0xAB, so the loop below can
    // prove nothing was written past the record.
    unsigned char buffer[sizeof(LOGFONTW) + 16];
    std::memset(buffer, 0xAB, sizeof buffer);
    EXPECT_EQ(GetObjectW(font, sizeof buffer, buffer), (int)sizeof(LOGFONTW));
    LOGFONTW back;
    std::memcpy(&back, buffer, sizeof back);
    EXPECT_EQ(back.lfHeight, -20);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    EXPECT_EQ(std::u16string(back.lfFaceName), u"Anything");
    for (size_t i = sizeof(LOGFONTW); i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0xAB) << "guard byte " << i;
    // A null buffer of size 0 asks only for the record size.
    EXPECT_EQ(GetObjectW(font, 0, nullptr), (int)sizeof(LOGFONTW));
    // A font accepts a short buffer: 4 bytes are copied and 4 is returned, unlike the bitmap
    // below.
    EXPECT_EQ(GetObjectW(font, 4, buffer), 4);

    HBITMAP bitmap = CreateBitmap(3, 2, 1, 16, nullptr);
    unsigned char small[sizeof(BITMAP) - 1];
    std::memset(small, 0xAB, sizeof small);
    // A bitmap buffer one byte short fails with ERROR_INVALID_PARAMETER, and the loop after it
    // shows no byte was written.
    EXPECT_FAILS_WITH(GetObjectW(bitmap, sizeof small, small), 0, ERROR_INVALID_PARAMETER);
    for (unsigned char b : small) ASSERT_EQ(b, 0xAB);
    EXPECT_EQ(GetObjectW(bitmap, 0, nullptr), (int)sizeof(BITMAP));
    // A negative size fails with ERROR_INVALID_PARAMETER instead of being read as a large one.
    EXPECT_FAILS_WITH(GetObjectW(bitmap, -1, small), 0, ERROR_INVALID_PARAMETER);

    // A face name that fills its array without a terminator is cut short.
    for (WCHAR& c : lf.lfFaceName) c = u'x';
    // With all LF_FACESIZE characters set to 'x', the stored name keeps LF_FACESIZE - 1 of them
    // plus a terminator, which the next two checks confirm.
    HFONT unterminated = CreateFontIndirectW(&lf);
    ASSERT_EQ(GetObjectW(unterminated, sizeof back, &back), (int)sizeof back);
    EXPECT_EQ(std::u16string(back.lfFaceName).size(), size_t{LF_FACESIZE - 1});
    EXPECT_FAILS_WITH(CreateFontIndirectW(nullptr), nullptr, ERROR_INVALID_PARAMETER);
    for (HGDIOBJ h : {static_cast<HGDIOBJ>(font), static_cast<HGDIOBJ>(unterminated), static_cast<HGDIOBJ>(bitmap)})
        DeleteObject(h);
}

// Each setter returns the value it replaced, so the first calls also show a new memory DC's
// defaults: OPAQUE, a white background, black text, and top-left alignment.
TEST(DeviceContexts, SettersReturnThePreviousValue) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    // 3 is neither TRANSPARENT nor OPAQUE; the call fails and the mode stays OPAQUE.
    EXPECT_FAILS_WITH(SetBkMode(dc, 3), 0, ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);

    EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkColor(dc, RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(GetBkColor(dc), RGB(4, 5, 6));
    EXPECT_EQ(SetTextColor(dc, RGB(7, 8, 9)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, RGB(0, 0, 0)), RGB(7, 8, 9));
    EXPECT_EQ(SetTextAlign(dc, TA_BASELINE | TA_CENTER), (UINT)(TA_TOP | TA_LEFT));
    EXPECT_EQ(GetTextAlign(dc), (UINT)(TA_BASELINE | TA_CENTER));
    DeleteDC(dc);

    // After DeleteDC the handle is stale: every call fails with ERROR_INVALID_HANDLE and returns
    // its own failure value (0, CLR_INVALID, GDI_ERROR or null).
    EXPECT_FAILS_WITH(SetBkMode(dc, OPAQUE), 0, ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(SetTextColor(dc, 0), CLR_INVALID, ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(GetBkColor(dc), CLR_INVALID, ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(SetTextAlign(dc, TA_LEFT), (UINT)GDI_ERROR, ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(GetDeviceCaps(dc, BITSPIXEL), 0, ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(CreateCompatibleDC(dc), nullptr, ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(DeleteDC(dc), FALSE, ERROR_INVALID_HANDLE);
}

TEST(DeviceContexts, DeviceCapsFollowTheDisplay) {
    WindowDC window(8, 8);
    // The current display size is saved so it can be restored at the end, leaving later tests
    // unaffected.
    const SIZE before = platform::gdi::displaySize();
    EXPECT_EQ(GetDeviceCaps(window.hdc, BITSPIXEL), 16);
    EXPECT_EQ(GetDeviceCaps(window.hdc, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(window.hdc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(window.hdc, TECHNOLOGY), DT_RASDISPLAY);
    platform::gdi::setDisplaySize({320, 240});  // the screen turned
    // HORZRES and VERTRES are read when asked, so the DC made before the change reports the new
    // 320 by 240.
    EXPECT_EQ(GetDeviceCaps(window.hdc, HORZRES), 320);
    EXPECT_EQ(GetDeviceCaps(window.hdc, VERTRES), 240);
    HDC memory = CreateCompatibleDC(window.hdc);
    // A memory DC made from the window DC reports the display's resolution too.
    EXPECT_EQ(GetDeviceCaps(memory, HORZRES), 320) << "a memory DC reports its display";
    DeleteDC(memory);
    platform::gdi::setDisplaySize(before);
    EXPECT_EQ(GetDeviceCaps(window.hdc, HORZRES), before.cx);
}

TEST(DeviceContexts, ClipFunctionsNarrowWhatIsDrawn) {
    // The expected clip box, -1 to 8, is the region's columns 0 to 9 moved by the {1, 0} passed to
    // the window.
    WindowDC window(10, 4, {1, 0}, platform::gdi::Region(RECT{0, 0, 9, 4}));
    gdi_test::fillSurface(*window.surface, RGB(255, 255, 255));
    RECT box{};
    EXPECT_EQ(GetClipBox(window.hdc, &box), SIMPLEREGION);
    EXPECT_EQ(gdi_test::describe(box), gdi_test::describe({-1, 0, 8, 4})) << "DC coordinates";

    // Intersecting with DC columns 0 to 6 leaves surface columns 1 to 6, and excluding DC columns
    // 2 to 4 on rows 1 to 3 carves out surface columns 3 and 4 on rows 1 and 2, as the picture
    // shows.
    EXPECT_EQ(IntersectClipRect(window.hdc, 0, 0, 6, 4), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(window.hdc, 2, 1, 4, 3), COMPLEXREGION);
    RECT all{-5, -5, 50, 50};
    FillRect(window.hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_PICTURE(*window.surface, 0, 0, {".######...", ".##..##...", ".##..##...", ".######..."});
    // Selecting the region replaces the earlier clip: DC columns 7 to 20 on rows 0 and 1 meet the
    // window's region only at surface column 8, which is the only place gray appears.
    HRGN region = CreateRectRgn(7, 0, 20, 2);
    EXPECT_EQ(SelectObject(window.hdc, region), reinterpret_cast<HGDIOBJ>(SIMPLEREGION))
        << "a region selects as the clip";
    // The DC clips with its own copy, so deleting the program's region does not change the drawing
    // below.
    DeleteObject(region);  // the DC keeps its own copy
    FillRect(window.hdc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    EXPECT_PICTURE(*window.surface, 0, 0, {".######.g.", ".##..##.g.", ".##..##...", ".######..."});
    // A null region removes the clip, and the box returns to the window's full -1 to 8.
    EXPECT_EQ(SelectClipRgn(window.hdc, nullptr), SIMPLEREGION);
    EXPECT_EQ(GetClipBox(window.hdc, &box), SIMPLEREGION);
    EXPECT_EQ(gdi_test::describe(box), gdi_test::describe({-1, 0, 8, 4}));
    RECT untouched{1, 2, 3, 4};
    // A null DC fails and leaves the seeded rectangle as it was.
    EXPECT_FAILS_WITH(GetClipBox(nullptr, &untouched), ERROR, ERROR_INVALID_HANDLE);
    EXPECT_EQ(gdi_test::describe(untouched), gdi_test::describe({1, 2, 3, 4}));
}

// takeRegion moves ownership of the handle's region into a platform Region, after which the handle
// is no longer valid to the program.
TEST(WindowRegions, ARegionGivenToAWindowIsTheSystemsFromThenOn) {
    HRGN region = CreateRectRgn(0, 0, 10, 10);
    HRGN hole = CreateRectRgn(2, 2, 4, 4);
    CombineRgn(region, region, hole, RGN_DIFF);
    // The region is 0 to 10 with a 2 to 4 hole, so (0, 0) is inside and (3, 3) is not.
    std::optional<platform::gdi::Region> taken = platform::gdi::takeRegion(region);
    ASSERT_TRUE(taken.has_value());
    EXPECT_TRUE(taken->contains(0, 0));
    EXPECT_FALSE(taken->contains(3, 3));

    // The program's later calls with the handle change nothing and fail.
    EXPECT_FAILS_WITH(DeleteObject(region), FALSE, ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(CombineRgn(region, hole, nullptr, RGN_COPY), ERROR, ERROR_INVALID_HANDLE);
    EXPECT_FALSE(taken->contains(3, 3));
    // Seeding the last error shows that the failed second take sets ERROR_INVALID_HANDLE itself.
    SetLastError(kSentinel);
    EXPECT_FALSE(platform::gdi::takeRegion(region).has_value()) << "a region has one owner";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    // A brush handle is refused, so only real region handles can be taken.
    EXPECT_FALSE(platform::gdi::takeRegion(reinterpret_cast<HRGN>(GetStockObject(BLACK_BRUSH))).has_value());

    // GetWindowRgn's copy into a program's region.
    ASSERT_TRUE(platform::gdi::setRegion(hole, *taken));
    EXPECT_TRUE(PtInRegion(hole, 9, 9));
    EXPECT_FALSE(PtInRegion(hole, 3, 3));
    DeleteObject(hole);
}

// Any thread may draw: a camera preview draws from its own thread while the
// screen is composed on another.
TEST(DeviceContexts, DrawingFromManyThreadsAtOnce) {
    // The composer thread copies the window surface into this separate screen surface again and
    // again until stop is set.
    auto screen = std::make_shared<gdi_test::Surface>(64, 64);
    WindowDC window(64, 64);
    std::atomic<bool> stop{false};
    std::thread composer([&] {
        while (!stop)
            platform::gdi::composeScreen(*screen,
                                         {{window.surface, {0, 0}, platform::gdi::Region(RECT{0, 0, 64, 64})}});
    });
    std::vector<std::thread> painters;
    for (int t = 0; t < 3; ++t)
        painters.emplace_back([&, t] {
            // Painter t fills its 32 by 24 frame with 0x1111 times t + 1, so the three painters
            // draw 0x1111, 0x2222 and 0x3333.
            std::vector<uint16_t> frame(32 * 24, static_cast<uint16_t>(0x1111 * (t + 1)));
            for (int i = 0; i < 50; ++i) {
                // Every iteration makes and frees its own memory DC and bitmap, and puts the old
                // bitmap back before freeing them.
                HDC memory = CreateCompatibleDC(window.hdc);
                HBITMAP bitmap = CreateBitmap(32, 24, 1, 16, frame.data());
                HGDIOBJ old = SelectObject(memory, bitmap);
                // Each frame is stretched to fill the whole 64 by 64 window while the other
                // painters and the composer are running.
                StretchBlt(window.hdc, 0, 0, 64, 64, memory, 0, 0, 32, 24, SRCCOPY);
                SelectObject(memory, old);
                DeleteObject(bitmap);
                DeleteDC(memory);
            }
        });
    for (auto& p : painters) p.join();
    // stop is set only after every painter has joined, so composition runs through all the
    // drawing.
    stop = true;
    composer.join();
    const uint16_t last = window.surface->row(0)[0];
    // The last pixel must be one of the three frame colours, not a mix of them or a leftover.
    EXPECT_TRUE(last == 0x1111 || last == 0x2222 || last == 0x3333);
}

}  // namespace
