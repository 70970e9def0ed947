#include "simulator/view/log_stream.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/debug/debug_log.h"

namespace sim::view {
namespace {

// How often the thread looks at its stop flag while the log is quiet.
constexpr std::chrono::milliseconds kStopCheck{500};

std::string logMessage(const std::vector<platform::debug::LogLine>& lines, size_t from) {
    nlohmann::json texts = nlohmann::json::array();
    for (size_t i = from; i < lines.size(); ++i) texts.push_back(platform::debug::formatLine(lines[i]));
    return nlohmann::json{{"type", "log"}, {"lines", texts}}.dump();
}

}  // namespace

LogStream::LogStream(ViewServer& server) : server_(server), thread_([this] { run(); }) {}

LogStream::~LogStream() {
    stop_.store(true);
    thread_.join();
}

std::string LogStream::backlog() {
    const auto lines = platform::debug::debugLog().lines();
    return logMessage(lines, lines.size() > kBacklog ? lines.size() - kBacklog : 0);
}

void LogStream::run() {
    auto& log = platform::debug::debugLog();
    // Lines written before the view started reach a page through backlog().
    uint64_t next = UINT64_MAX;
    {
        uint64_t probe = 0;
        log.linesFrom(probe, std::chrono::milliseconds(0));
        next = probe;
    }
    while (!stop_.load()) {
        auto lines = log.linesFrom(next, kStopCheck);
        if (!lines.empty() && server_.clientCount() > 0) server_.broadcastText(logMessage(lines, 0));
    }
}

}  // namespace sim::view
