// Taking pictures of the scene: a crop window of the sensor scaled to an
// output size by nearest pixel (the centre of each output pixel).
//
// Thread: any.
#pragma once

#include <vector>

#include "scene.h"

namespace sim::camera {

// A preview frame: 320 x 240 pixels of the display's 16-bit format (RGB565,
// little-endian), top row first. source lies on the 800 x 600 preview field,
// which is the sensor at half size.
std::vector<BYTE> renderPreview(const Scene& scene, unsigned frame, const RECT& fieldSource);

// A still: width x height pixels of three bytes (blue, green, red), top row
// first, no gaps. source lies on the sensor.
std::vector<BYTE> renderStill(const Scene& scene, unsigned frame, UINT width, UINT height, const RECT& sensorSource);

// A rectangle clipped to 0, 0, width, height; the whole area when nothing is left.
RECT clipSource(const RECT& source, int width, int height);

}  // namespace sim::camera
