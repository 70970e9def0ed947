// A small anti-aliased rasteriser: shapes are signed distance functions in
// pixel units (negative inside), and each pixel is covered by how far its
// centre lies inside the edge, so edges come out smooth at any size.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace artwork {

struct Color {
    float r = 0, g = 0, b = 0, a = 0;  // 0..1, straight (not premultiplied) alpha
};

Color rgb(int r, int g, int b, float a = 1.0f);
Color mix(const Color& from, const Color& to, float t);  // t 0..1

// Distance from a point to the shape's edge, negative inside.
using Shape = std::function<float(float x, float y)>;
// The colour at a point (gradients).
using Paint = std::function<Color(float x, float y)>;

Paint solid(Color color);
// Vertical gradient from top (y0) to bottom (y1).
Paint verticalGradient(float y0, Color top, float y1, Color bottom);
// Elliptic gradient: inner at the centre, outer from the radii (rx, ry) on.
Paint radialGradient(float cx, float cy, float rx, float ry, Color inner, Color outer);

class Canvas {
public:
    Canvas(int width, int height, Color background);

    int width() const { return width_; }
    int height() const { return height_; }
    const Color& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    // Paints the shape over what is there, at opacity (0..1).
    void fill(const Shape& shape, const Paint& paint, float opacity = 1.0f);
    // Paints through a coverage mask (0..1 per pixel, width * height) placed at (dx, dy).
    void fillMask(const std::vector<float>& mask, int maskWidth, int maskHeight, float dx, float dy, const Paint& paint,
                  float opacity = 1.0f);

private:
    void blend(int x, int y, Color source, float coverage);

    int width_;
    int height_;
    std::vector<Color> pixels_;
};

}  // namespace artwork
