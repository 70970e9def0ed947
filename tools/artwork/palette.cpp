/*
 * Reduces a list of colours to a small palette by median cut, and maps colours to their closest
 * palette entry. choosePalette returns the distinct colours when they fit. Otherwise it repeatedly
 * halves the colour group spread widest in any channel and returns each group's rounded average.
 * nearest then picks a palette index by weighted squared distance.
 */
#include "palette.h"

#include <algorithm>
#include <array>
#include <set>
#include <tuple>

namespace artwork {
namespace {

using Box = std::vector<Rgb>;

uint8_t channel(const Rgb& c, int which) { return which == 0 ? c.r : which == 1 ? c.g : c.b; }

// The channel in which the box spreads widest, and how wide.
std::pair<int, int> widest(const Box& box) {
    // Starting at -1 lets the first channel win even with zero range; ties go to the earlier
    // channel, red before green before blue.
    int best = 0, bestRange = -1;
    for (int which = 0; which < 3; ++which) {
        auto [low, high] = std::minmax_element(box.begin(), box.end(), [which](const Rgb& a, const Rgb& b) {
            return channel(a, which) < channel(b, which);
        });
        const int range = channel(*high, which) - channel(*low, which);
        if (range > bestRange) best = which, bestRange = range;
    }
    return {best, bestRange};
}

Rgb average(const Box& box) {
    uint64_t r = 0, g = 0, b = 0;
    for (const auto& c : box) r += c.r, g += c.g, b += c.b;
    const uint64_t n = box.size();
    // Adding n / 2 before dividing rounds to nearest: values 1 and 2 give (3 + 1) / 2 = 2.
    return {static_cast<uint8_t>((r + n / 2) / n), static_cast<uint8_t>((g + n / 2) / n),
            static_cast<uint8_t>((b + n / 2) / n)};
}

}  // namespace

std::vector<Rgb> choosePalette(const std::vector<Rgb>& colors, size_t count) {
    std::set<std::tuple<int, int, int>> distinct;
    for (const auto& c : colors) distinct.insert({c.r, c.g, c.b});
    // The exact path returns the colours in sorted (r, g, b) order, possibly fewer than count.
    if (distinct.size() <= count) {
        std::vector<Rgb> exact;
        for (const auto& [r, g, b] : distinct) {
            exact.push_back({static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
        }
        return exact;
    }
    // Split the box that spreads widest at its median until there are enough.
    std::vector<Box> boxes{colors};
    while (boxes.size() < count) {
        size_t pick = 0;
        int pickRange = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const int range = boxes[i].size() > 1 ? widest(boxes[i]).second : 0;
            if (range > pickRange) pick = i, pickRange = range;
        }
        // A zero widest range means every box holds one colour repeated, so splitting stops and
        // the palette may have fewer than count entries.
        if (pickRange == 0) break;
        Box& box = boxes[pick];
        const int which = widest(box).first;
        std::sort(box.begin(), box.end(),
                  [which](const Rgb& a, const Rgb& b) { return channel(a, which) < channel(b, which); });
        // The lower half keeps floor(n / 2) colours and the upper half the rest: five colours
        // split into 2 and 3.
        Box upper(box.begin() + static_cast<std::ptrdiff_t>(box.size() / 2), box.end());
        box.resize(box.size() / 2);
        boxes.push_back(std::move(upper));
    }
    std::vector<Rgb> palette;
    for (const auto& box : boxes) palette.push_back(average(box));
    return palette;
}

uint8_t nearest(const std::vector<Rgb>& palette, Rgb c) {
    size_t best = 0;
    // Only a strictly smaller distance replaces the best, so ties keep the lower index.
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
        const int dr = palette[i].r - c.r, dg = palette[i].g - c.g, db = palette[i].b - c.b;
        // Weighted as the eye weighs the channels.
        const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (distance < bestDistance) best = i, bestDistance = distance;
    }
    return static_cast<uint8_t>(best);
}

}  // namespace artwork
