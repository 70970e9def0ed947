/*
 * Builds colours and paints as small functions of a point, then rasterises them onto a grid of
 * straight-alpha pixels. fill samples a Shape's signed distance at each pixel centre and turns it
 * into coverage. fillMask takes its coverage from a precomputed mask shifted by a sub-pixel
 * offset. Both pass colour and coverage to blend, which composites the source over the stored
 * pixel, so fills stack in the order they are called.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace artwork {

// Byte channels 0..255 map to 0..1; alpha is passed through unchanged.
Color rgb(int r, int g, int b, float a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

Color mix(const Color& from, const Color& to, float t) {
    // Clamping makes gradients keep their end colours outside their range instead of extrapolating
    // past them.
    t = std::clamp(t, 0.0f, 1.0f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Paint solid(Color color) {
    // The colour is captured by value, so the Paint stays valid after the argument is gone.
    return [color](float, float) { return color; };
}

Paint verticalGradient(float y0, Color top, float y1, Color bottom) {
    // At y0 the fraction is 0 (top) and at y1 it is 1 (bottom); beyond either end, mix's clamp
    // holds the end colour.
    return [=](float, float y) { return mix(top, bottom, (y - y0) / (y1 - y0)); };
}

Paint radialGradient(float cx, float cy, float rx, float ry, Color inner, Color outer) {
    return [=](float x, float y) {
        const float nx = (x - cx) / rx, ny = (y - cy) / ry;
        // The normalised elliptic radius is 0 at the centre and 1 on the ellipse (rx, ry), so
        // after clamping the paint is outer from the radii outward.
        return mix(inner, outer, std::sqrt(nx * nx + ny * ny));
    };
}

Canvas::Canvas(int width, int height, Color background)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, background) {}

// Every pixel of the canvas is visited, with no bounding box, so each fill calls the Shape width *
// height times.
void Canvas::fill(const Shape& shape, const Paint& paint, float opacity) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const float cx = x + 0.5f, cy = y + 0.5f;
            // A pixel is one unit wide: the edge crosses it where |d| < 0.5.
            const float coverage = std::clamp(0.5f - shape(cx, cy), 0.0f, 1.0f);
            if (coverage > 0) blend(x, y, paint(cx, cy), coverage * opacity);
        }
    }
}

void Canvas::fillMask(const std::vector<float>& mask, int maskWidth, int maskHeight, float dx, float dy,
                      const Paint& paint, float opacity) {
    // The mask is placed at whole pixels plus a fraction, shared out between
    // neighbours so that a half-pixel offset stays smooth.
    const int ix = static_cast<int>(std::floor(dx)), iy = static_cast<int>(std::floor(dy));
    const float fx = dx - ix, fy = dy - iy;
    auto sample = [&](int mx, int my) {
        if (mx < 0 || my < 0 || mx >= maskWidth || my >= maskHeight) return 0.0f;
        return mask[static_cast<size_t>(my) * maskWidth + mx];
    };
    // One extra row and column is visited because the fractional shift spreads the mask's last row
    // and column one pixel further; the bounds are clamped to the canvas.
    for (int y = std::max(0, iy); y < std::min(height_, iy + maskHeight + 1); ++y) {
        for (int x = std::max(0, ix); x < std::min(width_, ix + maskWidth + 1); ++x) {
            const int mx = x - ix, my = y - iy;
            // Bilinear placement: each canvas pixel takes a weighted share of the four mask pixels
            // overlapping it; with fx = 0.5 and fy = 0 it takes half of (mx, my) and half of (mx -
            // 1, my).
            const float coverage = sample(mx, my) * (1 - fx) * (1 - fy) + sample(mx - 1, my) * fx * (1 - fy) +
                sample(mx, my - 1) * (1 - fx) * fy + sample(mx - 1, my - 1) * fx * fy;
            if (coverage > 0) blend(x, y, paint(x + 0.5f, y + 0.5f), coverage * opacity);
        }
    }
}

void Canvas::blend(int x, int y, Color source, float coverage) {
    Color& target = pixels_[static_cast<size_t>(y) * width_ + x];
    const float a = std::clamp(source.a * coverage, 0.0f, 1.0f);
    // Porter-Duff "over" with straight alpha: for example, source alpha 0.5 over an opaque target
    // gives outA 1 and each channel halfway between the two.
    const float outA = a + target.a * (1 - a);
    // Both alphas are zero here; returning leaves the pixel unchanged and avoids dividing by zero
    // below.
    if (outA <= 0) return;
    // Colours are weighted by their alpha contributions and divided by the result alpha, so the
    // stored pixel stays un-premultiplied.
    auto channel = [&](float s, float t) { return (s * a + t * target.a * (1 - a)) / outA; };
    target = {channel(source.r, target.r), channel(source.g, target.g), channel(source.b, target.b), outA};
}

}  // namespace artwork
