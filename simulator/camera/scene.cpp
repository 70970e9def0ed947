/*
 * Supplies the scenes a simulated sensor of 1600 × 1200 pixels samples, one colour per pixel and
 * frame. TestScene::at draws a fixed pattern of bars, grid, grey ramp, moving marker and binary
 * frame counter from constants alone. loadImageScene reads a picture file and wraps it in one of
 * two private Scene kinds: SurfaceScene samples a display-format surface, and RgbScene samples a
 * 24-bit image. Both pick the picture pixel at the top-left of each sensor pixel's share of the
 * picture.
 */
#include "scene.h"

#include <fstream>
#include <iterator>

#include "platform/com/jpeg_file.h"
#include "platform/gdi/bmp_reader.h"
#include "platform/gdi/png_reader.h"
#include "platform/gdi/surface.h"

namespace sim::camera {

namespace {

constexpr int kWidth = 1600, kHeight = 1200;

// A picture in the display's format, stretched over the sensor.
class SurfaceScene final : public Scene {
public:
    explicit SurfaceScene(std::shared_ptr<platform::gdi::Surface> pixels) : pixels_(std::move(pixels)) {}

    Rgb at(int x, int y, unsigned) const override {
        // Integer scaling from sensor to picture coordinates: with a picture 64 wide, x = 799
        // gives 799 * 64 / 1600 = 31 and x = 800 gives 32. The result stays below the picture's
        // size for x < kWidth.
        int sx = x * pixels_->width() / kWidth, sy = y * pixels_->height() / kHeight;
        COLORREF c = platform::gdi::fromRgb565(pixels_->row(sy)[sx]);
        // The unpacked COLORREF keeps red in its low byte, green in the next and blue in the
        // third, so the shifts pull out r, g and b in that order.
        return {BYTE(c & 0xFF), BYTE((c >> 8) & 0xFF), BYTE((c >> 16) & 0xFF)};
    }

private:
    std::shared_ptr<platform::gdi::Surface> pixels_;
};

// A JPEG picture at its full colour depth, stretched over the sensor.
class RgbScene final : public Scene {
public:
    explicit RgbScene(platform::com::RgbImage image) : image_(std::move(image)) {}

    Rgb at(int x, int y, unsigned) const override {
        UINT sx = UINT(x) * image_.width / kWidth, sy = UINT(y) * image_.height / kHeight;
        // Each image row holds 3 bytes per pixel in blue, green, red order, so the return below
        // reverses them into Rgb.
        const BYTE* p = image_.row(sy) + size_t{sx} * 3;
        return {p[2], p[1], p[0]};
    }

private:
    platform::com::RgbImage image_;
};

}  // namespace

Rgb TestScene::at(int x, int y, unsigned frame) const {
    if (y < kBarsHeight) {
        // Grid lines are the first two pixels after each multiple of 100; for example x = 100 and
        // 101 are grey, and 102 is not.
        if (x % kGridStep < kGridLine || y % kGridStep < kGridLine) return kGrid;
        // kBarWidth 200 over x 0..1599 gives bar index 0..7, one per entry of kBars.
        return kBars[x / kBarWidth];
    }
    // markerX reduces 40 * frame modulo 1480 before adding 40. Frame 3 puts the marker at x 160,
    // and frame 37 wraps it back to 40.
    if (y >= kMarkerY && y < kMarkerY + kMarkerSize && x >= markerX(frame) && x < markerX(frame) + kMarkerSize)
        return kMarker;
    // The counter has 16 slots, each 40 pixels wide, starting at x 40; only the first 30 pixels of
    // a slot are the square. For example, x = 125 gives (125 - 40) % 40 = 5 < 30, so it lies in
    // slot 2.
    if (y >= kCounterY && y < kCounterY + kCounterSize && x >= 40 && x < 40 + 40 * kCounterBits &&
        (x - 40) % 40 < kCounterSize) {
        // Slot n shows bit n of the frame, least significant first, so only the low 16 bits
        // appear.
        bool set = (frame >> ((x - 40) / 40)) & 1;
        return set ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    }
    // The ramp's level is x * 255 / 1599: x = 0 gives 0, x = 800 gives 127 and x = 1599 gives 255.
    BYTE level = static_cast<BYTE>(x * 255 / (kWidth - 1));
    return {level, level, level};
}

std::shared_ptr<const Scene> loadImageScene(const std::filesystem::path& hostFile) {
    std::ifstream in(hostFile, std::ios::binary);
    if (!in) return nullptr;
    // Reads the whole file into memory so that the BMP and JPEG readers can try the same bytes.
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    DWORD error = 0;
    // Readers are tried in turn: BMP, then JPEG, then PNG. A file that one reader refuses, or that
    // it reads as zero pixels wide or high, falls through to the next. The size test keeps the
    // sampling from reading row 0 of an empty picture.
    if (auto bmp = platform::gdi::readBmp(bytes, &error))
        if (bmp->pixels->width() > 0 && bmp->pixels->height() > 0) return std::make_shared<SurfaceScene>(bmp->pixels);
    if (auto jpeg = platform::com::decodeJpeg(bytes))
        if (jpeg->width > 0 && jpeg->height > 0) return std::make_shared<RgbScene>(std::move(*jpeg));
    // The PNG reader takes the path, so the file is opened a second time here.
    if (auto png = platform::gdi::readPng(hostFile))
        if (png->width() > 0 && png->height() > 0)
            return std::make_shared<SurfaceScene>(std::make_shared<platform::gdi::Surface>(std::move(*png)));
    // Also reached when the file cannot be opened at all.
    return nullptr;
}

}  // namespace sim::camera
