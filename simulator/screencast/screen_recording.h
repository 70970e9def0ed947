// A recording of the screen into an animated picture: a frame whenever the
// screen changed, shown from the device time of that change until the next
// one, so that the same script gives the same animation at any clock rate.
//
// The recording watches the screen (platform::window::ScreenWatcher) on a
// thread of its own, which composes and encodes each picture; the device
// never waits for it. After a change it lets the device finish drawing (until
// it is idle, at most 100 ms of host time) before it takes the picture, so a
// frame shows a settled screen, stamped with the latest change it includes.
// Changes that fall in one tick of the format (1 ms for WebP, 10 ms for GIF)
// make one frame, the latest picture; a picture equal to the one before
// makes none. The animation keeps the screen's size at the
// start: a screen turned later is cut or padded with black to it.
//
// Thread: any; finish() and the destructor must not run at the same time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/window/screen_changes.h"
#include "simulator/screencast/animation_encoder.h"

namespace sim::screencast {

class ScreenRecording {
public:
    // Starts recording into file, for limitMs of device time or until
    // finish(). The file is made now, so that a name that cannot be written
    // fails here; null with *error for that or an extension that is neither
    // .webp nor .gif.
    static std::unique_ptr<ScreenRecording> start(const std::filesystem::path& file, std::optional<uint64_t> limitMs,
                                                  std::string* error);
    ~ScreenRecording();  // finishes, if not yet finished
    ScreenRecording(const ScreenRecording&) = delete;
    ScreenRecording& operator=(const ScreenRecording&) = delete;

    const std::filesystem::path& file() const { return file_; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::optional<uint64_t> limitMs() const { return limitMs_; }
    // The device time of its limit has come (the recording ended by itself).
    bool timeUp() const;

    // Ends the recording at the device time now, or at its limit if that came
    // first, and writes the file. Its outcome: whether the file was written,
    // and what happened ("12 frames, 3.20 s ..." or why not). Later calls
    // give the same outcome.
    struct Outcome {
        bool written = false;
        std::string message;
    };
    Outcome finish();

private:
    ScreenRecording(std::filesystem::path file, std::FILE* out, AnimationFormat format,
                    std::optional<uint64_t> limitMs);
    void run();
    // With mutex_ held:
    void addPicture(uint64_t deviceTimeMs);
    void end(uint64_t endMs);

    const std::filesystem::path file_;
    std::FILE* out_;
    const AnimationFormat format_;
    const std::optional<uint64_t> limitMs_;
    platform::window::ScreenWatcher watcher_;
    uint64_t startMs_ = 0;  // device time
    int width_ = 0;
    int height_ = 0;

    std::mutex mutex_;
    std::unique_ptr<AnimationEncoder> encoder_;
    // The frame not yet encoded: its picture and its start (ms from startMs_,
    // a multiple of the format's tick).
    Frame pending_;
    uint64_t pendingStart_ = 0;
    size_t frames_ = 0;  // encoded or pending
    bool stopping_ = false;
    std::optional<Outcome> outcome_;
    std::thread thread_;
};

}  // namespace sim::screencast
