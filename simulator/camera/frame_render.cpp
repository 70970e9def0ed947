/*
 * Samples a window of the sensor scene into RGB565 preview frames and BGR24 stills, with each
 * output pixel taking the scene pixel under its centre. The column mapping is computed once per
 * picture. The RGB565 path splits a frame into a static part, read from the scene's ready-made 565
 * rows, and the moving spans drawn over it for each frame. The preview renderer keeps the static
 * part between frames and redraws it only when the scene, window or size changes.
 */
#include "simulator/camera/frame_render.h"

#include <wingdi.h>

#include <algorithm>
#include <cassert>
#include <vector>

#include "platform/gdi/surface.h"

namespace sim::camera {
namespace {

// A generic sampler, used for stills: every pixel asks the scene for its colour and passes it to
// store, which decides the layout.
template <typename Store>
void render(const Scene& scene, SensorWindow window, int width, int height, uint32_t frame, Store store) {
    std::vector<int> columns(static_cast<size_t>(width));
    for (int column = 0; column < width; ++column) columns[column] = window.sensorX(column, width);
    for (int row = 0; row < height; ++row) {
        const int y = window.sensorY(row, height);
        for (int column = 0; column < width; ++column) store(row, column, scene.at(columns[column], y, frame));
    }
}

// Little-endian, so 0xF800 is stored as the bytes 00 F8.
void store565(uint8_t* at, uint16_t pixel) {
    at[0] = static_cast<uint8_t>(pixel & 0xFF);
    at[1] = static_cast<uint8_t>(pixel >> 8);
}

// Output columns map to non-decreasing sensor columns, which the binary search in drawMoving565
// relies on.
std::vector<int> sensorColumns(SensorWindow window, int width) {
    std::vector<int> columns(static_cast<size_t>(width));
    for (int column = 0; column < width; ++column) columns[column] = window.sensorX(column, width);
    return columns;
}

// The frame without what moves: one scene row per output row.
void renderStill565(const Scene& scene, SensorWindow window, const std::vector<int>& columns, int height,
                    uint8_t* out) {
    const int width = static_cast<int>(columns.size());
    for (int row = 0; row < height; ++row) {
        // A scene row is fetched for each output row, even when several output rows map to the
        // same sensor row.
        const uint16_t* line = scene.row565(window.sensorY(row, height));
        uint8_t* target = out + static_cast<size_t>(row) * width * 2;
        for (int column = 0; column < width; ++column) store565(target + 2 * column, line[columns[column]]);
    }
}

// What moves, drawn over the rows it crosses: the sensor columns ascend, so
// each span is one run of output columns.
void drawMoving565(const Scene& scene, SensorWindow window, const std::vector<int>& columns, int height, uint32_t frame,
                   uint8_t* out) {
    const int width = static_cast<int>(columns.size());
    for (int row = 0; row < height; ++row) {
        const int y = window.sensorY(row, height);
        int first[2], last[2];
        // first and last have room for two spans. last is exclusive, as the loop below stops
        // before it.
        const int spans = scene.movingSpans(y, frame, first, last);
        uint8_t* target = out + static_cast<size_t>(row) * width * 2;
        for (int i = 0; i < spans; ++i) {
            // lower_bound finds the first output column whose sensor column reaches the span, and
            // the walk stops at the span's end, so only that run of columns is redrawn.
            auto column = std::lower_bound(columns.begin(), columns.end(), first[i]);
            for (; column != columns.end() && *column < last[i]; ++column) {
                const Rgb colour = scene.at(*column, y, frame);
                store565(target + 2 * (column - columns.begin()),
                         platform::gdi::toRgb565(RGB(colour.r, colour.g, colour.b)));
            }
        }
    }
}

}  // namespace

void renderRgb565(const Scene& scene, SensorWindow window, int width, int height, uint32_t frame,
                  std::span<uint8_t> out) {
    assert(out.size() >= static_cast<size_t>(width) * height * 2);
    const std::vector<int> columns = sensorColumns(window, width);
    renderStill565(scene, window, columns, height, out.data());
    drawMoving565(scene, window, columns, height, frame, out.data());
}

void PreviewRenderer::render(const std::shared_ptr<const Scene>& scene, SensorWindow window, int width, int height,
                             uint32_t frame, std::span<uint8_t> out) {
    const size_t bytes = static_cast<size_t>(width) * height * 2;
    assert(out.size() >= bytes);
    // The scene is compared by pointer, which stays meaningful because the renderer holds it. A
    // different Scene object with the same content still causes a re-render.
    if (scene != scene_ || !(window == window_) || width != width_ || height != height_) {
        scene_ = scene;
        window_ = window;
        width_ = width;
        height_ = height;
        columns_ = sensorColumns(window, width);
        still_.resize(bytes);
        renderStill565(*scene, window, columns_, height, still_.data());
    }
    // Each frame starts from a full copy of the cached static part, so the previous frame's moving
    // pixels are overwritten.
    std::copy_n(still_.data(), bytes, out.data());
    drawMoving565(*scene, window, columns_, height, frame, out.data());
}

void renderBgr24(const Scene& scene, SensorWindow window, int width, int height, uint32_t frame,
                 std::span<uint8_t> out) {
    assert(out.size() >= static_cast<size_t>(width) * height * 3);
    // Three bytes per pixel in blue, green, red order, with rows packed and no padding.
    render(scene, window, width, height, frame, [&](int row, int column, Rgb colour) {
        uint8_t* p = &out[(static_cast<size_t>(row) * width + column) * 3];
        p[0] = colour.b;
        p[1] = colour.g;
        p[2] = colour.r;
    });
}

}  // namespace sim::camera
