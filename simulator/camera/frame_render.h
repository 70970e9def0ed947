// Pictures taken from the sensor: a window of the sensor scaled to an output
// size, each output pixel showing the sensor pixel under its centre, in the two
// pixel layouts the driver hands out.
//
// Thread: any.
#pragma once

#include <windef.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "simulator/camera/sensor_scene.h"

namespace sim::camera {

// A window on the sensor, in sensor pixels (right and bottom exclusive).
struct SensorWindow {
    int left = 0, top = 0, right = kSensorWidth, bottom = kSensorHeight;
    bool operator==(const SensorWindow&) const = default;

    // The sensor column and row under the centre of output pixel (column, row)
    // of a picture width × height pixels.
    int sensorX(int column, int width) const {
        return left + static_cast<int>((int64_t{2 * column + 1} * (right - left)) / (2 * width));
    }
    int sensorY(int row, int height) const {
        return top + static_cast<int>((int64_t{2 * row + 1} * (bottom - top)) / (2 * height));
    }
};

// A format's source rectangle as a sensor window; the preview field counts
// half the sensor's pixels, so its rectangles are scaled by 2.
inline SensorWindow sensorWindowOf(const RECT& source, int scale) {
    return {source.left * scale, source.top * scale, source.right * scale, source.bottom * scale};
}

// Rows top first, width pixels of 2 bytes each in the display's format
// (RGB565, little-endian).
void renderRgb565(const Scene& scene, SensorWindow window, int width, int height, uint32_t frame,
                  std::span<uint8_t> out);
// The same frames, for a stream of them: what does not move is sampled once
// for a scene, window and size, and each frame is a copy of it with the
// counter and the marker drawn over.
class PreviewRenderer {
public:
    void render(const std::shared_ptr<const Scene>& scene, SensorWindow window, int width, int height, uint32_t frame,
                std::span<uint8_t> out);

private:
    std::shared_ptr<const Scene> scene_;  // held, so that its address names it
    SensorWindow window_;
    int width_ = 0, height_ = 0;
    std::vector<int> columns_;
    std::vector<uint8_t> still_;  // the frame without what moves
};

// Rows top first, width pixels of 3 bytes each: blue, green, red.
void renderBgr24(const Scene& scene, SensorWindow window, int width, int height, uint32_t frame,
                 std::span<uint8_t> out);

}  // namespace sim::camera
