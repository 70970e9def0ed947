#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace artwork {
namespace {

float length(float x, float y) { return std::sqrt(x * x + y * y); }

float segmentDistance(Point p, Point a, Point b) {
    const float abx = b.x - a.x, aby = b.y - a.y;
    const float apx = p.x - a.x, apy = p.y - a.y;
    const float lengthSquared = abx * abx + aby * aby;
    const float t = lengthSquared > 0 ? std::clamp((apx * abx + apy * aby) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return length(apx - abx * t, apy - aby * t);
}

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// The point at an angle (0 = up, clockwise) on a circle.
Point onCircle(Point centre, float radius, float degrees) {
    return {centre.x + radius * std::sin(radians(degrees)), centre.y - radius * std::cos(radians(degrees))};
}

}  // namespace

Shape disc(Point centre, float radius) {
    return [=](float x, float y) { return length(x - centre.x, y - centre.y) - radius; };
}

Shape ellipse(Point centre, float rx, float ry) {
    return [=](float x, float y) {
        const float nx = (x - centre.x) / rx, ny = (y - centre.y) / ry;
        const float r = length(nx, ny);
        // Scaled back by the gradient's length, the normalised radius is close
        // to a distance near the edge.
        const float gx = nx / rx, gy = ny / ry;
        const float gradient = r > 0 ? length(gx, gy) / r : 1.0f / std::min(rx, ry);
        return (r - 1) / std::max(gradient, 1e-6f);
    };
}

Shape stroke(Point a, Point b, float width) {
    return [=](float x, float y) { return segmentDistance({x, y}, a, b) - width / 2; };
}

Shape polyline(std::vector<Point> points, float width) {
    return [points = std::move(points), width](float x, float y) {
        float best = std::numeric_limits<float>::max();
        for (size_t i = 1; i < points.size(); ++i)
            best = std::min(best, segmentDistance({x, y}, points[i - 1], points[i]));
        return best - width / 2;
    };
}

Shape arc(Point centre, float radius, float from, float to, float width) {
    const Point start = onCircle(centre, radius, from), end = onCircle(centre, radius, to);
    return [=](float x, float y) {
        // Angle of the point, 0 = up, clockwise, in (-180, 180].
        const float angle = std::atan2(x - centre.x, centre.y - y) * 180.0f / std::numbers::pi_v<float>;
        if (angle >= from && angle <= to) return std::abs(length(x - centre.x, y - centre.y) - radius) - width / 2;
        return std::min(length(x - start.x, y - start.y), length(x - end.x, y - end.y)) - width / 2;
    };
}

Shape polygon(std::vector<Point> points) {
    return [points = std::move(points)](float x, float y) {
        float best = std::numeric_limits<float>::max();
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point a = points[j], b = points[i];
            best = std::min(best, segmentDistance({x, y}, a, b));
            if ((b.y > y) != (a.y > y) && x < (a.x - b.x) * (y - b.y) / (a.y - b.y) + b.x) inside = !inside;
        }
        return inside ? -best : best;
    };
}

Shape roundedRect(Point topLeft, Point bottomRight, float radius) {
    const float cx = (topLeft.x + bottomRight.x) / 2, cy = (topLeft.y + bottomRight.y) / 2;
    const float hx = (bottomRight.x - topLeft.x) / 2 - radius, hy = (bottomRight.y - topLeft.y) / 2 - radius;
    return [=](float x, float y) {
        const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Shape unite(std::initializer_list<Shape> shapes) {
    std::vector<Shape> all(shapes);
    return [all = std::move(all)](float x, float y) {
        float best = std::numeric_limits<float>::max();
        for (const auto& shape : all) best = std::min(best, shape(x, y));
        return best;
    };
}

Shape subtract(Shape from, Shape cut) {
    return [=](float x, float y) { return std::max(from(x, y), -cut(x, y)); };
}

Shape intersect(Shape a, Shape b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Shape moved(Shape shape, float dx, float dy) {
    return [=](float x, float y) { return shape(x - dx, y - dy); };
}

}  // namespace artwork
