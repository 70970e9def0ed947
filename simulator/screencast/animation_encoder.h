// Animated pictures of the screen: frames, each shown for a stretch of device
// time, encoded as an animated WebP (libwebp's animation encoder, lossless) or
// an animated GIF (giflib). Both loop for ever.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sim::screencast {

enum class AnimationFormat { webp, gif };

// The format a file name asks for by its extension (".webp" or ".gif", any
// case); nullopt for anything else.
std::optional<AnimationFormat> animationFormatFor(const std::filesystem::path& file);

// One picture, 0x00RRGGBB per pixel, row by row.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool operator==(const Frame&) const = default;
};

class AnimationEncoder {
public:
    virtual ~AnimationEncoder() = default;

    // How finely the format keeps time, in ms: frames start and end on
    // multiples of it (a GIF counts hundredths of a second).
    virtual uint64_t tickMs() const = 0;
    // Adds the next frame, shown from startMs for durationMs (both multiples
    // of tickMs, durationMs at least one tick; startMs the previous frame's
    // end). A frame of another size than the animation is cut or padded with
    // black at the right and bottom. False after a failure (see error()).
    virtual bool add(const Frame& frame, uint64_t startMs, uint64_t durationMs) = 0;
    // The file's bytes, after the last frame; nullopt after a failure.
    virtual std::optional<std::vector<uint8_t>> finish() = 0;
    virtual std::string error() const = 0;
};

// An encoder for an animation of width x height pixels.
std::unique_ptr<AnimationEncoder> makeAnimationEncoder(AnimationFormat format, int width, int height);
std::unique_ptr<AnimationEncoder> makeWebpEncoder(int width, int height);  // webp_animation.cpp
std::unique_ptr<AnimationEncoder> makeGifEncoder(int width, int height);   // gif_animation.cpp

// The frame's pixel (x, y) on a canvas of width x height: black off the frame.
inline uint32_t canvasPixel(const Frame& frame, int x, int y) {
    if (x >= frame.width || y >= frame.height) return 0;
    return frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)];
}

}  // namespace sim::screencast
