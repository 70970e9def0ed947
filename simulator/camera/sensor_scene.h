// What the camera's sensor looks at: a picture of 1600 × 1200 pixels, either
// the synthetic test scene or an image file stretched over the sensor.
//
// The synthetic scene has known geometry, so that a frame or a still tells by
// its pixels which window of the sensor it shows, at what size and which way up:
// - eight vertical colour bars of 200 pixels, left to right white, yellow,
//   cyan, green, magenta, red, blue, black;
// - six horizontal bands of 200 pixels, brightest at the top: a bar's colour
//   channels are at the band's level (the black bar shows grey rising downwards);
// - grid lines 4 pixels wide, grey, centred on every multiple of 100;
// - a frame counter on a white plate in the middle, visible in every zoom
//   window; and a square marker that moves 24 pixels to the right each frame.
// A file scene shows the image alone.
//
// A scene keeps its pixels twice: as they are, for stills, and in the
// display's format (RGB565), for preview frames sampled a row at a time.
//
// Thread: any (a scene is immutable once made).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sim::camera {

inline constexpr int kSensorWidth = 1600;
inline constexpr int kSensorHeight = 1200;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The synthetic scene's geometry.
namespace test_scene {
inline constexpr int kBarWidth = 200;
inline constexpr int kBandHeight = 200;
inline constexpr int kGridStep = 100;
inline constexpr int kGridHalfWidth = 2;  // lines cover multiples of 100 minus 2 to plus 1
inline constexpr Rgb kGridColour{128, 128, 128};
// Which channels each bar lights, left to right.
inline constexpr Rgb kBars[8] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0},
                                 {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}};
// The level of band 0 to 5; the black bar shows band * kBlackBarStep in grey.
inline constexpr int bandLevel(int band) { return 255 - 32 * band; }
inline constexpr int kBlackBarStep = 40;

inline constexpr int kPlateLeft = 620, kPlateTop = 380, kPlateRight = 980, kPlateBottom = 480;
inline constexpr int kDigits = 6, kDigitLeft = 632, kDigitTop = 390, kDigitPitch = 58;
inline constexpr int kDigitWidth = 48, kDigitHeight = 80, kStroke = 10;

inline constexpr int kMarkerSize = 48, kMarkerTop = 576, kMarkerBorder = 6, kMarkerStep = 24;
inline constexpr int kMarkerTravel = kSensorWidth - kMarkerSize;
inline constexpr int markerLeft(uint32_t frame) {
    return static_cast<int>((uint64_t{frame} * kMarkerStep) % kMarkerTravel);
}

// The background alone: bars, bands and grid, without counter and marker.
Rgb background(int x, int y);
}  // namespace test_scene

inline constexpr const char* kTestSceneName = "test";

class Scene {
public:
    // The synthetic test scene, made at the first call and shared by every
    // later one in the host process.
    static std::shared_ptr<const Scene> testScene();
    // An image file (PNG or JPEG, told by its first bytes) stretched to the
    // sensor's size. Null, with *error saying why, when it cannot be read;
    // anything but a regular file of at most kMaxSceneFileBytes is refused
    // before it is read.
    static constexpr uint64_t kMaxSceneFileBytes = 64 * 1024 * 1024;
    static std::shared_ptr<const Scene> fromFile(const std::filesystem::path& file, std::string* error);

    // The sensor pixel at (x, y), 0 <= x < kSensorWidth, 0 <= y < kSensorHeight,
    // as it looks in the given frame (the counter and the marker move).
    Rgb at(int x, int y, uint32_t frame) const;

    // Row y of the picture in the display's format, without what moves.
    const uint16_t* row565(int y) const { return pixels565_.data() + static_cast<size_t>(y) * kSensorWidth; }
    // The sensor columns of row y that the counter or the marker cover in the
    // given frame, as at most two ranges [first, last) in ascending order;
    // returns how many there are.
    int movingSpans(int y, uint32_t frame, int first[2], int last[2]) const;

    bool synthetic() const { return synthetic_; }
    const std::string& name() const { return name_; }

private:
    Scene(std::vector<Rgb> pixels, bool synthetic, std::string name);

    std::vector<Rgb> pixels_;          // kSensorWidth × kSensorHeight, rows top first
    std::vector<uint16_t> pixels565_;  // the same in RGB565
    bool synthetic_;
    std::string name_;
};

}  // namespace sim::camera
