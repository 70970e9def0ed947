#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace artwork {

struct Font::Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Library() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

Font::Font(const std::filesystem::path& file) : library_(std::make_unique<Library>()) {
    if (FT_Init_FreeType(&library_->library) != 0) throw std::runtime_error("FreeType does not start");
    if (FT_New_Face(library_->library, file.c_str(), 0, &library_->face) != 0) {
        throw std::runtime_error(file.string() + " is not a font");
    }
}

Font::~Font() = default;

void Font::drawCentred(Canvas& canvas, std::string_view text, float x, float baseline, int pixelHeight,
                       const Paint& paint, float opacity) const {
    FT_Face face = library_->face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight));

    // First the glyphs' coverage into one mask, then the mask onto the canvas,
    // so that overlapping glyphs do not paint twice.
    struct Placed {
        std::vector<float> coverage;
        int width, height, left, top, pen;
    };
    std::vector<Placed> glyphs;
    int pen = 0, inkLeft = 1 << 30, inkRight = -(1 << 30), top = 0, bottom = 0;
    for (char c : text) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(static_cast<unsigned char>(c)), FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        Placed glyph{{},
                     static_cast<int>(bitmap.width),
                     static_cast<int>(bitmap.rows),
                     face->glyph->bitmap_left,
                     face->glyph->bitmap_top,
                     pen};
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
        for (int row = 0; row < glyph.height; ++row) {
            for (int col = 0; col < glyph.width; ++col) {
                glyph.coverage[static_cast<size_t>(row) * glyph.width + col] =
                    bitmap.buffer[row * bitmap.pitch + col] / 255.0f;
            }
        }
        inkLeft = std::min(inkLeft, pen + glyph.left);
        inkRight = std::max(inkRight, pen + glyph.left + glyph.width);
        top = std::max(top, glyph.top);
        bottom = std::max(bottom, glyph.height - glyph.top);
        pen += static_cast<int>(face->glyph->advance.x >> 6);
        glyphs.push_back(std::move(glyph));
    }
    if (glyphs.empty()) return;

    const int width = inkRight - inkLeft, height = top + bottom;
    std::vector<float> mask(static_cast<size_t>(width) * height, 0.0f);
    for (const auto& glyph : glyphs) {
        const int ox = glyph.pen + glyph.left - inkLeft, oy = top - glyph.top;
        for (int row = 0; row < glyph.height; ++row) {
            for (int col = 0; col < glyph.width; ++col) {
                float& cell = mask[static_cast<size_t>(oy + row) * width + ox + col];
                cell = std::min(1.0f, cell + glyph.coverage[static_cast<size_t>(row) * glyph.width + col]);
            }
        }
    }
    // Centred on the ink, not the advance, so "ON" and "OFF" sit in the middle.
    canvas.fillMask(mask, width, height, x - width / 2.0f, baseline - top, paint, opacity);
}

}  // namespace artwork
