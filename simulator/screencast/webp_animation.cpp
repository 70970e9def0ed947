// Animated WebP through libwebp's animation encoder, lossless: a frame of the
// screen reads back pixel for pixel. The encoder keeps only what changed
// between frames and merges a frame equal to the one before.
#include <webp/encode.h>
#include <webp/mux.h>

#include "simulator/screencast/animation_encoder.h"

namespace sim::screencast {
namespace {

// Lossless at low effort: the recording encodes on its own thread while the
// device runs, and a screen of flat colours packs well even so.
constexpr int kMethod = 1;
constexpr float kEffort = 25;

class WebpEncoder final : public AnimationEncoder {
public:
    WebpEncoder(int width, int height) : width_(width), height_(height) {
        WebPAnimEncoderOptions options;
        if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config_)) {
            error_ = "libwebp does not match its headers";
            return;
        }
        options.anim_params.loop_count = 0;  // for ever
        options.anim_params.bgcolor = 0xFF000000;
        config_.lossless = 1;
        config_.method = kMethod;
        config_.quality = kEffort;
        encoder_ = WebPAnimEncoderNew(width, height, &options);
        if (!encoder_)
            error_ = "libwebp cannot start an animation of " + std::to_string(width) + " x " + std::to_string(height);
    }

    ~WebpEncoder() override {
        if (encoder_) WebPAnimEncoderDelete(encoder_);
    }

    uint64_t tickMs() const override { return 1; }

    bool add(const Frame& frame, uint64_t startMs, uint64_t durationMs) override {
        if (!encoder_ || !error_.empty()) return false;
        WebPPicture picture;
        if (!WebPPictureInit(&picture)) return fail("libwebp does not match its headers");
        picture.use_argb = 1;
        picture.width = width_;
        picture.height = height_;
        if (!WebPPictureAlloc(&picture)) return fail("out of memory for a frame");
        for (int y = 0; y < height_; ++y) {
            uint32_t* row = picture.argb + static_cast<size_t>(y) * static_cast<size_t>(picture.argb_stride);
            for (int x = 0; x < width_; ++x) row[x] = 0xFF000000u | canvasPixel(frame, x, y);
        }
        const bool added = WebPAnimEncoderAdd(encoder_, &picture, timestamp(startMs), &config_) != 0;
        WebPPictureFree(&picture);
        if (!added) return fail(std::string("libwebp refused a frame: ") + WebPAnimEncoderGetError(encoder_));
        endMs_ = startMs + durationMs;
        return true;
    }

    std::optional<std::vector<uint8_t>> finish() override {
        if (!encoder_ || !error_.empty()) return std::nullopt;
        if (!WebPAnimEncoderAdd(encoder_, nullptr, timestamp(endMs_), nullptr)) {
            fail(std::string("libwebp cannot end the animation: ") + WebPAnimEncoderGetError(encoder_));
            return std::nullopt;
        }
        WebPData data;
        WebPDataInit(&data);
        if (!WebPAnimEncoderAssemble(encoder_, &data)) {
            fail(std::string("libwebp cannot assemble the animation: ") + WebPAnimEncoderGetError(encoder_));
            return std::nullopt;
        }
        std::vector<uint8_t> bytes(data.bytes, data.bytes + data.size);
        WebPDataClear(&data);
        return bytes;
    }

    std::string error() const override { return error_; }

private:
    bool fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        return false;
    }
    // The encoder counts in int milliseconds: about 24 days of device time.
    static int timestamp(uint64_t ms) { return ms > INT32_MAX ? INT32_MAX : static_cast<int>(ms); }

    const int width_;
    const int height_;
    WebPConfig config_{};
    WebPAnimEncoder* encoder_ = nullptr;
    uint64_t endMs_ = 0;
    std::string error_;
};

}  // namespace

std::unique_ptr<AnimationEncoder> makeWebpEncoder(int width, int height) {
    return std::make_unique<WebpEncoder>(width, height);
}

}  // namespace sim::screencast
