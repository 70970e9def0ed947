#include "simulator/camera/frame_render.h"

#include <wingdi.h>

#include <algorithm>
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
    std::vector<int> columns(static_cast<size_t>(width));
    for (int column = 0; column < width; ++column) columns[column] = window.sensorX(column, width);
    auto store = [&](uint8_t* at, uint16_t pixel) {
        at[0] = static_cast<uint8_t>(pixel & 0xFF);
        at[1] = static_cast<uint8_t>(pixel >> 8);
    };
    for (int row = 0; row < height; ++row) {
        const int y = window.sensorY(row, height);
        const uint16_t* line = scene.row565(y);
        uint8_t* target = out.data() + static_cast<size_t>(row) * width * 2;
        for (int column = 0; column < width; ++column) store(target + 2 * column, line[columns[column]]);
        // What moves is drawn over the row where it crosses it: the sensor
        // columns ascend, so each span is one run of output columns.
        int first[2], last[2];
        const int spans = scene.movingSpans(y, frame, first, last);
        for (int i = 0; i < spans; ++i) {
            auto column = std::lower_bound(columns.begin(), columns.end(), first[i]);
            for (; column != columns.end() && *column < last[i]; ++column) {
                const Rgb colour = scene.at(*column, y, frame);
                store(target + 2 * (column - columns.begin()), platform::gdi::toRgb565(RGB(colour.r, colour.g, colour.b)));
            }
        }
    }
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
