// Screen changes: what the screen's watchers are told when a window is drawn,
// shown, hidden, moved, sized, restacked or destroyed and when the screen
// turns; that an idle device tells them nothing; and that a watcher which
// never takes its changes holds up nothing.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/gdi/region.h"
#include "platform/kernel/device_clock.h"
#include "platform/window/screen.h"
#include "platform/window/screen_changes.h"
#include "window_test_support.h"

namespace {

using namespace window_test;
using platform::gdi::Region;
using platform::window::ScreenChange;
using platform::window::ScreenWatcher;
using namespace std::chrono_literals;

// A popup without a frame: its client area is its window rectangle.
constexpr DWORD kPopup = WS_POPUP | WS_VISIBLE;
// Checks what a ScreenWatcher gathers when windows are drawn into, shown, hidden, moved, sized,
// restacked or destroyed, when the screen turns, and when nothing happens. The fixture's watcher
// exists for the whole test, and shownWindow takes whatever it gathered from creating and painting
// a window, so each check sees only the change it caused. take returns the gathered change or
// nothing, and wait blocks until one arrives, until its timeout passes or until stop is called. A
// change carries its damage as a screen region together with a device time and a generation.
constexpr RECT kPlace{10, 40, 110, 140};

// Lists a region's rectangles for failure messages, or "nothing" when the region has none.
std::string describe(const Region& region) {
    std::string text;
    for (const RECT& r : region.rects())
        text += "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
            std::to_string(r.bottom) + "} ";
    return text.empty() ? "nothing" : text;
}

// A rectangle lies inside a region exactly when adding it leaves the region unchanged.
bool covers(const Region& region, const RECT& rect) { return region.united(Region(rect)) == region; }

class ScreenChanges : public WindowFixture {
protected:
    // A shown, painted popup, with nothing left for the watcher.
    HWND shownWindow(RECT place = kPlace) {
        HWND hwnd = makeWindow(kPopup, nullptr, 0, 0, place);
        pumpMessages();
        watcher.take();
        return hwnd;
    }

    // Constructed with the fixture, so it gathers every change from the start of each test,
    // including those from setup.
    ScreenWatcher watcher;
};

TEST_F(ScreenChanges, ADrawGivesOneChangeWithItsAreaOnTheScreenAndItsDeviceTime) {
    HWND hwnd = shownWindow();
    const uint64_t before = platform::kernel::deviceClock().nowMs();
    HDC dc = GetDC(hwnd);
    RECT area{5, 5, 25, 15};
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(hwnd, dc);

    auto change = watcher.take();
    ASSERT_TRUE(change);
    // The client rectangle {5,5,25,15} shifted by the window origin (10,40) gives {15,45,35,55} in
    // screen coordinates.
    EXPECT_EQ(change->damage, Region(RECT{15, 45, 35, 55})) << describe(change->damage);
    EXPECT_GE(change->deviceTimeMs, before);
    EXPECT_LE(change->deviceTimeMs, platform::kernel::deviceClock().nowMs());
    // Taking clears what was gathered, so a second take right after the first finds nothing.
    EXPECT_GT(change->generation, 0u);
    EXPECT_FALSE(watcher.take()) << "one draw, one change";
}

TEST_F(ScreenChanges, EveryWindowOperationDamagesWhereTheWindowWasAndIs) {
    struct Case {
        const char* what;
        std::function<void(HWND window, HWND other)> act;
        // Each case lists areas the damage must cover; the damage may be larger than they are.
        std::vector<RECT> damaged;  // at least these
    };
    const RECT otherPlace{60, 90, 160, 190};
    const Case cases[] = {
        {"hide", [](HWND w, HWND) { ShowWindow(w, SW_HIDE); }, {kPlace}},
        {"move",
         [](HWND w, HWND) { SetWindowPos(w, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         {kPlace, {50, 60, 150, 160}}},
        {"resize", [](HWND w, HWND) { MoveWindow(w, 10, 40, 150, 30, TRUE); }, {kPlace, {10, 40, 160, 70}}},
        {"restack", [](HWND, HWND o) { SetWindowPos(o, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }, {otherPlace}},
        {"activate", [](HWND, HWND o) { SetForegroundWindow(o); }, {otherPlace}},
        {"destroy", [](HWND w, HWND) { DestroyWindow(w); }, {kPlace}},
        {"region", [](HWND w, HWND) { SetWindowRgn(w, CreateRectRgn(0, 0, 10, 10), FALSE); }, {kPlace}},
    };
    for (const Case& c : cases) {
        HWND other = shownWindow(otherPlace);
        HWND window = shownWindow();  // on top of the other
        c.act(window, other);
        auto change = watcher.take();
        ASSERT_TRUE(change) << c.what;
        for (const RECT& r : c.damaged)
            EXPECT_TRUE(covers(change->damage, r)) << c.what << ": " << describe(change->damage);
        // Destroying both windows and pumping ends the case; the next shownWindow takes the
        // changes this produces.
        DestroyWindow(window);
        DestroyWindow(other);
        pumpMessages();
    }

    // Showing: the new window's area, before it has painted anything.
    watcher.take();
    HWND shown = makeWindow(kPopup, nullptr, 0, 0, kPlace);
    auto change = watcher.take();
    ASSERT_TRUE(change);
    EXPECT_TRUE(covers(change->damage, kPlace)) << describe(change->damage);
    DestroyWindow(shown);
}

TEST_F(ScreenChanges, TurningTheScreenDamagesAllOfItAsItIsTurned) {
    watcher.take();
    // After a 90 degree turn the whole screen is damaged as turned, 320 wide and 240 high.
    ASSERT_TRUE(platform::window::rotateScreen(90));
    auto change = watcher.take();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->damage, Region(RECT{0, 0, 320, 240})) << describe(change->damage);
    platform::window::rotateScreen(0);
}

TEST_F(ScreenChanges, WhatTheScreenDoesNotShowIsNoChange) {
    // A hidden window, a memory bitmap and a window half off the screen.
    HWND hidden = makeWindow(WS_POPUP);
    HWND offScreen = shownWindow({200, 300, 300, 400});
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, 50, 50);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 100, 100};
    HDC hiddenDc = GetDC(hidden);
    // Neither the hidden window nor the memory bitmap is on screen, so drawing into them must
    // gather no change.
    for (HDC dc : {hiddenDc, memory}) FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(hidden, hiddenDc);
    EXPECT_FALSE(watcher.take());

    HDC dc = GetDC(offScreen);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(offScreen, dc);
    auto change = watcher.take();
    ASSERT_TRUE(change);
    // The window spans {200,300,300,400}, but only {200,300,240,320} lies on the screen, so the
    // damage is clipped to that part.
    EXPECT_EQ(change->damage, Region(RECT{200, 300, 240, 320})) << describe(change->damage);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

TEST_F(ScreenChanges, AnIdleDeviceGivesNone) {
    shownWindow();
    // With nothing drawn or moved, a 300 ms wait ends with no change.
    EXPECT_FALSE(watcher.wait(300ms));
}

TEST_F(ScreenChanges, AWatcherThatNeverTakesHoldsUpNothingAndOthersAreStillTold) {
    HWND hwnd = shownWindow();
    ScreenWatcher idle;  // never takes
    std::optional<ScreenChange> seen;
    // The consumer waits up to 10 s; the first change from the drawing below ends its wait.
    std::thread consumer([&] { seen = watcher.wait(10s); });
    const auto start = std::chrono::steady_clock::now();
    HDC dc = GetDC(hwnd);
    for (int i = 0; i < 2000; ++i) {
        // Dot i lands at x = i % 100 and y = (i / 100) % 100; for example i = 150 gives the pixel
        // (50,1).
        RECT dot{i % 100, (i / 100) % 100, i % 100 + 1, (i / 100) % 100 + 1};
        FillRect(dc, &dot, static_cast<HBRUSH>(GetStockObject(i % 2 ? BLACK_BRUSH : WHITE_BRUSH)));
    }
    ReleaseDC(hwnd, dc);
    consumer.join();
    // The 2000 fills and the consumer's wait must finish within 5 s, showing that the idle watcher
    // holds up neither drawing nor other watchers.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    ASSERT_TRUE(seen);
    // What gathered for the idle one stays one bounded area inside the window.
    auto gathered = idle.take();
    ASSERT_TRUE(gathered);
    EXPECT_TRUE(covers(Region(kPlace), gathered->damage.box())) << describe(gathered->damage);
    // 2000 separate dots must still gather into at most 16 rectangles inside the window.
    EXPECT_LE(gathered->damage.rects().size(), 16u);
}

TEST_F(ScreenChanges, StopEndsAWaitFromAnotherThread) {
    watcher.take();  // the boot's
    // Starts holding a value, so an empty result proves the wait returned nothing.
    std::optional<ScreenChange> seen{ScreenChange{}};
    std::thread consumer([&] { seen = watcher.wait(); });
    // Gives the consumer time to be inside wait before stop is called.
    std::this_thread::sleep_for(50ms);
    watcher.stop();
    consumer.join();
    EXPECT_FALSE(seen);
    EXPECT_FALSE(watcher.wait(0ms)) << "a stopped watcher no longer waits";
}

}  // namespace
