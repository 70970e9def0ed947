#include "simulator/camera/frame_render.h"

#include <wingdi.h>

#include <cassert>
#include <vector>

#include "platform/gdi/surface.h"

namespace sim::camera {
namespace {

template <typename Store>
void render(const Scene& scene, SensorWindow window, int width, int height, uint32_t frame, Store store) {
    std::vector<int> columns(static_cast<size_t>(width));
    for (int column = 0; column < width; ++column) columns[column] = window.sensorX(column, width);
    for (int row = 0; row < height; ++row) {
        const int y = window.sensorY(row, height);
        for (int column = 0; column < width; ++column) store(row, column, scene.at(columns[column], y, frame));
    }
}

}  // namespace

void renderRgb565(const Scene& scene, SensorWindow window, int width, int height, uint32_t frame,
                  std::span<uint8_t> out) {
    assert(out.size() >= static_cast<size_t>(width) * height * 2);
    render(scene, window, width, height, frame, [&](int row, int column, Rgb colour) {
        const uint16_t pixel = platform::gdi::toRgb565(RGB(colour.r, colour.g, colour.b));
        uint8_t* p = &out[(static_cast<size_t>(row) * width + column) * 2];
        p[0] = static_cast<uint8_t>(pixel & 0xFF);
        p[1] = static_cast<uint8_t>(pixel >> 8);
    });
}

void renderBgr24(const Scene& scene, SensorWindow window, int width, int height, uint32_t frame,
                 std::span<uint8_t> out) {
    assert(out.size() >= static_cast<size_t>(width) * height * 3);
    render(scene, window, width, height, frame, [&](int row, int column, Rgb colour) {
        uint8_t* p = &out[(static_cast<size_t>(row) * width + column) * 3];
        p[0] = colour.b;
        p[1] = colour.g;
        p[2] = colour.r;
    });
}

}  // namespace sim::camera
