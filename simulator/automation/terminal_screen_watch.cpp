// The screen over time: subscriptions to its changes, and recordings of it as
// animated pictures.
#include <cstdio>

#include "simulator/automation/terminal.h"
#include "simulator/screencast/screen_recording.h"

namespace sim {

// A default-constructed subscription; nothing in the terminal is read or changed.
ScreenSubscription Terminal::watchScreen() { return ScreenSubscription(); }

namespace {

// "2 s", "1.5 s", "0.25 s".
std::string secondsText(uint64_t ms) {
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000) {
        char fraction[8];
        // Three fraction digits with trailing zeros cut: 1500 gives "1.500", then "1.5 s"; 250
        // gives "0.25 s"; 2000 skips the fraction and gives "2 s".
        std::snprintf(fraction, sizeof fraction, ".%03u", static_cast<unsigned>(ms % 1000));
        std::string digits = fraction;
        while (digits.back() == '0') digits.pop_back();
        text += digits;
    }
    return text + " s";
}

}  // namespace

Result Terminal::recordScreen(const std::filesystem::path& file, std::optional<uint64_t> deviceLimitMs) {
    settle();
    // Only a recording still within its time blocks a new one; one past its limit does not.
    if (screenRecording_ && !screenRecording_->timeUp())
        return Result::failure("a screen recording into " + screenRecording_->file().string() +
                               " runs already; record screen stop ends it");
    // One that ended at its time limit has written its file; it makes room.
    screenRecording_.reset();
    // A limit of zero is refused; no limit at all means the recording runs until it is stopped.
    if (deviceLimitMs && *deviceLimitMs == 0) return Result::failure("a recording cannot last no time at all");
    std::string error;
    screenRecording_ = screencast::ScreenRecording::start(file, deviceLimitMs, &error);
    if (!screenRecording_) return Result::failure(error);
    std::string note = "recording the screen (" + std::to_string(screenRecording_->width()) + " x " +
        std::to_string(screenRecording_->height()) + ") into " + file.string();
    if (deviceLimitMs) note += " for " + secondsText(*deviceLimitMs) + " of device time";
    return Result::success(note);
}

Result Terminal::recordScreenStop() {
    settle();
    if (!screenRecording_) return Result::failure("no screen recording runs");
    // Moved out first, so the terminal holds no recording afterwards, whichever way this ends.
    auto recording = std::move(screenRecording_);
    // A recording that ran out its time is still finished, but the stop is reported as a failure,
    // with the finish message included.
    if (recording->timeUp()) {
        const auto outcome = recording->finish();
        return Result::failure("no screen recording runs: the one into " + recording->file().string() +
                               " ended after its " + secondsText(*recording->limitMs()) + " (" + outcome.message + ")");
    }
    const auto outcome = recording->finish();
    return outcome.written ? Result::success(outcome.message) : Result::failure(outcome.message);
}

std::optional<Result> Terminal::endScreenRecording() {
    // Returns nothing when no recording runs, so a caller can tell that case apart from a result;
    // it settles only when there is something to end.
    if (!screenRecording_) return std::nullopt;
    settle();
    auto recording = std::move(screenRecording_);
    const auto outcome = recording->finish();
    return outcome.written ? Result::success(outcome.message) : Result::failure(outcome.message);
}

}  // namespace sim
