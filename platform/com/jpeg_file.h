// JPEG files (baseline, 4:2:0, at a quality from 1 to 100) written with
// libjpeg-turbo.
//
// Thread: any.
#pragma once

#include <optional>
#include <vector>

#include "rgb_image.h"

namespace platform::com {

inline constexpr int kDefaultJpegQuality = 90;

// Quality outside 1..100 is clamped. Nothing when the library reports an error.
std::optional<std::vector<BYTE>> encodeJpeg(const RgbImage& image, int quality);

}  // namespace platform::com
