// Fitting a picture into a palette of 16 or 256 colours, for the icons' 4- and
// 8-bit images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace artwork {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// At most `count` colours that represent `colors` well (median cut); exact
// when there are no more distinct colours than that.
std::vector<Rgb> choosePalette(const std::vector<Rgb>& colors, size_t count);

// The index of the palette colour closest to c.
uint8_t nearest(const std::vector<Rgb>& palette, Rgb c);

}  // namespace artwork
