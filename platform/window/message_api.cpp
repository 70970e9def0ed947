// GetMessageW, PeekMessageW, PostMessageW, PostThreadMessageW, SendMessageW,
// SendNotifyMessageW, PostQuitMessage, TranslateMessage, DispatchMessageW,
// the queue queries and MsgWaitForMultipleObjectsEx.
#include <algorithm>
#include <vector>

#include "input.h"
#include "keyboard.h"
#include "messaging.h"
#include "paint.h"
#include "platform/kernel/device_clock.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/wait_handles.h"
#include "window.h"

using namespace platform::window;
using platform::kernel::setLastError;

namespace {

// Messages whose parameters point into the sender's memory cannot wait in a
// queue; the platform refuses to post them.
bool needsSend(UINT message) {
    // Any message not listed here may be posted; SendMessageW and SendNotifyMessageW do not
    // consult this list.
    switch (message) {
        case WM_CREATE:
        case WM_NCCREATE:
        case WM_SETTEXT:
        case WM_GETTEXT:
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_DELETEITEM:
        case WM_COMPAREITEM:
        case WM_STYLECHANGING:
        case WM_STYLECHANGED:
        case WM_NOTIFY: return true;
        default: return false;
    }
}

// Checks GetMessageW's and PeekMessageW's window filter: one of the calling thread's windows.
bool validFilterWindow(HWND hwnd) { return !hwnd || resolveOwnWindow(hwnd); }

// Copies the handles under the window lock and releases it before returning, so the per-window
// post, send or notify calls that follow run without it held.
std::vector<HWND> topLevelHandles() {
    WindowLock lock(windowLock());
    std::vector<HWND> handles;
    for (auto& window : topLevelWindows()) handles.push_back(window->handle);
    return handles;
}

// Matches window, id and procedure together against the calling thread's timer list, so a WM_TIMER
// whose lParam names a procedure that none of this thread's timers has is never called by
// DispatchMessageW.
bool ownsTimer(HWND hwnd, UINT id, TIMERPROC proc) {
    auto queue = currentQueue();
    platform::kernel::KernelLock lock(platform::kernel::kernelLock());
    return std::any_of(queue->timers.begin(), queue->timers.end(),
                       [&](const Timer& timer) { return timer.hwnd == hwnd && timer.id == id && timer.proc == proc; });
}

}  // namespace

extern "C" {

// Returns -1 for a null MSG or a filter window that is not one of the caller's, 0 when the message
// taken is WM_QUIT, and nonzero otherwise. nextMessage is told to block and to remove, and it
// loops until it has taken a message.
BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    if (!lpMsg) {
        setLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // An unknown handle or another thread's window fails with -1 before anything is retrieved.
    if (!validFilterWindow(hWnd)) return -1;
    nextMessage(*lpMsg, MessageFilter{hWnd, wMsgFilterMin, wMsgFilterMax}, PM_REMOVE, true);
    return lpMsg->message != WM_QUIT;
}

// Does not block: nextMessage returns FALSE at once when nothing matches. Only the PM_REMOVE bit
// of wRemoveMsg is looked at, so without it the message stays queued.
BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (!lpMsg) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!validFilterWindow(hWnd)) return FALSE;
    return nextMessage(*lpMsg, MessageFilter{hWnd, wMsgFilterMin, wMsgFilterMax}, wRemoveMsg, false);
}

// With HWND_BROADCAST the message goes to each top-level window present when the list is copied,
// and the result is TRUE even if single posts fail. A null hWnd goes to postToWindow, which posts
// a thread message to the caller's own queue.
BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (needsSend(Msg)) {
        setLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    if (hWnd == HWND_BROADCAST) {
        for (HWND hwnd : topLevelHandles()) postToWindow(hwnd, Msg, wParam, lParam);
        return TRUE;
    }
    return postToWindow(hWnd, Msg, wParam, lParam);
}

// The caller's own id goes through currentQueue, which makes the queue on first use. Any other
// thread must already have a queue and must not have ended, or the call fails with
// ERROR_INVALID_THREAD_ID.
BOOL WINAPI PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (needsSend(Msg)) {
        setLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    auto queue = idThread == platform::kernel::currentThread().id() ? currentQueue() : queueOfThread(idThread);
    if (!queue) {
        setLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    // The message is built before the kernel lock is taken. Its null hwnd is what makes it a
    // thread message for the filters.
    const MSG msg = makeMessage(nullptr, Msg, wParam, lParam);
    platform::kernel::KernelLock lock(platform::kernel::kernelLock());
    queue->posted.push_back(QueuedMessage{msg, nullptr});
    queue->wakeLocked();
    return TRUE;
}

// A broadcast sends to each top-level window in turn and waits for each one that belongs to
// another thread. It discards their results and returns 0.
LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == HWND_BROADCAST) {
        for (HWND hwnd : topLevelHandles()) sendMessage(hwnd, Msg, wParam, lParam);
        return 0;
    }
    return sendMessage(hWnd, Msg, wParam, lParam);
}

// Never waits for a reply. A window of the calling thread has its procedure run at once by
// notifyWindow, while another thread's window gets the message queued with no sender.
BOOL WINAPI SendNotifyMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == HWND_BROADCAST) {
        for (HWND hwnd : topLevelHandles()) notifyWindow(hwnd, Msg, wParam, lParam);
        return TRUE;
    }
    // An unknown handle returns FALSE before anything is queued, whereas notifyWindow would drop
    // it without a result.
    if (!resolveWindow(hWnd)) return FALSE;
    notifyWindow(hWnd, Msg, wParam, lParam);
    return TRUE;
}

// processSentMessages counts inSend up and down around each sent message, so nested sends keep it
// above zero until the outermost one returns.
BOOL WINAPI InSendMessage(void) { return currentQueue()->inSend > 0; }

// Sets a flag instead of queueing a message. takeMessage makes WM_QUIT only after the posted and
// input messages are gone, and a second call before retrieval just overwrites the exit code.
void WINAPI PostQuitMessage(int nExitCode) {
    auto queue = currentQueue();
    platform::kernel::KernelLock lock(platform::kernel::kernelLock());
    queue->quitPosted = true;
    queue->quitCode = nExitCode;
    queue->wakeLocked();
}

// Returns TRUE for any key message, even a key-up or a key without a character. Only WM_KEYDOWN
// and WM_SYSKEYDOWN can add a WM_CHAR or WM_SYSCHAR.
BOOL WINAPI TranslateMessage(CONST MSG* lpMsg) {
    if (!lpMsg) return FALSE;
    const UINT message = lpMsg->message;
    if (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_SYSKEYDOWN && message != WM_SYSKEYUP)
        return FALSE;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        auto queue = currentQueue();
        // Uses the key state saved from the last key message retrieved, if there is one, so the
        // character matches the modifiers as they were at that message. Otherwise it uses the
        // asynchronous state.
        const KeyStateArray state = queue->keyStateSet ? queue->keyState : asyncKeyState();
        WCHAR character = characterForKey(static_cast<BYTE>(lpMsg->wParam), state);
        if (character) {
            // The character message keeps the key message's hwnd, lParam, time and point. It goes
            // to the end of the posted queue, and posted messages are taken before input, so it
            // comes before any later key message.
            MSG charMsg = *lpMsg;
            charMsg.message = message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
            charMsg.wParam = character;
            platform::kernel::KernelLock lock(platform::kernel::kernelLock());
            queue->posted.push_back(QueuedMessage{charMsg, nullptr});
            queue->wakeLocked();
        }
    }
    return TRUE;
}

// Returns the window procedure's result. It returns 0 for a null MSG, a WM_TIMER with a procedure,
// a thread message, or a window that is not the caller's.
LRESULT WINAPI DispatchMessageW(CONST MSG* lpMsg) {
    if (!lpMsg) {
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        // Only a timer procedure this thread set up is called, never a posted pointer.
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        // The callback gets the clock's milliseconds, cut to a DWORD, as its time argument. The
        // call returns 0 whether or not the callback ran.
        if (ownsTimer(lpMsg->hwnd, static_cast<UINT>(lpMsg->wParam), proc))
            proc(lpMsg->hwnd, WM_TIMER, static_cast<UINT>(lpMsg->wParam),
                 static_cast<DWORD>(platform::kernel::deviceClock().nowMs()));
        return 0;
    }
    // A thread message has no window procedure to run.
    if (!lpMsg->hwnd) return 0;
    bool frame = false;
    {
        // The frame flag is read under the window lock, and the lock is released before
        // sendFramePaint and the window procedure run.
        WindowLock lock(windowLock());
        auto window = resolveOwnWindow(lpMsg->hwnd);
        if (!window) return 0;
        // Only WM_PAINT for a window with frameDirty set paints the frame first, before the client
        // WM_PAINT reaches the procedure.
        frame = lpMsg->message == WM_PAINT && window->frameDirty;
    }
    if (frame) sendFramePaint(lpMsg->hwnd);
    return callWindowProcedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

// Gives the point of the last message nextMessage took on this thread, packed with x in the low
// word and y in the high word. It is 0 before any message is retrieved.
DWORD WINAPI GetMessagePos(void) { return currentQueue()->lastMessagePos; }

// Both words carry the current QS bits masked by flags. For example, flags QS_KEY with a key
// message in the input queue gives QS_KEY in the low word and in the high word.
DWORD WINAPI GetQueueStatus(UINT flags) {
    auto queue = currentQueue();
    platform::kernel::KernelLock lock(platform::kernel::kernelLock());
    DWORD status = queue->statusLocked(platform::kernel::deviceClock().nowMs()) & flags;
    return MAKELONG(status, status);
}

// Returns WAIT_OBJECT_0+i for a signalled handle, WAIT_OBJECT_0+nCount when the queue has
// something that matches dwWakeMask, or WAIT_TIMEOUT.
DWORD WINAPI MsgWaitForMultipleObjectsEx(DWORD nCount, CONST HANDLE* pHandles, DWORD dwMilliseconds, DWORD dwWakeMask,
                                         DWORD dwFlags) {
    // The queue takes one more slot after the handles, so at most MAXIMUM_WAIT_OBJECTS - 1 handles
    // are accepted. MWMO_WAITALL is refused.
    if (nCount >= MAXIMUM_WAIT_OBJECTS || (nCount && !pHandles) || (dwFlags & MWMO_WAITALL)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<platform::kernel::Waitable>> objects;
    for (DWORD i = 0; i < nCount; ++i) {
        auto object = platform::kernel::resolveWaitHandle(pHandles[i]);
        // A handle that cannot be resolved fails the whole call before any waiting.
        if (!object) return WAIT_FAILED;
        objects.push_back(std::move(object));
    }
    auto queue = currentQueue();
    std::vector<platform::kernel::Waitable*> raw;
    for (auto& object : objects) raw.push_back(object.get());
    // The queue goes last, so a result of index nCount from waitForObjects means the queue was
    // signalled.
    raw.push_back(queue.get());

    // Resets waitMask on every return path. While waitMask is nonzero, signaledFor treats queue
    // status that matches it as a signal.
    struct ClearMask {
        ThreadQueue& queue;
        ~ClearMask() {
            platform::kernel::KernelLock lock(platform::kernel::kernelLock());
            queue.waitMask = 0;
        }
    } clearMask{*queue};

    auto& clock = platform::kernel::deviceClock();
    // The deadline is an absolute time in clock milliseconds, and INFINITE maps to UINT64_MAX so
    // it never passes. For example, now 1000 with 250 ms gives a deadline of 1250.
    const uint64_t deadline = dwMilliseconds == INFINITE ? UINT64_MAX : clock.nowMs() + dwMilliseconds;
    for (;;) {
        // Sent messages are handled on every pass and never end the wait. For that reason
        // QS_SENDMESSAGE is removed from the check below but added to waitMask, so incoming sends
        // still wake the thread.
        processSentMessages();
        DWORD timeout;
        {
            platform::kernel::KernelLock lock(platform::kernel::kernelLock());
            const uint64_t now = clock.nowMs();
            if (queue->hasWakeLocked(dwWakeMask & ~static_cast<DWORD>(QS_SENDMESSAGE), now))
                return WAIT_OBJECT_0 + nCount;
            queue->waitMask = dwWakeMask | QS_SENDMESSAGE;
            uint64_t until = deadline;
            // With QS_TIMER requested, the wait is cut short at the next timer's due time so the
            // check can run again then. For example, deadline 1250, a timer due at 1100 and now
            // 1000 give a timeout of 100.
            if (dwWakeMask & QS_TIMER) until = std::min(until, queue->nextTimerDueLocked());
            // A due time already past gives 0. A finite wait is capped at INFINITE - 1 so it never
            // becomes an endless one.
            timeout = until == UINT64_MAX ? INFINITE
                : until <= now            ? 0
                                          : static_cast<DWORD>(std::min<uint64_t>(until - now, INFINITE - 1));
        }
        DWORD woke = platform::kernel::waitForObjects(raw, timeout);
        // Only a signalled handle's index returns here. Any other result, such as the queue's slot
        // or a timeout before the deadline, loops back to handle sends and check again.
        if (woke < WAIT_OBJECT_0 + nCount) return woke;
        // At the deadline the queue is checked once more, so input that came together with the
        // timeout is reported instead of WAIT_TIMEOUT.
        if (woke == WAIT_TIMEOUT && clock.nowMs() >= deadline) {
            platform::kernel::KernelLock lock(platform::kernel::kernelLock());
            const uint64_t now = clock.nowMs();
            return queue->hasWakeLocked(dwWakeMask & ~static_cast<DWORD>(QS_SENDMESSAGE), now) ? WAIT_OBJECT_0 + nCount
                                                                                               : WAIT_TIMEOUT;
        }
    }
}

}  // extern "C"
