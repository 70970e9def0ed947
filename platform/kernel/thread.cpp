/*
 * Manages the lifetime and blocking state of device threads. runThread binds the thread-local
 * current thread and parks at an exit point, which is where a CREATE_SUSPENDED start waits. It
 * then runs the body, turns a ThreadExit into the exit code, and under the kernel lock marks the
 * thread exited so that its held objects and its own handle grant their waiters. requestExit,
 * suspend and resume change counters and notify wake_, and exitPointLocked acts on them. idle()
 * reads the published block state so that idle watchers can decide whether the device has settled.
 */
#include "thread.h"

#include "device_clock.h"
#include "handle_table.h"
#include "process.h"

namespace platform::kernel {

void notifyIdleWatchers();        // process.cpp
void threadLeft(Thread& thread);  // process.cpp

namespace {
// Each host thread holds a shared reference to its Thread while it runs, which keeps the object
// alive.
thread_local std::shared_ptr<Thread> tlsCurrent;
}  // namespace

Thread::Thread(DWORD id, std::shared_ptr<Process> process) : id_(id), process_(std::move(process)) {}

Thread::~Thread() {
    // A still-joinable host thread is detached so that destroying the std::thread does not call
    // std::terminate.
    if (host.joinable()) host.detach();
}

bool Thread::idle() const {
    if (exited_) return true;
    // A thread parked by suspension is idle no matter what else it was waiting for.
    if (suspendCount_ > 0 && blockKind_ == BlockKind::Suspended) return true;
    if (blockKind_ == BlockKind::None) return false;
    // A blocked thread with a pending exit request is about to run, so it is not idle.
    if (exitRequested_) return false;
    // A blocked thread whose deadline has passed will wake, so it is not idle.
    if (blockDeadlineMs_ != UINT64_MAX && deviceClock().nowMs() >= blockDeadlineMs_) return false;
    switch (blockKind_) {
        case BlockKind::Objects:
            if (grantedIndex_ >= 0) return false;
            for (Waitable* object : waitObjects_)
                if (object->signaledFor(*this)) return false;
            break;
        // A thread waiting for messages is idle exactly when nothing can be retrieved, even if it
        // owns windows.
        case BlockKind::Messages: return !(blockReady_ && blockReady_());
        default:
            if (blockReady_ && blockReady_()) return false;
            break;
    }
    // For any other block, a thread that owns windows is not idle.
    return windowCount.load() == 0;
}

void Thread::requestExit(DWORD exitCode) {
    if (exited_) return;
    if (!exitRequested_) {
        exitRequested_ = true;
        requestedExitCode_ = exitCode;
    }
    wake_.notify_all();
}

DWORD Thread::suspend() {
    DWORD previous = suspendCount_;
    // The suspend count stops at 127, but the previous count is still returned.
    if (suspendCount_ < 127) ++suspendCount_;
    wake_.notify_all();
    return previous;
}

DWORD Thread::resume() {
    DWORD previous = suspendCount_;
    if (suspendCount_ > 0) --suspendCount_;
    // Only a return to zero wakes the thread, since any higher count keeps it parked.
    if (suspendCount_ == 0) wake_.notify_all();
    return previous;
}

void Thread::exitPointLocked(KernelLock& lock) {
    // A suspended thread stops here until resumed (or ended).
    if (suspendCount_ > 0 && !exitRequested_) {
        // The suspension shows as BlockKind::Suspended for idle checks. The earlier kind is put
        // back afterwards so that a wait in progress keeps its state.
        BlockKind saved = blockKind_;
        blockKind_ = BlockKind::Suspended;
        notifyIdleWatchers();
        wake_.wait(lock, [&] { return suspendCount_ == 0 || exitRequested_; });
        blockKind_ = saved;
    }
    if (exitRequested_) throw ThreadExit{requestedExitCode_};
}

void Thread::markExited(DWORD exitCode) {
    exited_ = true;
    exitCode_ = exitCode;
    blockKind_ = BlockKind::None;
    // Objects the thread held are given the chance to grant their waiters now that it is gone.
    for (auto& weak : heldObjects)
        if (auto object = weak.lock()) object->grantWaiters();
    heldObjects.clear();
    // The thread's own waiters, those waiting on its handle, are granted last.
    grantWaiters();
}

Thread& currentThread() { return *currentThreadPtr(); }

std::shared_ptr<Thread> currentThreadPtr() {
    if (!tlsCurrent) {
        // A host thread the platform did not start joins the host process.
        auto thread = createThreadObject(hostProcessPtr());
        thread->adopted = true;
        tlsCurrent = thread;
    }
    return tlsCurrent;
}

void runThread(std::shared_ptr<Thread> thread, std::function<DWORD()> body) {
    tlsCurrent = thread;
    DWORD exitCode = 0;
    try {
        {
            KernelLock lock(kernelLock());
            // Exit requests and suspension are honoured before any device code runs.
            thread->exitPointLocked(lock);  // CREATE_SUSPENDED waits here
        }
        exitCode = body();
    } catch (const ThreadExit& exit) {
        exitCode = exit.exitCode;
    }
    {
        KernelLock lock(kernelLock());
        thread->markExited(exitCode);
        threadLeft(*thread);
        // Idle watchers are told while the kernel lock is still held, after the thread is marked
        // exited and removed from its process.
        notifyIdleWatchers();
    }
    tlsCurrent.reset();
}

}  // namespace platform::kernel

namespace platform::kernel {
void startThread(const std::shared_ptr<Thread>& thread, std::function<DWORD()> body) {
    KernelLock lock(kernelLock());
    thread->host = std::thread(runThread, thread, std::move(body));
    // Threads of the host process are never reaped; they run on their own.
    if (&thread->process() == &hostProcess()) thread->host.detach();
}
}  // namespace platform::kernel
