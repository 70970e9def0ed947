// JPEG files (baseline, 4:2:0, at a quality from 1 to 100) written and read
// with libjpeg-turbo: the one JPEG coder, for the imaging API's encoder and
// decoder and for the simulator's camera driver and its checks.
//
// Thread: any.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rgb_image.h"

namespace platform::com {

inline constexpr int kDefaultJpegQuality = 90;

// Rows of three bytes a pixel (blue, green, red), top row first, 3 × width
// bytes apart. Quality outside 1..100 is clamped. Nothing when there is no
// picture or the library reports an error; then *error (if given) says why.
std::optional<std::vector<BYTE>> encodeJpeg(std::span<const BYTE> bgr, UINT width, UINT height, int quality,
                                            std::string* error = nullptr);
std::optional<std::vector<BYTE>> encodeJpeg(const RgbImage& image, int quality, std::string* error = nullptr);

// Any JPEG file libjpeg reads, as three bytes a pixel (blue, green, red).
// Nothing when it cannot; then *error (if given) says why. *firstLumaQuant
// (if given) receives the first entry of the luminance quantisation table,
// which tells the quality the file was written at.
std::optional<RgbImage> decodeJpeg(std::span<const BYTE> file, std::string* error = nullptr,
                                   int* firstLumaQuant = nullptr);

}  // namespace platform::com
