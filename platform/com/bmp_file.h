// BMP files as every common tool reads them: BITMAPFILEHEADER, a 40-byte
// BITMAPINFOHEADER, then 24-bit rows bottom-up, each padded with zeros to a
// multiple of four bytes.
//
// Thread: any.
#pragma once

#include <vector>

#include "rgb_image.h"

namespace platform::com {

// dpi 0 leaves the resolution unset.
std::vector<BYTE> encodeBmp(const RgbImage& image, double xdpi, double ydpi);

}  // namespace platform::com
