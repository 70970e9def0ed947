#include "simulator/screencast/screen_recording.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "platform/gdi/surface.h"
#include "platform/kernel/device_clock.h"
#include "platform/kernel/process_control.h"
#include "platform/window/screen_composition.h"

namespace sim::screencast {
namespace {

using platform::kernel::deviceClock;

// How long, in host time, a change waits for the device to finish drawing
// before its picture is taken anyway (a device that never settles).
constexpr std::chrono::milliseconds kSettleTime{100};

// The screen's picture now, as 0x00RRGGBB.
Frame screenPicture() {
    auto picture = platform::window::composeScreenshot();
    Frame frame{picture->width(), picture->height(), {}};
    frame.pixels.reserve(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
    std::lock_guard lock(platform::gdi::gdiLock());
    for (int y = 0; y < frame.height; ++y) {
        const uint16_t* row = picture->row(y);
        for (int x = 0; x < frame.width; ++x) {
            const COLORREF color = platform::gdi::fromRgb565(row[x]);
            frame.pixels.push_back((GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color));
        }
    }
    return frame;
}

// Device milliseconds to the nearest tick.
uint64_t toTick(uint64_t ms, uint64_t tick) { return (ms + tick / 2) / tick * tick; }

}  // namespace

std::unique_ptr<ScreenRecording> ScreenRecording::start(const std::filesystem::path& file,
                                                        std::optional<uint64_t> limitMs, std::string* error) {
    const auto format = animationFormatFor(file);
    if (!format) {
        *error = "cannot record into \"" + file.string() + "\": the name must end in .webp or .gif";
        return nullptr;
    }
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        *error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<ScreenRecording>(new ScreenRecording(file, out, *format, limitMs));
}

ScreenRecording::ScreenRecording(std::filesystem::path file, std::FILE* out, AnimationFormat format,
                                 std::optional<uint64_t> limitMs)
    : file_(std::move(file)), out_(out), format_(format), limitMs_(limitMs) {
    // The watcher is there before the first picture, so no change is missed.
    startMs_ = deviceClock().nowMs();
    pending_ = screenPicture();
    width_ = pending_.width;
    height_ = pending_.height;
    encoder_ = makeAnimationEncoder(format_, width_, height_);
    frames_ = 1;
    thread_ = std::thread([this] { run(); });
}

ScreenRecording::~ScreenRecording() { finish(); }

bool ScreenRecording::timeUp() const { return limitMs_ && deviceClock().nowMs() >= startMs_ + *limitMs_; }

void ScreenRecording::run() {
    for (;;) {
        std::optional<std::chrono::milliseconds> hostTimeout;
        if (limitMs_) {
            // Woken early (the clock slowed down), it looks again; late (it sped
            // up), the end still falls at the limit's device time.
            const auto left = deviceClock().hostTimeAt(startMs_ + *limitMs_) - std::chrono::steady_clock::now();
            hostTimeout = std::max(std::chrono::ceil<std::chrono::milliseconds>(left), std::chrono::milliseconds{0});
        }
        auto change = watcher_.wait(hostTimeout);
        if (change) {
            // A picture of the screen once the device has drawn what it was
            // drawing, not of a window half painted; stamped with the latest change.
            platform::kernel::waitUntilIdle(kSettleTime);
            if (auto more = watcher_.take()) change = more;
        }
        std::lock_guard lock(mutex_);
        if (outcome_) return;
        // A change taken before finish() came still belongs to the recording.
        const uint64_t limitEnd = limitMs_ ? startMs_ + *limitMs_ : UINT64_MAX;
        if (change && change->deviceTimeMs <= limitEnd) addPicture(change->deviceTimeMs);
        if (stopping_) return;
        if (limitMs_ && ((change && change->deviceTimeMs > limitEnd) || timeUp())) {
            end(limitEnd);
            return;
        }
    }
}

ScreenRecording::Outcome ScreenRecording::finish() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    watcher_.stop();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    if (!outcome_) {
        uint64_t endMs = deviceClock().nowMs();
        if (limitMs_) endMs = std::min(endMs, startMs_ + *limitMs_);
        // What changed since the thread last looked, up to the end.
        if (auto change = watcher_.take(); change && change->deviceTimeMs <= endMs) addPicture(change->deviceTimeMs);
        end(endMs);
    }
    return *outcome_;
}

void ScreenRecording::addPicture(uint64_t deviceTimeMs) {
    Frame picture = screenPicture();
    if (picture == pending_) return;
    const uint64_t start = toTick(deviceTimeMs > startMs_ ? deviceTimeMs - startMs_ : 0, encoder_->tickMs());
    if (start > pendingStart_) {
        encoder_->add(pending_, pendingStart_, start - pendingStart_);
        pendingStart_ = start;
        ++frames_;
    }
    pending_ = std::move(picture);
}

void ScreenRecording::end(uint64_t endMs) {
    const uint64_t tick = encoder_->tickMs();
    const uint64_t end = std::max(toTick(endMs > startMs_ ? endMs - startMs_ : 0, tick), pendingStart_ + tick);
    std::optional<std::vector<uint8_t>> bytes;
    if (encoder_->add(pending_, pendingStart_, end - pendingStart_)) bytes = encoder_->finish();
    Outcome outcome;
    if (!bytes) {
        outcome.message = "cannot encode " + file_.string() + ": " + encoder_->error();
    } else if (std::fwrite(bytes->data(), 1, bytes->size(), out_) != bytes->size() || std::fflush(out_) != 0) {
        outcome.message = "cannot write " + file_.string() + ": " + std::strerror(errno);
    } else {
        outcome.written = true;
        outcome.message = "wrote " + file_.string() + ": " + std::to_string(frames_) +
            (frames_ == 1 ? " frame, " : " frames, ") + std::to_string(width_) + " x " + std::to_string(height_) +
            ", " + std::to_string(end) + " ms of device time";
    }
    std::fclose(out_);
    out_ = nullptr;
    // A file that is not a whole animation is not left behind to look like one.
    if (!outcome.written) {
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
    }
    outcome_ = std::move(outcome);
}

}  // namespace sim::screencast
