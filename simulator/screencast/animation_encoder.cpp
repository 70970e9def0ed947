/*
 * Picks an animation format from a file's extension and builds the matching encoder. Any format
 * other than webp gets the GIF encoder.
 */
#include "simulator/screencast/animation_encoder.h"

#include <algorithm>
#include <cctype>

namespace sim::screencast {

std::optional<AnimationFormat> animationFormatFor(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // Folding the case lets "SHOT.GIF" and "shot.gif" choose the same format.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".webp") return AnimationFormat::webp;
    if (extension == ".gif") return AnimationFormat::gif;
    return std::nullopt;
}

std::unique_ptr<AnimationEncoder> makeAnimationEncoder(AnimationFormat format, int width, int height) {
    return format == AnimationFormat::webp ? makeWebpEncoder(width, height) : makeGifEncoder(width, height);
}

}  // namespace sim::screencast
