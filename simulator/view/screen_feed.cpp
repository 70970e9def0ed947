/*
 * The thread calls screenChanged once per change until next() fails; the destructor stops the
 * subscription first so join() returns.
 */
#include "simulator/view/screen_feed.h"

namespace sim::view {

ScreenFeed::ScreenFeed(ViewController& controller, ScreenSubscription subscription)
    : controller_(controller), subscription_(std::move(subscription)), thread_([this] {
          while (subscription_.next()) controller_.screenChanged();
      }) {}

ScreenFeed::~ScreenFeed() {
    subscription_.stop();
    thread_.join();
}

}  // namespace sim::view
