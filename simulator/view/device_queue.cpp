/*
 * Queue of closures drained by one thread. push and close only touch the shared deque and flag
 * under the mutex, while run takes items in order and returns once the queue is closed and empty.
 */
#include "simulator/view/device_queue.h"

namespace sim::view {

void DeviceQueue::push(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        work_.push_back(std::move(work));
    }
    changed_.notify_one();
}

void DeviceQueue::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

bool DeviceQueue::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

void DeviceQueue::run() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return closed_ || !work_.empty(); });
            // Empty here means closed, so work queued before close() still runs before run
            // returns.
            if (work_.empty()) return;
            work = std::move(work_.front());
            work_.pop_front();
        }
        // Runs outside the lock, so the work may push more without deadlocking.
        work();
    }
}

}  // namespace sim::view
