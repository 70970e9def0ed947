// Sending across threads, posting, and taking messages off a queue in the
// platform's order.
#include "messaging.h"

#include <algorithm>

#include "input.h"
#include "platform/kernel/device_clock.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/thread.h"
#include "window.h"

namespace platform::window {

namespace {

// A queue refuses further posted messages beyond this, as the platform does, so
// that a program posting in a loop to a thread that never reads cannot take
// all memory.
constexpr size_t kPostedLimit = 10000;

// Decides whether a window's procedure is called directly or the message goes through the window's
// queue.
bool isOwnThread(const Window& window) { return window.threadId == kernel::currentThread().id(); }

// Finishes a sent message with its result and wakes the sender (kernel lock held).
void completeLocked(SentMessage& sent, LRESULT result) {
    sent.result = result;
    sent.done = true;
    // A notification has no sender, so only the result and the done flag are set.
    if (sent.sender) sent.sender->wakeLocked();
}

// Queues a message for another thread's window; null when that thread has ended.
std::shared_ptr<SentMessage> queueSent(ThreadQueue& target, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       std::shared_ptr<ThreadQueue> sender, std::optional<WINDOWPOS> windowPos) {
    // The SentMessage is filled in before the lock. The exit check and the push happen under the
    // same lock hold.
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->sender = std::move(sender);
    // The WINDOWPOS is held by value in the SentMessage, and processSentMessages points lParam at
    // this copy.
    sent->windowPos = windowPos;
    kernel::KernelLock lock(kernel::kernelLock());
    if (target.thread->exited()) return nullptr;
    target.sent.push_back(sent);
    target.wakeLocked();
    return sent;
}

LRESULT sendToOtherThread(const std::shared_ptr<ThreadQueue>& target, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam) {
    // Returns the receiver's result, or 0 when the receiver's thread has ended before or during
    // the send.
    auto self = currentQueue();
    auto sent = queueSent(*target, hwnd, message, wParam, lParam, self, std::nullopt);
    if (!sent) return 0;

    // If the sender leaves (its process ends) before the reply, the receiver
    // must not run a message whose parameters may point into a dead stack.
    struct Withdraw {
        const std::shared_ptr<ThreadQueue>& target;
        const std::shared_ptr<SentMessage>& sent;
        // Saved so that a send made while another send is still waiting restores the outer
        // awaitingReply when it returns.
        std::shared_ptr<SentMessage> previousAwait;
        ThreadQueue& self;
        ~Withdraw() {
            kernel::KernelLock lock(kernel::kernelLock());
            self.awaitingReply = previousAwait;
            // If no reply has come, the message is marked abandoned and taken off the receiver's
            // queue, so the receiver skips it.
            if (!sent->done) {
                sent->abandoned = true;
                std::erase(target->sent, sent);
            }
        }
    } withdraw{target, sent, self->awaitingReply, *self};

    for (;;) {
        // Incoming sends are handled while waiting, so two threads that send to each other can
        // both make progress.
        processSentMessages();
        {
            kernel::KernelLock lock(kernel::kernelLock());
            if (sent->done) return sent->result;
            // awaitingReply is set after the done check and under the same lock, so signaledFor
            // sees the reply once completeLocked marks it done.
            self->awaitingReply = sent;
        }
        // Index 0 is this queue (a new send or the reply), and index 1 is the receiver's thread,
        // which is signalled when it ends.
        kernel::Waitable* objects[] = {self.get(), target->thread.get()};
        DWORD woke = kernel::waitForObjects(objects, INFINITE);
        if (woke == WAIT_OBJECT_0 + 1) {
            kernel::KernelLock lock(kernel::kernelLock());
            return sent->done ? sent->result : 0;  // the receiver's thread ended
        }
    }
}

// Takes the first posted message the filter accepts, and hotkeys at the front come first. Removing
// one of the first postedHotkeys entries lowers the count: index 0 with postedHotkeys 2 leaves 1.
bool takePosted(ThreadQueue& queue, MSG& msg, const MessageFilter& filter, bool remove) {
    for (size_t i = 0; i < queue.posted.size(); ++i) {
        const QueuedMessage& queued = queue.posted[i];
        if (!filter.allows(queued.msg.hwnd, queued.msg.message)) continue;
        msg = queued.msg;
        if (remove) {
            if (i < queue.postedHotkeys) --queue.postedHotkeys;
            queue.posted.erase(queue.posted.begin() + static_cast<long>(i));
        }
        return true;
    }
    return false;
}

// Removing an input message copies its key-state snapshot into the queue, so TranslateMessage and
// the key state follow the messages actually retrieved. Peeking leaves the state alone.
bool takeInput(ThreadQueue& queue, MSG& msg, const MessageFilter& filter, bool remove) {
    for (auto it = queue.input.begin(); it != queue.input.end(); ++it) {
        if (!filter.allows(it->msg.hwnd, it->msg.message)) continue;
        msg = it->msg;
        if (remove) {
            if (it->keyState) {
                queue.keyState = *it->keyState;
                queue.keyStateSet = true;
            }
            queue.input.erase(it);
        }
        return true;
    }
    return false;
}

// The window to paint next: parents before children, windows in Z order.
bool takePaint(ThreadQueue& queue, MSG& msg, const MessageFilter& filter) {
    // Entries for windows that are destroyed or no longer found are dropped first.
    if (queue.paintPending.empty() || !filter.allowsMessage(WM_PAINT)) return false;
    std::erase_if(queue.paintPending, [](HWND hwnd) {
        auto window = kernel::handleTable().lookupAs<Window>(hwnd);
        return !window || window->destroyed;
    });
    // The order of allWindows decides which pending window is painted first. No remove flag
    // applies here, and a painted window stays pending until removePaintPendingLocked runs.
    for (const auto& window : allWindows()) {
        if (window->queue.get() != &queue) continue;
        if (filter.hwnd && window->handle != filter.hwnd) continue;
        if (std::find(queue.paintPending.begin(), queue.paintPending.end(), window->handle) == queue.paintPending.end())
            continue;
        msg = makeMessage(window->handle, WM_PAINT, 0, 0);
        return true;
    }
    return false;
}

// Picks the due timer with the earliest dueMs, and removal reschedules it instead of deleting it.
// For example, interval 100, due 900 and taken at 1000 give a next due time of 1100.
bool takeTimer(ThreadQueue& queue, MSG& msg, const MessageFilter& filter, bool remove, uint64_t now) {
    Timer* due = nullptr;
    for (auto& timer : queue.timers)
        if (timer.dueMs <= now && filter.allows(timer.hwnd, WM_TIMER) && (!due || timer.dueMs < due->dueMs))
            due = &timer;
    if (!due) return false;
    // lParam carries the timer's procedure, null for none, which DispatchMessageW checks with
    // ownsTimer.
    msg = makeMessage(due->hwnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc));
    if (remove) due->dueMs = now + due->interval;
    return true;
}

// Sources are tried in the order posted, input, quit, paint, timer. The window lock comes before
// the kernel lock because takePaint reads window state.
bool takeMessage(ThreadQueue& queue, MSG& msg, const MessageFilter& filter, bool remove) {
    WindowLock windows(windowLock());
    kernel::KernelLock lock(kernel::kernelLock());
    const uint64_t now = kernel::deviceClock().nowMs();
    if (takePosted(queue, msg, filter, remove)) return true;
    if (takeInput(queue, msg, filter, remove)) return true;
    // WM_QUIT comes out only when no posted or input message matches the filter.
    if (queue.quitPosted && filter.allowsMessage(WM_QUIT)) {
        msg = makeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
        if (remove) queue.quitPosted = false;
        return true;
    }
    if (takePaint(queue, msg, filter)) return true;
    return takeTimer(queue, msg, filter, remove, now);
}

// When the next timer that the filter takes comes due (kernel lock held).
DWORD timeoutUntilTimer(const ThreadQueue& queue, const MessageFilter& filter) {
    uint64_t next = UINT64_MAX;
    for (const auto& timer : queue.timers)
        if (filter.allows(timer.hwnd, WM_TIMER)) next = std::min(next, timer.dueMs);
    if (next == UINT64_MAX) return INFINITE;
    uint64_t now = kernel::deviceClock().nowMs();
    if (next <= now) return 0;
    return static_cast<DWORD>(std::min<uint64_t>(next - now, INFINITE - 1));
}

}  // namespace

// Stamps the current clock milliseconds and the last pointer position into the message.
MSG makeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = static_cast<DWORD>(kernel::deviceClock().nowMs());
    msg.pt = lastPointerPosition();
    return msg;
}

// The procedure pointer is read under the window lock and called after the lock is released. A
// window without a procedure gets DefWindowProcW.
LRESULT callWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc;
    {
        WindowLock lock(windowLock());
        auto window = findWindow(hwnd);
        if (!window) return 0;
        proc = window->proc;
    }
    if (!proc) return DefWindowProcW(hwnd, message, wParam, lParam);
    return proc(hwnd, message, wParam, lParam);
}

// An unknown handle or a window without a queue returns 0. The caller's own windows are called
// directly, and other threads' windows go through sendToOtherThread.
LRESULT sendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<ThreadQueue> target;
    {
        WindowLock lock(windowLock());
        auto window = resolveWindow(hwnd);
        if (!window) return 0;
        if (!window->queue) return 0;  // the root window answers nothing
        if (!isOwnThread(*window)) target = window->queue;
    }
    if (!target) return callWindowProcedure(hwnd, message, wParam, lParam);
    return sendToOtherThread(target, hwnd, message, wParam, lParam);
}

// A notification for the calling thread's window runs at once, with lParam pointing at the local
// windowPos copy. Others are queued without a sender and nobody waits for them.
void notifyWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::optional<WINDOWPOS> windowPos) {
    std::shared_ptr<ThreadQueue> target;
    {
        WindowLock lock(windowLock());
        auto window = findWindow(hwnd);
        if (!window || !window->queue) return;
        if (!isOwnThread(*window)) target = window->queue;
    }
    if (!target) {
        if (windowPos) lParam = reinterpret_cast<LPARAM>(&*windowPos);
        callWindowProcedure(hwnd, message, wParam, lParam);
        return;
    }
    queueSent(*target, hwnd, message, wParam, lParam, nullptr, windowPos);
}

// A null hwnd posts a thread message to the caller's queue. With 9999 queued the post still fits,
// but at 10000 it fails with ERROR_NOT_ENOUGH_QUOTA.
bool postToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<ThreadQueue> target;
    if (!hwnd) {
        target = currentQueue();
    } else {
        WindowLock lock(windowLock());
        auto window = findWindow(hwnd);
        if (!window) {
            kernel::setLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        if (!window->queue) return true;  // the root window takes and drops it
        target = window->queue;
    }
    kernel::KernelLock lock(kernel::kernelLock());
    if (target->posted.size() >= kPostedLimit) {
        kernel::setLastError(ERROR_NOT_ENOUGH_QUOTA);
        return false;
    }
    target->posted.push_back(QueuedMessage{makeMessage(hwnd, message, wParam, lParam), nullptr});
    target->wakeLocked();
    return true;
}

void postInput(ThreadQueue& queue, const MSG& msg, std::shared_ptr<const KeyStateArray> keyState) {
    kernel::KernelLock lock(kernel::kernelLock());
    queue.input.push_back(QueuedMessage{msg, std::move(keyState)});
    queue.wakeLocked();
}

// The hotkey is inserted after the existing hotkeys and before the other posted messages, so
// hotkeys keep their arrival order and are taken first.
void postHotkey(ThreadQueue& queue, HWND hwnd, WPARAM id, LPARAM modifiersAndKey) {
    kernel::KernelLock lock(kernel::kernelLock());
    auto at = queue.posted.begin() + static_cast<long>(queue.postedHotkeys);
    queue.posted.insert(at, QueuedMessage{makeMessage(hwnd, WM_HOTKEY, id, modifiersAndKey), nullptr});
    ++queue.postedHotkeys;
    queue.wakeLocked();
}

// Runs every pending send for this thread before it returns. A message whose sender abandoned it
// is dropped without running.
void processSentMessages() {
    auto self = currentQueue();
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        {
            kernel::KernelLock lock(kernel::kernelLock());
            if (self->sent.empty()) return;
            sent = self->sent.front();
            self->sent.pop_front();
            if (sent->abandoned) continue;
        }
        LPARAM lParam = sent->windowPos ? reinterpret_cast<LPARAM>(&*sent->windowPos) : sent->lParam;
        // The destructor lowers inSend and completes the message even if the procedure unwinds, so
        // the sender is woken on every exit path.
        struct Reply {
            SentMessage& sent;
            ThreadQueue& self;
            LRESULT result = 0;
            ~Reply() {
                --self.inSend;
                kernel::KernelLock lock(kernel::kernelLock());
                completeLocked(sent, result);
            }
        } reply{*sent, *self};
        ++self->inSend;
        reply.result = callWindowProcedure(sent->hwnd, sent->message, sent->wParam, lParam);
    }
}

// Each pass handles sends, then tries a take. If nothing is taken it either returns false (a peek,
// after checkForExit) or blocks until a send arrives, a matching message is queued, or the next
// matching timer is due.
bool nextMessage(MSG& msg, const MessageFilter& filter, UINT removeFlags, bool block) {
    auto self = currentQueue();
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    for (;;) {
        processSentMessages();
        if (takeMessage(*self, msg, filter, remove)) {
            // Packs x in the low word and y in the high word for GetMessagePos.
            self->lastMessagePos = static_cast<DWORD>(MAKELONG(msg.pt.x, msg.pt.y));
            self->lastMessageTime = msg.time;
            return true;
        }
        kernel::KernelLock lock(kernel::kernelLock());
        if (!block) {
            lock.unlock();
            kernel::checkForExit();
            return false;
        }
        ThreadQueue& queue = *self;
        kernel::blockUntil(
            lock, kernel::BlockKind::Messages,
            [&queue, &filter] {
                return !queue.sent.empty() || queue.hasMessageLocked(filter, kernel::deviceClock().nowMs());
            },
            timeoutUntilTimer(queue, filter));
    }
}

void purgeWindowMessages(ThreadQueue& queue, HWND hwnd) {
    kernel::KernelLock lock(kernel::kernelLock());
    // Walks from the back so that erasing at i keeps the indices still to visit valid, and lowers
    // postedHotkeys when a hotkey goes.
    for (size_t i = queue.posted.size(); i-- > 0;) {
        if (queue.posted[i].msg.hwnd != hwnd) continue;
        if (i < queue.postedHotkeys) --queue.postedHotkeys;
        queue.posted.erase(queue.posted.begin() + static_cast<long>(i));
    }
    std::erase_if(queue.input, [&](const QueuedMessage& queued) { return queued.msg.hwnd == hwnd; });
    // The window's timers and pending paint go too, so no WM_TIMER or WM_PAINT for it remains.
    std::erase_if(queue.timers, [&](const Timer& timer) { return timer.hwnd == hwnd; });
    queue.removePaintPendingLocked(hwnd);
}

}  // namespace platform::window
