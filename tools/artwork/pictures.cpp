#include "pictures.h"

#include <algorithm>

#include "shapes.h"

namespace artwork {
namespace {

constexpr Point kCentre{60, 60};
constexpr float kOuterRadius = 59.5f;  // leaves half a pixel of the square for the edge's smoothing
constexpr float kFaceRadius = 54.0f;
const Color kWhite = rgb(255, 255, 255);
const Color kClear = rgb(255, 255, 255, 0);

// The Bluetooth rune: an upright stroke with two arrowheads to the right, whose
// tails cross to the left.
Shape bluetoothRune(Point centre, float height, float width, float stroke) {
    const float h2 = height / 2, h4 = height / 4;
    return polyline({{centre.x - width, centre.y - h4},
                     {centre.x + width, centre.y + h4},
                     {centre.x, centre.y + h2},
                     {centre.x, centre.y - h2},
                     {centre.x + width, centre.y - h4},
                     {centre.x - width, centre.y + h4}},
                    stroke);
}

// Three arcs opening upwards over a dot: the wireless sign.
Shape wirelessArcs(Point base) {
    constexpr float kWidth = 6.5f;
    return unite({disc(base, 5.5f), arc(base, 13, -45, 45, kWidth), arc(base, 23.5f, -45, 45, kWidth),
                  arc(base, 34, -45, 45, kWidth)});
}

void drawInk(Canvas& canvas, const Font& font, const Shape& symbol, std::string_view word, const ButtonColors& colors) {
    constexpr float kBaseline = 100;
    constexpr int kWordHeight = 21;
    const float offset = colors.shadowOffset;
    canvas.fill(moved(symbol, 0, offset), solid(colors.inkShadow));
    font.drawCentred(canvas, word, kCentre.x, kBaseline + offset, kWordHeight, solid(colors.inkShadow));
    canvas.fill(symbol, solid(colors.ink));
    font.drawCentred(canvas, word, kCentre.x, kBaseline, kWordHeight, solid(colors.ink));
}

void drawCross(Canvas& canvas) {
    const Point a{31, 31}, b{89, 89}, c{89, 31}, d{31, 89};
    const Shape outline = unite({stroke(a, b, 19), stroke(c, d, 19)});
    const Shape bar = unite({stroke(a, b, 14), stroke(c, d, 14)});
    canvas.fill(moved(outline, 0, 2), solid(rgb(0, 0, 0, 0.25f)));  // it lies on the button
    canvas.fill(outline, solid(rgb(110, 0, 0)));
    canvas.fill(bar, verticalGradient(25, rgb(255, 95, 80), 95, rgb(200, 0, 0)));
    // A gloss line along the upper side of each bar.
    const Shape shine = unite({stroke({a.x + 1, a.y - 2.5f}, {b.x - 4, b.y - 6.5f}, 2.5f),
                               stroke({c.x - 1, c.y - 2.5f}, {d.x + 4, d.y - 6.5f}, 2.5f)});
    canvas.fill(intersect(shine, bar), solid(rgb(255, 255, 255, 0.45f)));
}

}  // namespace

ButtonColors lightBlueOn() {
    return {rgb(135, 210, 255),     rgb(15, 125, 215),
            rgb(40, 120, 190),      rgb(5, 55, 115),
            rgb(130, 235, 255),     kWhite,
            rgb(0, 50, 110, 0.55f), 1.5f};
}

ButtonColors blueOn() {
    return {rgb(90, 140, 255), rgb(10, 45, 185), rgb(30, 60, 160),     rgb(5, 20, 90),
            rgb(90, 170, 255), kWhite,           rgb(0, 15, 80, 0.6f), 1.5f};
}

ButtonColors greyOff() {
    return {rgb(232, 232, 232), rgb(135, 135, 135), rgb(150, 150, 150),       rgb(75, 75, 75),
            rgb(240, 240, 240), rgb(95, 95, 95),    rgb(255, 255, 255, 0.7f), 1.2f};
}

Canvas drawButton(const Font& font, Symbol symbol, const ButtonColors& colors, std::string_view word, bool crossed) {
    Canvas canvas(kButtonSize, kButtonSize, kWhite);
    const Shape outer = disc(kCentre, kOuterRadius);
    const Shape face = disc(kCentre, kFaceRadius);

    // The bezel: dark at the bottom, lit at the top, with a fine lighter edge
    // where it meets the face below.
    canvas.fill(outer, verticalGradient(0, colors.bezelTop, 120, colors.bezelBottom));
    canvas.fill(disc({kCentre.x, kCentre.y + 1}, kFaceRadius + 1), solid(rgb(255, 255, 255, 0.35f)));
    canvas.fill(face,
                verticalGradient(kCentre.y - kFaceRadius, colors.faceTop, kCentre.y + kFaceRadius, colors.faceBottom));
    // Light coming up through the bottom of the face.
    Color glowEdge = colors.glow;
    glowEdge.a = 0;
    canvas.fill(face, radialGradient(60, 112, 52, 40, colors.glow, glowEdge), 0.8f);

    drawInk(canvas, font,
            symbol == Symbol::WirelessArcs ? wirelessArcs({60, 72}) : bluetoothRune({60, 55}, 40, 11, 5.5f), word,
            colors);

    // The gloss: a bright cap over the upper half, fading downwards.
    const Shape gloss = intersect(ellipse({60, 33}, 45, 27), disc(kCentre, kFaceRadius - 2));
    canvas.fill(gloss, verticalGradient(6, rgb(255, 255, 255, 0.85f), 60, rgb(255, 255, 255, 0.05f)));

    if (crossed) drawCross(canvas);
    return canvas;
}

Canvas drawMastIcon(int size) {
    Canvas canvas(size, size, kClear);
    const float s = size / 32.0f;  // drawn on a 32-unit grid
    const float line = std::max(2.0f * s, 1.2f);
    const Point centre{16 * s, 16 * s};
    canvas.fill(disc(centre, 15.6f * s), solid(rgb(10, 95, 25)));
    canvas.fill(disc(centre, 15.6f * s - std::max(1.2f * s, 1.0f)),
                verticalGradient(0, rgb(120, 225, 110), 32 * s, rgb(25, 150, 40)));

    const Point top{16 * s, 10 * s};
    Shape mast, waves;
    if (size >= 32) {
        // A lattice mast: two legs, a cross-bar, the aerial's tip; two waves a side.
        mast = unite({stroke(top, {11 * s, 27 * s}, line), stroke(top, {21 * s, 27 * s}, line),
                      stroke({13.2f * s, 20 * s}, {18.8f * s, 20 * s}, line * 0.8f), disc(top, 2.4f * s)});
        waves = unite({arc(top, 6 * s, -125, -55, line * 0.9f), arc(top, 6 * s, 55, 125, line * 0.9f),
                       arc(top, 10.5f * s, -125, -55, line * 0.9f), arc(top, 10.5f * s, 55, 125, line * 0.9f)});
    } else {
        // Too small for a lattice: a solid mast and one wave a side, each at
        // least a pixel and a half wide so that they stay black.
        mast = unite({polygon({{top.x, top.y}, {top.x + 3.2f * s * 2, 27 * s}, {top.x - 3.2f * s * 2, 27 * s}}),
                      disc(top, 1.6f)});
        waves = unite({arc(top, 7.5f * s, -130, -50, 1.5f), arc(top, 7.5f * s, 50, 130, 1.5f)});
    }
    canvas.fill(unite({mast, waves}), solid(rgb(0, 0, 0)));
    return canvas;
}

Canvas drawBluetoothIcon(int size) {
    Canvas canvas(size, size, kClear);
    const float s = size / 32.0f;
    const float edge = std::max(1.2f * s, 1.0f);
    const Shape emblem = roundedRect({5.5f * s, 0.5f * s}, {26.5f * s, 31.5f * s}, 10 * s);
    const Shape inner =
        roundedRect({5.5f * s + edge, 0.5f * s + edge}, {26.5f * s - edge, 31.5f * s - edge}, 10 * s - edge);
    canvas.fill(emblem, solid(rgb(0, 35, 120)));
    canvas.fill(inner, verticalGradient(0, rgb(60, 140, 245), 32 * s, rgb(0, 70, 190)));
    canvas.fill(bluetoothRune({16 * s, 16 * s}, 19 * s, 5 * s, std::max(2.2f * s, 1.7f)), solid(kWhite));
    return canvas;
}

Canvas drawKeyRelayIcon(int size) {
    Canvas canvas(size, size, kClear);
    const float s = size / 32.0f;  // drawn on a 32-unit grid
    const float edge = std::max(1.0f * s, 1.0f);
    // The big key: a grey cap with a lighter top face.
    const Shape cap = roundedRect({1 * s, 9 * s}, {21 * s, 29 * s}, 4 * s);
    canvas.fill(cap, solid(rgb(60, 60, 70)));
    canvas.fill(roundedRect({1 * s + edge, 9 * s + edge}, {21 * s - edge, 29 * s - edge}, 4 * s - edge),
                verticalGradient(9 * s, rgb(235, 235, 240), 29 * s, rgb(165, 165, 180)));
    canvas.fill(roundedRect({4 * s, 11 * s}, {18 * s, 24 * s}, 3 * s),
                verticalGradient(11 * s, rgb(255, 255, 255), 24 * s, rgb(205, 205, 215)));
    // The small key it relays to: blue.
    const Shape small = roundedRect({20 * s, 1 * s}, {31 * s, 12 * s}, 2.5f * s);
    canvas.fill(small, solid(rgb(0, 45, 130)));
    canvas.fill(roundedRect({20 * s + edge, 1 * s + edge}, {31 * s - edge, 12 * s - edge}, 2.5f * s - edge),
                verticalGradient(1 * s, rgb(90, 160, 250), 12 * s, rgb(20, 90, 200)));
    // The arrow from the big key's face to the small key.
    const float line = std::max(2.4f * s, 1.6f);
    const Point head{21.5f * s, 13.5f * s};
    const Shape shaft = polyline({{10 * s, 18 * s}, {14 * s, 17 * s}, {18.5f * s, 15.5f * s}, head}, line);
    const Shape tip = polygon({{head.x + 2.5f * s, head.y - 2.5f * s},
                               {head.x - 4.5f * s, head.y - 1.0f * s},
                               {head.x + 0.5f * s, head.y + 4.0f * s}});
    canvas.fill(unite({shaft, tip}), solid(rgb(200, 40, 30)));
    return canvas;
}

}  // namespace artwork
