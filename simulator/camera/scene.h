// What the simulated sensor looks at: a colour for every sensor pixel
// (1600 x 1200, top row first) and frame.
//
// The test scene has known geometry, so that a picture tells which crop
// window, size and orientation it was taken with:
// - rows 0-899: eight vertical bars 200 pixels wide, left to right white,
//   yellow, cyan, green, magenta, red, blue, black, crossed by a grey grid
//   (two-pixel lines at every multiple of 100 in x and y);
// - rows 900-1199: a grey ramp left to right, level x * 255 / 1599;
// - on the ramp, an orange 40 x 40 marker at (40 + 40 * frame mod 1480, 940),
//   moving from frame to frame;
// - on the ramp, the frame number in 16 squares of 30 x 30 at y 1100,
//   x = 40 + 40 * bit, least significant bit first: white for 1, black for 0.
//
// An image scene shows a picture file (BMP, PNG or JPEG) stretched over the
// whole sensor.
//
// Thread: any (scenes are immutable).
#pragma once

#include <windef.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace sim::camera {

struct Rgb {
    BYTE r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

class Scene {
public:
    virtual ~Scene() = default;
    // x 0..1599, y 0..1199.
    virtual Rgb at(int x, int y, unsigned frame) const = 0;
};

class TestScene final : public Scene {
public:
    static constexpr int kBarWidth = 200;
    static constexpr int kBarsHeight = 900;
    static constexpr int kGridStep = 100;
    static constexpr int kGridLine = 2;
    static constexpr Rgb kGrid{128, 128, 128};
    static constexpr Rgb kBars[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                     {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    static constexpr Rgb kMarker{255, 128, 0};
    static constexpr int kMarkerSize = 40, kMarkerY = 940;
    static constexpr int kCounterY = 1100, kCounterSize = 30, kCounterBits = 16;

    static int markerX(unsigned frame) { return 40 + static_cast<int>(40 * frame % 1480); }

    Rgb at(int x, int y, unsigned frame) const override;
};

// Nothing when the file is not a BMP, PNG or JPEG picture the platform can read.
std::shared_ptr<const Scene> loadImageScene(const std::filesystem::path& hostFile);

}  // namespace sim::camera
