// A subscription to the screen's changes, as simulator clients (the live view,
// a screen recording) receive them: Terminal::watchScreen makes one.
//
// From its making to its end, every change of the screen gathers in it: the
// damaged area and the device time of the latest change. The device never
// waits for a subscriber, and one that never takes its changes holds up
// nothing; an idle device gives none, and a waiting subscriber costs no CPU.
// The subscriber composes the picture on its own thread (picture()).
//
// Thread: one thread at a time takes or waits; stop() from any thread.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "platform/gdi/surface.h"
#include "platform/window/screen_changes.h"

namespace sim {

using ScreenChange = platform::window::ScreenChange;

class ScreenSubscription {
public:
    ScreenSubscription();

    // Waits until the screen changed since the last take and takes the change;
    // nullopt once stopped, or when the host time runs out first.
    std::optional<ScreenChange> next(std::optional<std::chrono::milliseconds> hostTimeout = std::nullopt);
    // What changed since the last take, without waiting; nullopt for nothing.
    std::optional<ScreenChange> poll();
    // Ends every wait, now and later (a consumer thread that should finish).
    void stop();

    // The screen's picture now, composed on the calling thread.
    static std::shared_ptr<platform::gdi::Surface> picture();

private:
    std::unique_ptr<platform::window::ScreenWatcher> watcher_;
};

}  // namespace sim
