// The preview frame's quarter turn, pixel by pixel against its definition.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "camera/preview/FrameTurn.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr size_t kPixels = size_t(kWidth) * kHeight;
constexpr size_t kGuard = 64;  // pixels of fence on each side of the target

TEST(FrameTurnTest, EveryPixelLandsWhereTheTurnPutsItAndNothingElseIsWritten) {
    // Distinct neighbours in every direction, so a pixel from the wrong row,
    // column or block cannot match by chance.
    std::vector<uint16_t> source(kPixels);
    for (size_t i = 0; i < kPixels; ++i) source[i] = static_cast<uint16_t>(i * 2654435761u >> 9);

    struct Case {
        BOOL clockwise;
        int (*row)(int x, int y);
        int (*column)(int x, int y);
    };
    const Case cases[] = {
        {TRUE, [](int x, int) { return x; }, [](int, int y) { return kHeight - 1 - y; }},
        {FALSE, [](int x, int) { return kWidth - 1 - x; }, [](int, int y) { return y; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clockwise ? "clockwise" : "counter-clockwise");
        std::vector<uint16_t> target(kPixels + 2 * kGuard, 0xA5A5);
        TurnFrame(reinterpret_cast<const BYTE*>(source.data()), reinterpret_cast<BYTE*>(target.data() + kGuard),
                  c.clockwise);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint16_t got = target[kGuard + size_t(c.row(x, y)) * kHeight + c.column(x, y)];
                if (got != source[size_t(y) * kWidth + x] && ++wrong <= 5)
                    ADD_FAILURE() << "source pixel (" << x << ", " << y << ") is " << got << " in the target";
            }
        EXPECT_EQ(wrong, 0);
        for (size_t i = 0; i < kGuard; ++i) {
            EXPECT_EQ(target[i], 0xA5A5) << "written before the target";
            EXPECT_EQ(target[kGuard + kPixels + i], 0xA5A5) << "written after the target";
        }
    }
}

}  // namespace
