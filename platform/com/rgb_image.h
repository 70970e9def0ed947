// An image as the encoders collect it: rows top first, three bytes a pixel
// (blue, green, red), no gaps between rows.
#pragma once

#include <windef.h>

#include <vector>

namespace platform::com {

struct RgbImage {
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> pixels;  // width * 3 * height bytes

    BYTE* row(UINT y) { return pixels.data() + size_t{y} * width * 3; }
    const BYTE* row(UINT y) const { return pixels.data() + size_t{y} * width * 3; }
};

}  // namespace platform::com
