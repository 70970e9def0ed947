// Signed distance functions of the shapes the pictures are made of, in pixels.
#pragma once

#include <initializer_list>
#include <vector>

#include "canvas.h"

namespace artwork {

struct Point {
    float x, y;
};

Shape disc(Point centre, float radius);
// An ellipse; the distance is exact on the axes and close enough elsewhere
// for a smooth edge.
Shape ellipse(Point centre, float rx, float ry);
// A line from a to b with round ends, width wide.
Shape stroke(Point a, Point b, float width);
// A polyline with round joins and ends.
Shape polyline(std::vector<Point> points, float width);
// A circular arc around centre, from angle `from` to `to` (degrees, 0 = up,
// clockwise), drawn width wide with round ends.
Shape arc(Point centre, float radius, float from, float to, float width);
// A filled polygon (even-odd), for straight-edged shapes.
Shape polygon(std::vector<Point> points);
// A rectangle with rounded corners.
Shape roundedRect(Point topLeft, Point bottomRight, float radius);

Shape unite(std::initializer_list<Shape> shapes);
Shape subtract(Shape from, Shape cut);
Shape intersect(Shape a, Shape b);
// The shape moved by (dx, dy).
Shape moved(Shape shape, float dx, float dy);

}  // namespace artwork
