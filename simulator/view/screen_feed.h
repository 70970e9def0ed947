// Sends the pages a new picture whenever the screen changed (a window was
// drawn, moved, shown or hidden, the screen turned), as the Terminal's screen
// subscription reports it: a thread of its own waits for the changes, so no
// device thread ever waits for it, and an idle device never wakes it.
#pragma once

#include <thread>

#include "simulator/automation/screen_subscription.h"
#include "simulator/view/view_controller.h"

namespace sim::view {

class ScreenFeed {
public:
    // subscription: from Terminal::watchScreen, on the Terminal's thread.
    ScreenFeed(ViewController& controller, ScreenSubscription subscription);
    ~ScreenFeed();  // stops the thread
    ScreenFeed(const ScreenFeed&) = delete;
    ScreenFeed& operator=(const ScreenFeed&) = delete;

private:
    ViewController& controller_;
    ScreenSubscription subscription_;
    std::thread thread_;
};

}  // namespace sim::view
