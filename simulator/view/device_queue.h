// Work for the thread that owns the Terminal: the view's network thread and
// its console reader hand their actions here, and that thread runs them one at
// a time, in order.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace sim::view {

class DeviceQueue {
public:
    // Thread: any. Work pushed after close() is dropped.
    void push(std::function<void()> work);
    // Ends run() once the work queued before it is done. Thread: any.
    void close();
    bool closed() const;

    // Runs work until close(). Thread: the Terminal's.
    void run();

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> work_;
    bool closed_ = false;
};

}  // namespace sim::view
