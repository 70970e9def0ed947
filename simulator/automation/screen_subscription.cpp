/*
 * Passes each call on to the ScreenWatcher made with the subscription, so changes gather from
 * construction on; picture() composes the screen on the caller's thread without the watcher.
 */
#include "simulator/automation/screen_subscription.h"

#include "platform/window/screen_composition.h"

namespace sim {

ScreenSubscription::ScreenSubscription() : watcher_(std::make_unique<platform::window::ScreenWatcher>()) {}

std::optional<ScreenChange> ScreenSubscription::next(std::optional<std::chrono::milliseconds> hostTimeout) {
    return watcher_->wait(hostTimeout);
}

std::optional<ScreenChange> ScreenSubscription::poll() { return watcher_->take(); }

void ScreenSubscription::stop() { watcher_->stop(); }

std::shared_ptr<platform::gdi::Surface> ScreenSubscription::picture() { return platform::window::composeScreenshot(); }

}  // namespace sim
