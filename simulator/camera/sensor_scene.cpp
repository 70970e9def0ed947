/*
 * Builds the camera's scenes as 1600 × 1200 arrays of Rgb, each with an RGB565 copy made once in
 * the constructor. The synthetic scene stores only its static background (bars, brightness bands,
 * grid). It is built once on the first testScene call. at() draws the six-digit counter and the
 * bordered marker over that background for the frame asked. movingSpans tells a row-at-a-time
 * reader which columns need at() for that frame rather than row565. fromFile identifies PNG or
 * JPEG by leading bytes and stretches the picture so each sensor pixel takes the picture pixel
 * under its centre.
 */
#include "simulator/camera/sensor_scene.h"

#include <wingdi.h>

#include <algorithm>
#include <iterator>

#include "platform/files/host_file.h"
#include "platform/gdi/png_reader.h"
#include "platform/gdi/surface.h"
#include "platform/com/jpeg_file.h"

namespace sim::camera {
namespace test_scene {
namespace {

// Segments a to g of each digit, bit 0 = a (top), clockwise, g the middle one.
constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Tests whether point (x, y) of a 48 × 80 digit cell lies on a lit seven-segment stroke 10 pixels
// thick. The bits are a 0x01 top, b 0x02 upper right, c 0x04 lower right, d 0x08 bottom, e 0x10
// lower left, f 0x20 upper left and g 0x40 middle. Digit 1 (0x06) lights only the right column, x
// ≥ 38, over the whole height.
bool segmentLit(int digit, int x, int y) {
    const uint8_t lit = kSegments[digit];
    // The middle stroke spans rows (80 - 10) / 2 = 35 to (80 + 10) / 2 = 45, so it is centred on
    // the cell.
    const bool top = y < kStroke, middle = y >= (kDigitHeight - kStroke) / 2 && y < (kDigitHeight + kStroke) / 2;
    const bool bottom = y >= kDigitHeight - kStroke;
    const bool left = x < kStroke, right = x >= kDigitWidth - kStroke;
    // Splits the side columns at row 40 between the upper segments (b, f) and the lower ones (c,
    // e).
    const bool upper = y < kDigitHeight / 2;
    return (top && (lit & 0x01)) || (right && upper && (lit & 0x02)) || (right && !upper && (lit & 0x04)) ||
        (bottom && (lit & 0x08)) || (left && !upper && (lit & 0x10)) || (left && upper && (lit & 0x20)) ||
        (middle && (lit & 0x40));
}

// The counter's pixel at (x, y) on the plate.
Rgb counterAt(int x, int y, uint32_t frame) {
    constexpr Rgb white{255, 255, 255}, black{0, 0, 0};
    const int column = x - kDigitLeft, row = y - kDigitTop;
    // The digits start 10 pixels inside the plate on each side and end at row 470 of a plate that
    // runs to 480; the plate around them stays white.
    if (column < 0 || row < 0 || row >= kDigitHeight) return white;
    const int place = column / kDigitPitch, within = column % kDigitPitch;
    // Each digit is 48 wide on a 58 pitch, so the 10 columns between digits are white. Six digits
    // end at x 632 + 5 * 58 + 48 = 970, inside the plate's right edge at 980.
    if (place >= kDigits || within >= kDigitWidth) return white;
    uint32_t value = frame;
    // Place 0 is the most significant digit. For frame 123456 and place 2, three divisions leave
    // 123, and % 10 shows 3. Larger frames show only their low six digits.
    for (int i = kDigits - 1; i > place; --i) value /= 10;
    return segmentLit(static_cast<int>(value % 10), within, row) ? black : white;
}

}  // namespace

Rgb background(int x, int y) {
    // Shifting by the half-width makes a line cover each multiple of 100 from 2 below to 1 above.
    // For example, x = 98 gives (100) % 100 = 0, which is on the line, and x = 102 gives 4, which
    // is off it.
    const int gridX = (x + kGridHalfWidth) % kGridStep, gridY = (y + kGridHalfWidth) % kGridStep;
    if (gridX < 2 * kGridHalfWidth || gridY < 2 * kGridHalfWidth) return kGridColour;
    const int band = y / kBandHeight;
    const Rgb lit = kBars[x / kBarWidth];
    // The black bar has no channel to light, so it shows a grey that rises 40 per band instead:
    // band 0 is 0 and band 5 is 200.
    if (lit == Rgb{0, 0, 0}) {
        const auto grey = static_cast<uint8_t>(band * kBlackBarStep);
        return {grey, grey, grey};
    }
    // Bar channels are 0 or 1, so each channel is either 0 or the band's level: 255 in band 0 down
    // to 255 - 32 * 5 = 95 in band 5.
    const auto level = static_cast<uint8_t>(bandLevel(band));
    return {static_cast<uint8_t>(lit.r * level), static_cast<uint8_t>(lit.g * level),
            static_cast<uint8_t>(lit.b * level)};
}

}  // namespace test_scene

// Converts every pixel to RGB565 once, so that preview rows can be served straight from pixels565_
// without converting per frame.
Scene::Scene(std::vector<Rgb> pixels, bool synthetic, std::string name)
    : pixels_(std::move(pixels)), pixels565_(pixels_.size()), synthetic_(synthetic), name_(std::move(name)) {
    for (size_t i = 0; i < pixels_.size(); ++i)
        pixels565_[i] = platform::gdi::toRgb565(RGB(pixels_[i].r, pixels_[i].g, pixels_[i].b));
}

std::shared_ptr<const Scene> Scene::testScene() {
    // A function-local static is built once, even with concurrent first callers, and every call
    // hands out the same shared pointer to the 1.92 million pixels.
    static const std::shared_ptr<const Scene> scene = [] {
        std::vector<Rgb> pixels(static_cast<size_t>(kSensorWidth) * kSensorHeight);
        for (int y = 0; y < kSensorHeight; ++y)
            for (int x = 0; x < kSensorWidth; ++x)
                pixels[static_cast<size_t>(y) * kSensorWidth + x] = test_scene::background(x, y);
        // The constructor is private, so the Scene is made with new rather than make_shared.
        return std::shared_ptr<const Scene>(new Scene(std::move(pixels), true, kTestSceneName));
    }();
    return scene;
}

int Scene::movingSpans(int y, uint32_t frame, int first[2], int last[2]) const {
    using namespace test_scene;
    // File scenes draw nothing per frame, so no span is reported.
    if (!synthetic_) return 0;
    int count = 0;
    auto add = [&](int from, int to) {
        first[count] = from;
        last[count] = to;
        ++count;
    };
    // With the constants shown, plate rows 380–479 and marker rows 576–623 do not meet. A row
    // therefore gets at most one span; the ordering branch below covers rows where both would
    // apply.
    const bool plate = y >= kPlateTop && y < kPlateBottom;
    const bool marker = y >= kMarkerTop && y < kMarkerTop + kMarkerSize;
    if (plate) add(kPlateLeft, kPlateRight);
    if (marker) {
        // markerLeft is frame * 24 modulo 1552, so the marker's right edge is at most 1551 + 48 =
        // 1599. For example, frame 65 gives 1560 % 1552 = 8.
        const int left = markerLeft(frame);
        // Shifts the plate's span to slot 1 so that the marker, lying further left, becomes span
        // 0.
        if (count && left < first[0]) {  // keep the spans in order
            first[1] = first[0], last[1] = last[0];
            first[0] = left, last[0] = left + kMarkerSize;
            ++count;
        } else {
            add(left, left + kMarkerSize);
        }
    }
    return count;
}

Rgb Scene::at(int x, int y, uint32_t frame) const {
    using namespace test_scene;
    if (synthetic_) {
        // The plate is checked before the marker, so where both apply the counter wins.
        if (x >= kPlateLeft && x < kPlateRight && y >= kPlateTop && y < kPlateBottom) return counterAt(x, y, frame);
        const int markerX = x - markerLeft(frame), markerY = y - kMarkerTop;
        if (markerX >= 0 && markerX < kMarkerSize && markerY >= 0 && markerY < kMarkerSize) {
            // A border 6 pixels wide around a 48-pixel square gives a black frame with a white 36
            // × 36 middle.
            const bool border = markerX < kMarkerBorder || markerY < kMarkerBorder ||
                markerX >= kMarkerSize - kMarkerBorder || markerY >= kMarkerSize - kMarkerBorder;
            return border ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
        }
    }
    // No bounds are checked: callers must keep 0 ≤ x < 1600 and 0 ≤ y < 1200.
    return pixels_[static_cast<size_t>(y) * kSensorWidth + x];
}

namespace {

// Stretches a picture over the sensor, each sensor pixel taking the picture's
// pixel under its centre.
template <typename PixelAt>
std::vector<Rgb> stretchToSensor(int width, int height, PixelAt pixelAt) {
    std::vector<Rgb> pixels(static_cast<size_t>(kSensorWidth) * kSensorHeight);
    for (int y = 0; y < kSensorHeight; ++y) {
        // Maps the centre of sensor row y, (y + 0.5) / 1200 of the height, to a picture row, using
        // integers in 64 bits so that large pictures cannot overflow. With a height of 30, row 0
        // gives 0 and row 1199 gives 2399 * 30 / 2400 = 29.
        const int sourceY = static_cast<int>((int64_t{2 * y + 1} * height) / (2 * kSensorHeight));
        for (int x = 0; x < kSensorWidth; ++x) {
            // With a width of 64, x = 799 gives 1599 * 64 / 3200 = 31 and x = 800 gives 32. A
            // picture's left and right halves therefore split exactly at the sensor's middle.
            const int sourceX = static_cast<int>((int64_t{2 * x + 1} * width) / (2 * kSensorWidth));
            pixels[static_cast<size_t>(y) * kSensorWidth + x] = pixelAt(sourceX, sourceY);
        }
    }
    return pixels;
}

}  // namespace

std::shared_ptr<const Scene> Scene::fromFile(const std::filesystem::path& file, std::string* error) {
    // The read is capped at kMaxSceneFileBytes; when it fails, null is returned at once. The error
    // pointer must not be null on any path below.
    auto read = platform::files::readWholeHostFile(file, kMaxSceneFileBytes, error);
    if (!read) return nullptr;
    const std::vector<uint8_t> bytes(read->begin(), read->end());
    const auto name = file.filename().string();
    // The first four bytes of the PNG signature.
    static constexpr uint8_t kPngMagic[] = {0x89, 'P', 'N', 'G'};
    if (bytes.size() >= 4 && std::equal(std::begin(kPngMagic), std::end(kPngMagic), bytes.begin())) {
        // The PNG reader is given the path, not the bytes just read.
        auto surface = platform::gdi::readPng(file);
        if (!surface || surface->width() == 0 || surface->height() == 0) {
            *error = file.string() + " is not a readable PNG file";
            return nullptr;
        }
        auto pixels = stretchToSensor(surface->width(), surface->height(), [&](int x, int y) {
            COLORREF colour = platform::gdi::fromRgb565(surface->row(y)[x]);
            return Rgb{GetRValue(colour), GetGValue(colour), GetBValue(colour)};
        });
        return std::shared_ptr<const Scene>(new Scene(std::move(pixels), false, name));
    }
    // A JPEG starts with the start-of-image marker FF D8, followed by the FF of the next marker.
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        std::string why;
        auto image = platform::com::decodeJpeg(bytes, &why);
        if (!image || image->width == 0 || image->height == 0) {
            *error = file.string() + " is not a readable JPEG file: " + why;
            return nullptr;
        }
        auto pixels = stretchToSensor(image->width, image->height, [&](int x, int y) {
            // The decoded image holds 3 bytes per pixel in blue, green, red order, so they are
            // reversed into Rgb.
            const uint8_t* p = image->row(static_cast<UINT>(y)) + static_cast<size_t>(x) * 3;  // blue, green, red
            return Rgb{p[2], p[1], p[0]};
        });
        return std::shared_ptr<const Scene>(new Scene(std::move(pixels), false, name));
    }
    *error = file.string() + " is neither a PNG nor a JPEG file";
    return nullptr;
}

}  // namespace sim::camera
