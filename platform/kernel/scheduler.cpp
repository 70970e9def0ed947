/*
 * Implements every device wait on top of one kernel mutex and a condition variable per thread.
 * waitForObjects first tries to take a signalled object at once. Otherwise it registers the thread
 * in each object's waiters_ and sleeps until Waitable::grantWaiters, run by a signaller, records
 * grantedIndex_ and notifies the thread. blockUntil does the same for a predicate that message
 * queues re-trigger through wakeThread. Both publish blockKind_, blockReady_ and blockDeadlineMs_
 * so that idle checks can inspect a blocked thread, and both pass through exitPointLocked so that
 * suspension and exit requests take effect.
 */
#include "scheduler.h"

#include <algorithm>

#include "device_clock.h"
#include "process.h"
#include "thread.h"

namespace platform::kernel {

std::mutex& kernelLock() {
    // The mutex is allocated and never deleted, so it survives static destruction for threads that
    // still lock it while the program exits.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

void notifyIdleWatchers();  // process.cpp

namespace {

uint64_t deadlineFor(DWORD timeoutMs) {
    // UINT64_MAX marks "no deadline"; otherwise, for example, a device time of 1000 ms and a 250
    // ms timeout give a deadline of 1250.
    if (timeoutMs == INFINITE) return UINT64_MAX;
    return deviceClock().nowMs() + timeoutMs;
}

// Blocks on the thread's condition variable until woken or the deadline; false
// once the deadline has passed. The kernel lock is held around it.
bool waitStep(Thread& self, KernelLock& lock, std::condition_variable& cv, uint64_t deadline) {
    if (deadline == UINT64_MAX) {
        cv.wait(lock);
        return true;
    }
    // The deadline is checked before sleeping, and the clock is re-read afterwards. An early or
    // spurious wake-up therefore returns true and the caller re-checks its condition.
    if (deviceClock().nowMs() >= deadline) return false;
    cv.wait_until(lock, deviceClock().hostTimeAt(deadline));
    (void)self;
    return deviceClock().nowMs() < deadline;
}

}  // namespace

void Waitable::grantWaiters() {
    // Waiters in arrival order; a grant may end the object's signalled state.
    for (Thread* waiter : std::vector<Thread*>(waiters_)) {
        // A waiter that another object already granted is skipped, so one wait never takes two
        // objects.
        if (waiter->grantedIndex_ >= 0) continue;
        if (!signaledFor(*waiter)) {
            continue;
        }
        auto& objects = waiter->waitObjects_;
        auto it = std::find(objects.begin(), objects.end(), this);
        // A waiter whose wait no longer lists this object is skipped without taking it.
        if (it == objects.end()) continue;
        acquireFor(*waiter);
        waiter->grantedIndex_ = static_cast<int>(it - objects.begin());
        waiter->wake_.notify_one();
    }
}

DWORD waitForObjects(std::span<Waitable* const> objects, DWORD timeoutMs) {
    Thread& self = currentThread();
    KernelLock lock(kernelLock());
    // The exit point comes before the fast path, so a suspended or ending thread never takes an
    // object.
    self.exitPointLocked(lock);

    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->signaledFor(self)) {
            objects[i]->acquireFor(self);
            return WAIT_OBJECT_0 + static_cast<DWORD>(i);
        }
    }
    // With a zero timeout the call only polls and never registers as a waiter.
    if (timeoutMs == 0) return WAIT_TIMEOUT;

    const uint64_t deadline = deadlineFor(timeoutMs);
    self.waitObjects_ = objects;
    self.grantedIndex_ = -1;
    self.blockKind_ = BlockKind::Objects;
    self.blockDeadlineMs_ = deadline;
    for (Waitable* object : objects) object->waiters_.push_back(&self);
    // The thread has just become blocked, which may change whether the device counts as idle.
    notifyIdleWatchers();

    auto leave = [&] {
        for (Waitable* object : objects) {
            auto& list = object->waiters_;
            list.erase(std::remove(list.begin(), list.end(), &self), list.end());
        }
        self.waitObjects_ = {};
        self.blockKind_ = BlockKind::None;
        self.blockDeadlineMs_ = UINT64_MAX;
    };

    DWORD result = WAIT_TIMEOUT;
    for (;;) {
        if (self.grantedIndex_ >= 0) {
            result = WAIT_OBJECT_0 + static_cast<DWORD>(self.grantedIndex_);
            break;
        }
        if (self.exitRequested_) break;
        if (!waitStep(self, lock, self.wake_, deadline)) {
            // A grant that arrives just as the deadline passes still wins over the timeout.
            if (self.grantedIndex_ >= 0) continue;
            break;
        }
    }
    self.grantedIndex_ = -1;
    leave();
    // A grant is returned even if an exit was requested. Only a timeout or an exit request reaches
    // this exit point, which throws ThreadExit in the exit case.
    if (result == WAIT_TIMEOUT) self.exitPointLocked(lock);
    return result;
}

bool blockUntil(KernelLock& lock, BlockKind kind, const std::function<bool()>& ready, DWORD timeoutMs) {
    Thread& self = currentThread();
    self.exitPointLocked(lock);
    // The predicate is checked once before anything is published, so a condition that already
    // holds costs no block.
    if (ready()) return true;
    if (timeoutMs == 0) return false;

    const uint64_t deadline = deadlineFor(timeoutMs);
    self.blockKind_ = kind;
    self.blockReady_ = ready;
    self.blockDeadlineMs_ = deadline;
    notifyIdleWatchers();

    bool satisfied = false;
    for (;;) {
        if (ready()) {
            satisfied = true;
            break;
        }
        if (self.exitRequested_) break;
        if (!waitStep(self, lock, self.wake_, deadline)) {
            // After the deadline the condition gets one last check, so a change that lands at the
            // deadline still counts as success.
            satisfied = ready();
            break;
        }
    }
    self.blockKind_ = BlockKind::None;
    self.blockReady_ = nullptr;
    self.blockDeadlineMs_ = UINT64_MAX;
    if (!satisfied) self.exitPointLocked(lock);
    return satisfied;
}

void sleepDevice(DWORD ms) {
    KernelLock lock(kernelLock());
    // Sleep(0) does not block: it is an exit point followed by a host yield with the lock
    // released.
    if (ms == 0) {
        currentThread().exitPointLocked(lock);
        lock.unlock();
        std::this_thread::yield();
        return;
    }
    blockUntil(
        lock, BlockKind::Sleep, [] { return false; }, ms);
}

void wakeThread(Thread& thread) { thread.wake_.notify_all(); }

void checkForExit() {
    KernelLock lock(kernelLock());
    currentThread().exitPointLocked(lock);
}

}  // namespace platform::kernel
