// The debug log's record, its waiters and its echo to stderr.
#include "platform/debug/debug_log.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "platform/kernel/current.h"
#include "platform/kernel/device_clock.h"
#include "platform/text/utf.h"

namespace platform::debug {

void DebugLog::append(std::u16string_view text) {
    LogLine line;
    line.processId = kernel::currentProcessId();
    line.process = kernel::currentProcessName();
    line.text = text;

    std::lock_guard lock(mutex_);
    // Stamped only after the lock is taken, so a line placed later in the log never has an earlier
    // time.
    line.deviceMs = kernel::deviceClock().nowMs();
    // Echoed under the lock so stderr shows the lines in the log's order.
    if (echo_) {
        const std::string shown = formatLine(line) + '\n';
        std::fwrite(shown.data(), 1, shown.size(), stderr);
    }
    lines_.push_back(std::move(line));
    // Wakes both waitFor and linesFrom callers.
    appended_.notify_all();
}

std::vector<LogLine> DebugLog::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

size_t DebugLog::size() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

void DebugLog::clear() {
    std::lock_guard lock(mutex_);
    // Running numbers continue past a clear: when 5 lines are cleared, the next line is number 5.
    firstSequence_ += lines_.size();
    lines_.clear();
}

void DebugLog::setEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

bool DebugLog::waitFor(const std::function<bool(const LogLine&)>& predicate,
                       std::chrono::milliseconds hostTimeout) const {
    const auto deadline = std::chrono::steady_clock::now() + hostTimeout;
    std::unique_lock lock(mutex_);
    // Each line is tested once, even when the log is cleared in between.
    uint64_t nextSequence = firstSequence_;
    for (;;) {
        // Starts after the lines already tested, or at 0 if a clear dropped them. For example,
        // lines tested up to number 7 with firstSequence_ 3 start the scan at index 4.
        for (size_t i = nextSequence > firstSequence_ ? nextSequence - firstSequence_ : 0; i < lines_.size(); ++i) {
            if (predicate(lines_[i])) return true;
        }
        nextSequence = firstSequence_ + lines_.size();
        // Gives up only when the deadline has passed and nothing new arrived; a line that came
        // right at the deadline is still tested.
        if (appended_.wait_until(lock, deadline) == std::cv_status::timeout &&
            firstSequence_ + lines_.size() == nextSequence)
            return false;
    }
}

std::vector<LogLine> DebugLog::linesFrom(uint64_t& sequence, std::chrono::milliseconds hostTimeout) const {
    std::unique_lock lock(mutex_);
    const auto next = [&] { return firstSequence_ + lines_.size(); };
    // Also returns on timeout, and then nothing is collected.
    appended_.wait_for(lock, hostTimeout, [&] { return next() > sequence; });
    std::vector<LogLine> found;
    const uint64_t from = std::max(sequence, firstSequence_);
    for (uint64_t i = from; i < next(); ++i) found.push_back(lines_[static_cast<size_t>(i - firstSequence_)]);
    // max keeps sequence from moving backwards when the caller passed a number beyond the last
    // line.
    sequence = std::max(sequence, next());
    return found;
}

DebugLog& debugLog() {
    static DebugLog log;
    return log;
}

std::string formatLine(const LogLine& line) {
    std::u16string_view body = line.text;
    while (!body.empty() && (body.back() == u'\n' || body.back() == u'\r')) body.remove_suffix(1);
    std::u16string shown;
    shown.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        // A \r\n pair becomes one \n, and a lone \r becomes \n, so "a\r\nb\rc\r\n" shows as a, b
        // and c on three lines.
        if (body[i] == u'\r' && i + 1 < body.size() && body[i + 1] == u'\n') continue;
        shown += body[i] == u'\r' ? u'\n' : body[i];
    }
    char stamp[40];
    // deviceMs 12345 gives "[  12.345] "; the seconds are padded to four places.
    std::snprintf(stamp, sizeof stamp, "[%4" PRIu64 ".%03" PRIu64 "] ", line.deviceMs / 1000, line.deviceMs % 1000);
    return stamp + text::toUtf8(line.process) + ": " + text::toUtf8(shown);
}

}  // namespace platform::debug
