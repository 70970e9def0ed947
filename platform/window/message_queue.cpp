// The per-thread queues: what each holds, whether it has something to
// retrieve, and the registry that finds a thread's queue.
#include "message_queue.h"

#include <algorithm>
#include <unordered_map>

#include "platform/kernel/device_clock.h"
#include "platform/kernel/thread.h"
#include "window.h"

namespace platform::window {

namespace {

// statusLocked sorts each input message with these two tests: the key range gives QS_KEY,
// WM_MOUSEMOVE gives QS_MOUSEMOVE, and anything else gives QS_MOUSEBUTTON.
bool isKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }
bool isMouseMoveMessage(UINT message) { return message == WM_MOUSEMOVE; }

// Maps a thread id to its queue. An entry can outlive its thread until currentQueue replaces it or
// allQueues removes it.
struct QueueRegistry {
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> byThread;
};

QueueRegistry& registry() {
    // Allocated once and never deleted, so it stays usable during static destruction.
    static auto* instance = new QueueRegistry;
    return *instance;
}

}  // namespace

// Both bounds are inclusive, and only 0, 0 turns the range off.
bool MessageFilter::allowsMessage(UINT message) const {
    if (first == 0 && last == 0) return true;
    // A reversed range takes everything outside the gap between them.
    if (first <= last) return message >= first && message <= last;
    // For example, first 0x400 and last 0x0F accept message 5 and 0x401 but not 0x20.
    return message >= first || message <= last;
}

// A null filter window matches messages of any window and thread messages alike.
bool MessageFilter::allows(HWND window, UINT message) const {
    if (hwnd && window != hwnd) return false;
    return allowsMessage(message);
}

ThreadQueue::ThreadQueue(std::shared_ptr<kernel::Thread> owner) : thread(std::move(owner)), threadId(thread->id()) {}

// The queue is signalled by a pending incoming send, by a reply that has finished, or, only while
// waitMask is set, by queue status that matches the mask.
bool ThreadQueue::signaledFor(const kernel::Thread&) const {
    if (!sent.empty()) return true;
    if (awaitingReply && awaitingReply->done) return true;
    if (waitMask && hasWakeLocked(waitMask, kernel::deviceClock().nowMs())) return true;
    return false;
}

// Calls grantWaiters for threads waiting on this queue as a Waitable, then wakes the owning thread
// in case it is blocked for messages.
void ThreadQueue::wakeLocked() {
    grantWaiters();
    kernel::wakeThread(*thread);
}

// Looks at the same sources as takeMessage without removing anything, so a blocked GetMessageW
// wakes only for something it can take. A timer counts once its dueMs is reached.
bool ThreadQueue::hasMessageLocked(const MessageFilter& filter, uint64_t nowMs) const {
    for (const auto& queued : posted)
        if (filter.allows(queued.msg.hwnd, queued.msg.message)) return true;
    for (const auto& queued : input)
        if (filter.allows(queued.msg.hwnd, queued.msg.message)) return true;
    if (quitPosted && filter.allowsMessage(WM_QUIT)) return true;
    if (filter.allowsMessage(WM_PAINT)) {
        if (filter.hwnd ? std::find(paintPending.begin(), paintPending.end(), filter.hwnd) != paintPending.end()
                        : !paintPending.empty())
            return true;
    }
    for (const auto& timer : timers)
        if (timer.dueMs <= nowMs && filter.allows(timer.hwnd, WM_TIMER)) return true;
    return false;
}

// Hotkeys are counted apart. For example, 3 posted messages of which 1 is WM_HOTKEY give QS_HOTKEY
// and QS_POSTMESSAGE, while a single posted hotkey gives QS_HOTKEY only. A pending quit also sets
// QS_POSTMESSAGE.
DWORD ThreadQueue::statusLocked(uint64_t nowMs) const {
    DWORD status = 0;
    if (!sent.empty()) status |= QS_SENDMESSAGE;
    if (postedHotkeys > 0) status |= QS_HOTKEY;
    if (posted.size() > postedHotkeys || quitPosted) status |= QS_POSTMESSAGE;
    for (const auto& queued : input) {
        if (isKeyMessage(queued.msg.message)) status |= QS_KEY;
        else if (isMouseMoveMessage(queued.msg.message)) status |= QS_MOUSEMOVE;
        else status |= QS_MOUSEBUTTON;
    }
    if (!paintPending.empty()) status |= QS_PAINT;
    for (const auto& timer : timers)
        if (timer.dueMs <= nowMs) status |= QS_TIMER;
    return status;
}

bool ThreadQueue::hasWakeLocked(DWORD mask, uint64_t nowMs) const { return (statusLocked(nowMs) & mask) != 0; }

uint64_t ThreadQueue::nextTimerDueLocked() const {
    uint64_t next = UINT64_MAX;
    for (const auto& timer : timers) next = std::min(next, timer.dueMs);
    return next;
}

// A window already pending is ignored and causes no new wake, so repeated invalidation leaves one
// WM_PAINT.
void ThreadQueue::addPaintPendingLocked(HWND window) {
    if (std::find(paintPending.begin(), paintPending.end(), window) != paintPending.end()) return;
    paintPending.push_back(window);
    wakeLocked();
}

void ThreadQueue::removePaintPendingLocked(HWND window) { std::erase(paintPending, window); }

// A thread id can be reused after its thread ends. The pointer comparison replaces a stale queue
// left by an earlier thread with the same id.
std::shared_ptr<ThreadQueue> currentQueue() {
    auto thread = kernel::currentThreadPtr();
    WindowLock lock(windowLock());
    auto& slot = registry().byThread[thread->id()];
    if (!slot || slot->thread != thread) slot = std::make_shared<ThreadQueue>(thread);
    return slot;
}

std::shared_ptr<ThreadQueue> queueOfThread(DWORD threadId) {
    WindowLock lock(windowLock());
    auto it = registry().byThread.find(threadId);
    if (it == registry().byThread.end()) return nullptr;
    // An entry whose thread has exited is reported as absent but stays in the map.
    if (queueEnded(*it->second)) return nullptr;
    return it->second;
}

std::vector<std::shared_ptr<ThreadQueue>> allQueues() {
    WindowLock lock(windowLock());
    std::vector<std::shared_ptr<ThreadQueue>> result;
    // Erases the entries of ended threads while it builds the list.
    for (auto it = registry().byThread.begin(); it != registry().byThread.end();) {
        if (queueEnded(*it->second)) {
            it = registry().byThread.erase(it);
            continue;
        }
        result.push_back(it->second);
        ++it;
    }
    return result;
}

// Callers here hold the window lock, so the window lock is taken before the kernel lock, the same
// order takeMessage uses.
bool queueEnded(const ThreadQueue& queue) {
    kernel::KernelLock lock(kernel::kernelLock());
    return queue.thread->exited();
}

}  // namespace platform::window
