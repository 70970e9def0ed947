/*
 * Checks that a state button shows its bitmap: the program's res/NAME.bmp is read, the button's
 * client origin is mapped to the screen, and a 4-pixel grid of points within 50 pixels of (60, 60)
 * is compared with a screenshot, any differing pixel failing the check with a count.
 */
#include "switch_programs.h"

#include <cmath>
#include <vector>

#include "platform/gdi/bmp_reader.h"
#include "platform/window/screen.h"

namespace switchtest {

::testing::AssertionResult SwitchTest::showsPicture(UINT_PTR id, const char* bmpName) {
    const std::string file = std::string(SWITCH_SOURCE_DIR) + "/" + program().folder + "/res/" + bmpName + ".bmp";
    const std::string bytes = sim::testing::readFile(file);
    DWORD error = 0;
    auto picture =
        platform::gdi::readBmp(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &error);
    if (!picture) return ::testing::AssertionFailure() << "cannot read " << file;

    HWND button = buttonOf(program(), id);
    POINT origin{0, 0};
    if (!button || !ClientToScreen(button, &origin)) return ::testing::AssertionFailure() << "no button " << id;
    auto screen = platform::window::composeScreenshot();
    // Points well inside the disc, where nothing but the picture shows.
    int differing = 0;
    for (int y = 20; y < 100; y += 4) {
        for (int x = 20; x < 100; x += 4) {
            // Radius 50 keeps to the disc, whose rows run 1 to 118 or 0 to 119: (20, 20) lies 56.6
            // away and is skipped, (24, 60) lies 36 away and is checked.
            if (std::hypot(x - 60, y - 60) > 50) continue;
            int sx = origin.x + x, sy = origin.y + y;
            if (sx < 0 || sy < 0 || sx >= screen->width() || sy >= screen->height())
                return ::testing::AssertionFailure() << "off screen";
            if (screen->row(sy)[sx] != picture->pixels->row(y)[x]) ++differing;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels of button " << id << " differ from " << bmpName;
}

}  // namespace switchtest
