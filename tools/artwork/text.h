// Words drawn with a TrueType font through FreeType: the font's own
// anti-aliased coverage, placed as a mask on the canvas.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "canvas.h"

namespace artwork {

class Font {
public:
    // Throws std::runtime_error when the file is not a font.
    explicit Font(const std::filesystem::path& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Draws ASCII text with its baseline at y, centred on x, pixelHeight high (em size).
    void drawCentred(Canvas& canvas, std::string_view text, float x, float baseline, int pixelHeight,
                     const Paint& paint, float opacity = 1.0f) const;

private:
    struct Library;
    std::unique_ptr<Library> library_;
};

}  // namespace artwork
