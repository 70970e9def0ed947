// JPEG files through libjpeg-turbo: the driver's encoder and the decoder that
// checks its files and reads JPEG scenes.
//
// Thread: any.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sim::camera {

// Encodes rows of 24-bit pixels (blue, green, red; top row first, 3 × width
// bytes apart) at a quality of 1 to 100 (values outside are taken as the
// nearest). Nullopt, with *error saying why, when libjpeg refuses.
std::optional<std::vector<uint8_t>> encodeJpeg(std::span<const uint8_t> bgr, int width, int height,
                                               int quality, std::string* error);

struct DecodedJpeg {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // red, green, blue; top row first, 3 × width bytes apart
    int firstLumaQuant = 0;    // the first entry of the luminance quantisation table
};

// Decodes a whole JPEG file. Nullopt, with *error saying why, when it is not one.
std::optional<DecodedJpeg> decodeJpeg(std::span<const uint8_t> bytes, std::string* error);

}  // namespace sim::camera
