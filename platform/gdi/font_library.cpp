/*
 * Turns a LOGFONTW request into a FontFace that draws glyphs from one TrueType file through
 * FreeType. The file is named by PLATFORM_FONT or found in a fixed list of paths. A single
 * FontLibrary reads the regular file, and a bold file beside it, into memory. It measures the
 * regular face once and caches one face for each distinct size, bold, italic, quality, underline
 * and strike-out key. Each FreeTypeFace renders a character on first request and keeps the result.
 * With no usable file or face, a BoxFace draws visible characters other than space as outlined
 * boxes, and a one-time debug message says so.
 */
#include "font_library.h"

#include "surface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace platform::gdi {

namespace {

// When this variable is set, its value is used as the font file without checking that it exists,
// and the list below is not searched.
constexpr const char* kFontVariable = "PLATFORM_FONT";
// Searched in order; the first one that is a regular file is used.
constexpr const char* kFontPlaces[] = {
    "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
    "/usr/share/fonts/truetype/nanum-gothic/NanumGothic.ttf",
    "/usr/share/fonts/nanum/NanumGothic.ttf",
    "/usr/local/share/fonts/NanumGothic.ttf",
};
constexpr int kDefaultEmHeight = 12;  // lfHeight 0: the system font's size
// emHeightFor clamps every request into 1..512 pixels.
constexpr int kMaxEmHeight = 512;
// An lfWeight at or above this counts as bold, which selects the bold file or synthetic bolding.
constexpr int kBoldWeight = FW_SEMIBOLD;

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// In one read: a font file is megabytes, too many to take a byte at a time.
std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path) {
    // A size error, such as a missing file, and an empty file both give nullopt rather than an
    // empty buffer.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size == 0) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // Reading fewer bytes than file_size reported fails the stream and gives nullopt.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return bytes;
}

// An outlined box: what a character without a glyph (or any character, with
// no font) looks like.
Glyph boxGlyph(int emHeight) {
    // For emHeight 12: width 6, height 12 * 7 / 10 = 8, advance 8, and only border pixels set to
    // 255; the minimum of 3 keeps one inner pixel at tiny sizes.
    Glyph g;
    g.width = std::max(3, emHeight / 2);
    g.height = std::max(3, emHeight * 7 / 10);
    g.left = 1;
    // top equals height, so the box's bottom edge sits on the baseline.
    g.top = g.height;
    g.advance = g.width + 2;
    g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (x == 0 || y == 0 || x == g.width - 1 || y == g.height - 1) g.coverage[y * g.width + x] = 255;
    return g;
}

// C0 controls and DEL get no pixels and no advance in both faces.
bool invisible(char32_t c) { return c < 0x20 || c == 0x7F; }

class BoxFace final : public FontFace {
public:
    // For em 12 the box is 6 x 8 with advance 8, ascent 8 + 2 = 10 and descent 2; blank_ is a
    // space with the box's advance and no pixels.
    explicit BoxFace(int em) : box_(boxGlyph(em)), blank_{box_.advance, 0, 0, 0, 0, {}} {
        emHeight = em;
        ascent = box_.height + std::max(1, em / 6);
        descent = std::max(1, em / 5);
        averageWidth = maxWidth = box_.advance;
    }
    const Glyph& glyph(char32_t c) override {
        if (invisible(c)) return none_;
        return c == U' ' ? blank_ : box_;
    }

private:
    Glyph box_;
    Glyph blank_;
    Glyph none_;
};

class FreeTypeFace final : public FontFace {
public:
    FreeTypeFace(FacePtr face, int em, bool synthesizeBold, bool antialiased)
        : face_(std::move(face)), synthesizeBold_(synthesizeBold), antialiased_(antialiased) {
        // The metrics are read after the size is set, because FreeType scales them to it. They are
        // 26.6 fixed point, so (v + 63) >> 6 rounds up to whole pixels: an ascender of 705 gives
        // 12.
        FT_Set_Pixel_Sizes(face_.get(), 0, static_cast<FT_UInt>(em));
        emHeight = em;
        const FT_Size_Metrics& m = face_->size->metrics;
        ascent = static_cast<int>((m.ascender + 63) >> 6);
        // FreeType's descender is negative, hence the negation.
        descent = static_cast<int>((-m.descender + 63) >> 6);
        maxWidth = static_cast<int>((m.max_advance + 63) >> 6);
    }

    // Call once italic and weight are set.
    void finish() {
        // The shear is a 16.16 matrix that slants glyphs to the right. It must be installed before
        // any glyph is rendered, since rendered glyphs stay cached.
        if (italic) {
            FT_Matrix shear{0x10000, 0x3800, 0, 0x10000};  // about 12 degrees
            FT_Set_Transform(face_.get(), &shear, nullptr);
        }
        averageWidth = glyph(U'x').advance;
    }

    const Glyph& glyph(char32_t c) override {
        // References returned here stay valid as the cache grows, because unordered_map does not
        // move its elements.
        auto found = cache_.find(c);
        if (found != cache_.end()) return found->second;
        return cache_.emplace(c, render(c)).first->second;
    }

private:
    Glyph render(char32_t c) {
        if (invisible(c)) return {};
        const FT_UInt index = FT_Get_Char_Index(face_.get(), c);
        // Index 0 is FreeType's missing glyph, shown as the box, as are load and render failures.
        if (index == 0) return boxGlyph(emHeight);
        const FT_Int32 target = antialiased_ ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
        if (FT_Load_Glyph(face_.get(), index, FT_LOAD_DEFAULT | target) != 0) return boxGlyph(emHeight);
        FT_GlyphSlot slot = face_->glyph;
        int extra = 0;
        if (synthesizeBold_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // Strength is in 26.6 units: em/16 pixels, but at least one pixel. em 12 gives 48,
            // raised to 64 (1 pixel); em 48 gives 192, so 3 pixels are added to the advance.
            const FT_Pos strength = std::max<FT_Pos>(64, emHeight * 64 / 16);
            FT_Outline_Embolden(&slot->outline, strength);
            extra = static_cast<int>(strength >> 6);
        }
        if (FT_Render_Glyph(slot, antialiased_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
            return boxGlyph(emHeight);

        Glyph g;
        const FT_Bitmap& bitmap = slot->bitmap;
        // The advance rounds to the nearest pixel (+32), unlike the rounded-up metrics.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6) + extra;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bitmap.width);
        g.height = static_cast<int>(bitmap.rows);
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y) {
            const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
            for (int x = 0; x < g.width; ++x) {
                // Mono bitmaps pack 8 pixels a byte, leftmost in the high bit: x = 9 reads bit 6
                // of byte 1, and a set bit becomes 255. Grey bitmaps already hold 0..255 per
                // pixel.
                const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
                g.coverage[y * g.width + x] = mono ? ((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0) : row[x];
            }
        }
        return g;
    }

    FacePtr face_;
    bool synthesizeBold_;
    bool antialiased_;
    std::unordered_map<char32_t, Glyph> cache_;
};

std::filesystem::path findFont() {
    if (const char* named = std::getenv(kFontVariable)) return named;  // only this one
    for (const char* place : kFontPlaces)
        if (std::filesystem::is_regular_file(place)) return place;
    return {};
}

// The family's bold file beside the regular one: NanumGothic.ttf -> NanumGothicBold.ttf.
std::filesystem::path boldBeside(const std::filesystem::path& regular) {
    std::filesystem::path bold = regular;
    bold.replace_filename(regular.stem().string() + "Bold" + regular.extension().string());
    return bold;
}

// Keeps the font bytes that every FreeType face reads in place, plus the cached faces and the
// measured design units that emHeightFor uses.
class FontLibrary {
public:
    FontLibrary() { load(); }

    void reload() {
        // Faces go first because they read from regular_ and bold_, which load() replaces.
        faces_.clear();
        load();
    }

    const std::filesystem::path& file() const { return file_; }

    FontFace& face(const LOGFONTW& lf) {
        const bool bold = lf.lfWeight >= kBoldWeight;
        const bool italic = lf.lfItalic != 0;
        const bool antialiased = lf.lfQuality != NONANTIALIASED_QUALITY;
        const int em = emHeightFor(lf.lfHeight);
        // Underline and strike-out are part of the key because they are stored on the face, even
        // though rendering ignores them.
        const auto key = std::tuple{em, bold, italic, antialiased, lf.lfUnderline != 0, lf.lfStrikeOut != 0};
        auto found = faces_.find(key);
        if (found != faces_.end()) return *found->second;

        std::unique_ptr<FontFace> made = makeFace(em, bold, italic, antialiased);
        // FW_DONTCARE is reported as FW_NORMAL.
        made->weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
        made->italic = italic;
        made->underline = lf.lfUnderline != 0;
        made->strikeOut = lf.lfStrikeOut != 0;
        return *faces_.emplace(key, std::move(made)).first->second;
    }

private:
    void load() {
        // Resetting first means a failed find or read leaves box faces and the 4/5 height
        // estimate.
        regular_.reset();
        bold_.reset();
        cellUnits_ = emUnits_ = 0;
        file_ = findFont();
        warned_ = false;
        // The FreeType library is kept across reloads; a failed init is tried again on the next
        // reload.
        if (!library_) {
            FT_Library library = nullptr;
            if (FT_Init_FreeType(&library) == 0) library_.reset(library);
        }
        if (file_.empty() || !library_) return;
        regular_ = readFile(file_);
        if (!regular_) return;
        // Without a bold file, bold faces come from the regular bytes with synthetic bolding.
        bold_ = readFile(boldBeside(file_));
        if (FacePtr probe = open(false)) {
            // The probe face is closed at the end of this block; only its design units are kept.
            cellUnits_ = probe->ascender - probe->descender;
            emUnits_ = probe->units_per_EM;
        }
    }

    // A negative height is the character (em) height, a positive one the cell
    // height (ascent and descent); 0 asks for the default size.
    int emHeightFor(LONG lfHeight) {
        // The negation is done in 64 bits, so the most negative LONG cannot overflow.
        int64_t em = lfHeight < 0 ? -int64_t{lfHeight} : lfHeight;
        if (lfHeight == 0) em = kDefaultEmHeight;
        if (lfHeight > 0) {
            // The cell is the font's ascender and descender; the character
            // height its units per em.
            if (cellUnits_ > 0) em = (em * emUnits_ + cellUnits_ / 2) / cellUnits_;
            else em = em * 4 / 5;
        }
        return static_cast<int>(std::clamp<int64_t>(em, 1, kMaxEmHeight));
    }

    FacePtr open(bool bold) {
        // A bold request uses the bold bytes if they were read, and otherwise the regular ones.
        const std::vector<uint8_t>* bytes = bold && bold_ ? &*bold_ : regular_ ? &*regular_ : nullptr;
        if (!bytes || !library_) return nullptr;
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library_.get(), bytes->data(), static_cast<FT_Long>(bytes->size()), 0, &face) != 0)
            return nullptr;
        return FacePtr(face);
    }

    std::unique_ptr<FontFace> makeFace(int em, bool bold, bool italic, bool antialiased) {
        if (FacePtr face = open(bold)) {
            // Synthetic bolding is used only when bold is asked for and no bold file was read.
            auto made = std::make_unique<FreeTypeFace>(std::move(face), em, bold && !bold_, antialiased);
            // italic is set before finish(), which installs the shear and renders the first glyph.
            made->italic = italic;
            made->finish();
            return made;
        }
        warnOnce();
        return std::make_unique<BoxFace>(em);
    }

    void warnOnce() {
        if (warned_) return;
        warned_ = true;
        // With no file found, the message names the first default path.
        const std::string where = file_.empty() ? std::string(kFontPlaces[0]) : file_.string();
        std::u16string text = u"GDI: no usable font (";
        // Each byte of the path is widened to one UTF-16 unit.
        text.append(where.begin(), where.end());
        text += u"; set PLATFORM_FONT to a TrueType file): text is drawn as boxes\r\n";
        OutputDebugStringW(text.c_str());
    }

    LibraryPtr library_;
    std::filesystem::path file_;
    std::optional<std::vector<uint8_t>> regular_;
    std::optional<std::vector<uint8_t>> bold_;
    bool warned_ = false;
    int64_t cellUnits_ = 0;  // ascender - descender, in font units
    // units_per_EM of the regular face; 0, like cellUnits_, until a face has been measured.
    int64_t emUnits_ = 0;
    std::map<std::tuple<int, bool, bool, bool, bool, bool>, std::unique_ptr<FontFace>> faces_;
};

FontLibrary& library() {
    static auto* instance = new FontLibrary;  // faces may be used while the host exits
    return *instance;
}

}  // namespace

// Takes no lock itself, unlike fontFile and reloadFonts below.
FontFace& faceFor(const LOGFONTW& logFont) { return library().face(logFont); }

std::filesystem::path fontFile() {
    std::lock_guard lock(gdiLock());
    return library().file();
}

void reloadFonts() {
    std::lock_guard lock(gdiLock());
    library().reload();
}

// Reads the code point at index and moves index past one or two units; index must be below
// text.size(). A high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + (0x3D <<
// 10) + 0x200 = 0x1F600. A lone surrogate comes back as its own value.
char32_t nextCodePoint(std::u16string_view text, size_t& index) {
    const char16_t unit = text[index++];
    if (unit >= 0xD800 && unit < 0xDC00 && index < text.size()) {
        const char16_t low = text[index];
        if (low >= 0xDC00 && low < 0xE000) {
            ++index;
            return 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return unit;
}

}  // namespace platform::gdi
