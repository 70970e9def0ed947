// Animated GIF through giflib. Each frame after the first is the rectangle
// that changed, with its own palette: the exact colours where it has at most
// 256 (a screen of controls and text), else giflib's median-cut quantisation
// (a camera picture). Delays are in hundredths of a second.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "simulator/screencast/animation_encoder.h"

namespace sim::screencast {
namespace {

// Hundredths of a second, the unit of a GIF frame's delay. add divides durationMs by it, so 25 ms
// becomes 2.
constexpr uint64_t kTickMs = 10;
constexpr int kMaxColors = 256;
constexpr int kMaxDelay = 65535;  // hundredths of a second a frame's delay holds

// Half-open: right and bottom are one past the last column and row. Width is right - left, and
// right <= left covers nothing.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
};

// Builds the whole file in memory. write appends giflib's output to bytes_, add puts one or more
// images per frame, and finish closes the file and hands back the bytes. The first error is kept
// in error_, and every later add or finish then fails.
class GifEncoder final : public AnimationEncoder {
public:
    GifEncoder(int width, int height) : width_(width), height_(height) {
        int code = 0;
        // bytes_ becomes the handle's UserData, which write appends to, so the vector must outlive
        // gif_.
        gif_ = EGifOpen(&bytes_, &GifEncoder::write, &code);
        if (!gif_) {
            error_ = std::string("giflib cannot start a file: ") + GifErrorString(code);
            return;
        }
        EGifSetGifVersion(gif_, true);  // GIF89a: delays and the loop
        // There is no global colour map (nullptr), so every image carries its own palette, given
        // by putImage.
        if (EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) == GIF_ERROR) {
            gifFailed("cannot write the screen descriptor");
            return;
        }
        // The application extension that makes viewers loop for ever.
        const uint8_t loop[] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, sizeof loop, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif_) == GIF_ERROR)
            gifFailed("cannot write the loop extension");
    }

    // finish nulls gif_ after closing, so the file is closed only once.
    ~GifEncoder() override {
        if (gif_) EGifCloseFile(gif_, nullptr);
    }

    uint64_t tickMs() const override { return kTickMs; }

    bool add(const Frame& frame, uint64_t, uint64_t durationMs) override {
        if (!gif_ || !error_.empty()) return false;
        Frame canvas = onCanvas(frame);
        // The first frame covers the whole canvas. Later ones cover only the rectangle that
        // differs from the last frame added.
        Rect changed = previous_ ? changedRect(*previous_, canvas) : Rect{0, 0, width_, height_};
        // A frame equal to the one before still needs its time: one pixel of it.
        if (changed.empty()) changed = Rect{0, 0, 1, 1};
        // Less than one tick, e.g. 5 ms, still counts as 1. Example: 1000000 ms is 100000
        // hundredths, so the first image takes 65535 and the loop adds one image of 34465.
        uint64_t delay = std::max<uint64_t>(durationMs / kTickMs, 1);
        const uint64_t first = std::min<uint64_t>(delay, kMaxDelay);
        if (!putImage(canvas, changed, static_cast<int>(first))) return false;
        // A delay beyond what one frame holds goes on in frames of one unchanged pixel.
        for (delay -= first; delay > 0;) {
            const uint64_t part = std::min<uint64_t>(delay, kMaxDelay);
            if (!putImage(canvas, Rect{0, 0, 1, 1}, static_cast<int>(part))) return false;
            delay -= part;
        }
        // The canvas, not the caller's frame, is kept, so the next comparison is between pictures
        // of the animation's size.
        previous_ = std::move(canvas);
        return true;
    }

    std::optional<std::vector<uint8_t>> finish() override {
        if (!gif_ || !error_.empty()) return std::nullopt;
        int code = 0;
        const int closed = EGifCloseFile(gif_, &code);
        // Cleared before the result is checked, so the destructor never closes the handle a second
        // time, even after a failure.
        gif_ = nullptr;
        if (closed == GIF_ERROR) {
            error_ = std::string("giflib cannot end the file: ") + GifErrorString(code);
            return std::nullopt;
        }
        // Moving leaves bytes_ empty. A second finish returns nullopt, because gif_ is null.
        return std::move(bytes_);
    }

    std::string error() const override { return error_; }

private:
    // giflib's output callback. Returning length tells it that every byte was taken.
    static int write(GifFileType* gif, const GifByteType* data, int length) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(gif->UserData);
        bytes->insert(bytes->end(), data, data + length);
        return length;
    }

    // Keeps only the first failure, reading giflib's last error from the handle, so gif_ must be
    // non-null. It returns false so callers can return its result.
    bool gifFailed(const std::string& what) {
        if (error_.empty()) error_ = "giflib " + what + ": " + GifErrorString(gif_->Error);
        return false;
    }

    Frame onCanvas(const Frame& frame) const {
        // A frame of the animation's size is copied as is. Others are rebuilt pixel by pixel, cut
        // or padded with black.
        if (frame.width == width_ && frame.height == height_) return frame;
        Frame canvas{width_, height_,
                     std::vector<uint32_t>(static_cast<size_t>(width_) * static_cast<size_t>(height_))};
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) canvas.pixels[index(x, y)] = canvasPixel(frame, x, y);
        return canvas;
    }

    size_t index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }

    Rect changedRect(const Frame& before, const Frame& after) const {
        // Starts inverted (left = width, right = 0) so the first differing row sets it. If no row
        // differs, it stays empty.
        Rect changed{width_, height_, 0, 0};
        for (int y = 0; y < height_; ++y) {
            const uint32_t* a = &before.pixels[index(0, y)];
            const uint32_t* b = &after.pixels[index(0, y)];
            // Matching rows are skipped whole. A row that gets past this holds at least one
            // difference, so both scans below stop inside it.
            if (std::memcmp(a, b, sizeof(uint32_t) * static_cast<size_t>(width_)) == 0) continue;
            int left = 0, right = width_;
            while (a[left] == b[left]) ++left;
            while (a[right - 1] == b[right - 1]) --right;
            // Rows come in increasing order, so the current row is always the new bottom, while
            // top keeps the first changed row. Example: changes at x 3..5 in rows 7 and 9 give
            // Rect{3, 7, 6, 10}.
            changed =
                Rect{std::min(changed.left, left), std::min(changed.top, y), std::max(changed.right, right), y + 1};
        }
        return changed;
    }

    // The rectangle of the canvas as one image with its own palette, after
    // its graphic control block (delay in hundredths, drawn over what was there).
    bool putImage(const Frame& canvas, const Rect& area, int delay) {
        GraphicsControlBlock control{};
        // Not disposing leaves the previous picture in place, so a partial rectangle is drawn over
        // it and the rest of the screen stays.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = delay;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR)
            return gifFailed("cannot write a frame's delay");

        std::vector<GifByteType> indices(static_cast<size_t>(area.width()) * static_cast<size_t>(area.height()));
        ColorMapObject* palette = paletteFor(canvas, area, indices);
        // paletteFor sets error_ itself when quantisation fails. Only a failed allocation leaves
        // error_ empty, and that case is reported here.
        if (!palette) return error_.empty() ? gifFailed("cannot make a palette") : false;
        const bool written =
            EGifPutImageDesc(gif_, area.left, area.top, area.width(), area.height(), false, palette) != GIF_ERROR &&
            EGifPutLine(gif_, indices.data(), static_cast<int>(indices.size())) != GIF_ERROR;
        GifFreeMapObject(palette);
        return written || gifFailed("cannot write a frame");
    }

    // The palette of the area's colours and each pixel's index in it.
    ColorMapObject* paletteFor(const Frame& canvas, const Rect& area, std::vector<GifByteType>& indices) {
        std::unordered_map<uint32_t, int> colors;
        bool exact = true;
        for (int y = area.top; y < area.bottom && exact; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const uint32_t pixel = canvas.pixels[index(x, y)];
                // Each new colour takes the next index. The 257th colour stops both loops, leaving
                // exact false so the quantiser chooses the palette.
                if (colors.emplace(pixel, static_cast<int>(colors.size())).second && colors.size() > kMaxColors) {
                    exact = false;
                    break;
                }
            }
        if (exact) {
            // giflib palettes have a power-of-two size. Example: 3 colours need 2 bits, so 4
            // entries, and the spare ones are black.
            const int count = 1 << GifBitSize(static_cast<int>(colors.size()));
            ColorMapObject* palette = GifMakeMapObject(count, nullptr);
            if (!palette) return nullptr;
            for (int i = 0; i < count; ++i) palette->Colors[i] = GifColorType{0, 0, 0};
            for (const auto& [pixel, at] : colors)
                palette->Colors[at] =
                    GifColorType{static_cast<GifByteType>(pixel >> 16), static_cast<GifByteType>(pixel >> 8),
                                 static_cast<GifByteType>(pixel)};
            size_t i = 0;
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x)
                    indices[i++] = static_cast<GifByteType>(colors.at(canvas.pixels[index(x, y)]));
            return palette;
        }
        // The quantiser takes separate red, green and blue planes of the area, filled in the same
        // row order as indices.
        const size_t count = indices.size();
        std::vector<GifByteType> red(count), green(count), blue(count);
        size_t i = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x, ++i) {
                const uint32_t pixel = canvas.pixels[index(x, y)];
                red[i] = static_cast<GifByteType>(pixel >> 16);
                green[i] = static_cast<GifByteType>(pixel >> 8);
                blue[i] = static_cast<GifByteType>(pixel);
            }
        ColorMapObject* palette = GifMakeMapObject(kMaxColors, nullptr);
        if (!palette) return nullptr;
        int size = kMaxColors;
        if (GifQuantizeBuffer(static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()), &size,
                              red.data(), green.data(), blue.data(), indices.data(), palette->Colors) == GIF_ERROR) {
            GifFreeMapObject(palette);
            error_ = "giflib cannot reduce a frame to 256 colours";
            return nullptr;
        }
        return palette;
    }

    const int width_;
    const int height_;
    GifFileType* gif_ = nullptr;
    std::vector<uint8_t> bytes_;
    // Empty until the first add succeeds. Each later add compares its canvas against it.
    std::optional<Frame> previous_;
    // Empty while encoding works. Once set, add and finish both refuse.
    std::string error_;
};

}  // namespace

std::unique_ptr<AnimationEncoder> makeGifEncoder(int width, int height) {
    return std::make_unique<GifEncoder>(width, height);
}

}  // namespace sim::screencast
