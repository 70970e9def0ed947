// Streams the device's debug log to the pages as it is written: a thread of
// its own waits for new lines and hands them to the server, so no device
// thread ever waits for a page. A page that joins later gets the lines
// written so far first (the newest kBacklog).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "simulator/view/view_server.h"

namespace sim::view {

class LogStream {
public:
    static constexpr size_t kBacklog = 500;

    explicit LogStream(ViewServer& server);
    ~LogStream();  // stops the thread
    LogStream(const LogStream&) = delete;
    LogStream& operator=(const LogStream&) = delete;

    // The newest lines as a {"type":"log"} message. Thread: any.
    static std::string backlog();

private:
    void run();

    ViewServer& server_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace sim::view
