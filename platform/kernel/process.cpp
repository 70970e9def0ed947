/*
 * Keeps the table of device processes and drives their life: it creates process and thread
 * objects, counts live threads, ends processes and reaps them on a background thread.
 * ProcessTable, reached through table(), holds the running processes, a bounded list of ended
 * processes' info and weak references to adopted host threads, mostly guarded by the kernel lock.
 * When a process's last thread leaves, threadLeft queues it. The single reaper thread then tears
 * it down without the lock, marks it ended, records its info and wakes its waiters. Idle watchers
 * wait on idleChanged_, which reaps, clock changes and notifyIdle signal.
 */
#include "process.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <thread>

#include "current.h"
#include "device_clock.h"
#include "handle_table.h"
#include "local_memory.h"
#include "process_control.h"
#include "thread.h"

namespace platform::kernel {

namespace {

// Splits at the last backslash or slash, so "\\Windows\\app.exe" gives "app.exe"; a path with
// neither is returned whole.
std::u16string fileNameOf(const std::u16string& path) {
    size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// Its callers hold the kernel lock, which guards the exit code, the ended flag and the thread
// count read here.
ProcessInfo infoOf(const Process& process) {
    ProcessInfo info;
    info.id = process.id();
    info.name = process.name();
    info.imagePath = process.imagePath();
    info.commandLine = process.commandLine();
    info.running = !process.ended();
    info.exitCode = process.exitCode();
    info.threadCount = process.liveThreadCount();
    return info;
}

}  // namespace

// Every process, the reaper that finishes ended ones, and the idle watchers.
// All state is guarded by the kernel lock.
class ProcessTable {
public:
    ProcessTable() {
        // The host process has image path "host" and so the name "host". It is never put in
        // running_, so list and findRunning never see it.
        host_ = std::make_shared<Process>(kHostProcessId, u"host", u"");
        // Every clock change (rate, local time, reset) wakes all device and host threads and the
        // idle watchers. The clock calls this after releasing its own mutex, so taking the kernel
        // lock here does not nest inside it.
        deviceClock().setChangeListener([this] {
            KernelLock lock(kernelLock());
            wakeEveryThread();
        });
    }

    std::shared_ptr<Process> create(std::u16string imagePath, std::u16string commandLine) {
        KernelLock lock(kernelLock());
        // Process ids count up from kFirstProcessId: 0x100, then 0x101 and so on.
        auto process = std::make_shared<Process>(nextProcessId_++, std::move(imagePath), std::move(commandLine));
        running_.push_back(process);
        return process;
    }

    // Adopting a host thread must not need the kernel lock: a host thread may
    // first meet the platform with the kernel lock already held.
    std::shared_ptr<Thread> createThread(const std::shared_ptr<Process>& process) {
        // The id counter is atomic because host threads are adopted without the kernel lock.
        auto thread = std::make_shared<Thread>(nextThreadId_++, process);
        if (process.get() == host_.get()) {
            std::lock_guard lock(hostThreadsMutex_);
            // Host threads are held weakly; finished ones are pruned on each adoption, so the list
            // does not grow without bound.
            std::erase_if(hostThreads_, [](const std::weak_ptr<Thread>& t) { return t.expired(); });
            hostThreads_.push_back(thread);
        } else {
            KernelLock lock(kernelLock());
            process->threads_.push_back(thread);
            // The live count starts at creation, not when the host thread starts; threadLeft takes
            // it back down.
            ++process->liveThreads_;
        }
        return thread;
    }

    // A device thread left (kernel lock held).
    void threadLeft(Thread& thread) {
        Process& process = thread.process();
        // Host threads never end or reap the host process.
        if (&process == host_.get()) return;
        --process.liveThreads_;
        // The process ends when its main thread returns.
        if (!process.threads_.empty() && process.threads_.front().get() == &thread)
            process.beginExit(thread.exitCode());
        // When the count reaches 0, the process is queued for reaping, and pendingReaps_ keeps
        // allIdleLocked false until the reaper is done. findRunning can yield null here; the
        // reaper then only counts that entry off.
        if (process.liveThreads_ == 0) {
            ++pendingReaps_;
            reapQueue_.push_back(findRunning(process.id()));
            // The reaper thread is started only when a first reap is needed.
            startReaperLocked();
            reaperWake_.notify_one();
        }
    }

    Process& host() { return *host_; }
    std::shared_ptr<Process> hostPtr() { return host_; }

    // The caller holds the kernel lock; only running device processes are searched, never the
    // host.
    std::shared_ptr<Process> findRunning(DWORD id) {
        for (auto& process : running_)
            if (process->id() == id) return process;
        return nullptr;
    }

    std::vector<ProcessInfo> list() {
        KernelLock lock(kernelLock());
        std::vector<ProcessInfo> result;
        for (auto& process : running_) result.push_back(infoOf(*process));
        // Running processes come first, then ended ones, oldest first.
        result.insert(result.end(), endedInfo_.begin(), endedInfo_.end());
        return result;
    }

    std::optional<ProcessInfo> find(DWORD id) {
        KernelLock lock(kernelLock());
        if (auto process = findRunning(id)) return infoOf(*process);
        for (auto& info : endedInfo_)
            if (info.id == id) return info;
        return std::nullopt;
    }

    // Whether every device thread is idle. A thread that turns busy (a deadline
    // passed, an object was signalled) blocks again later and notifies.
    bool allIdleLocked() {
        if (pendingReaps_ > 0) return false;
        for (auto& process : running_)
            for (auto& thread : process->threads_)
                if (!thread->idle()) return false;
        return true;
    }

    bool waitUntilIdle(std::chrono::milliseconds hostTimeout) {
        const auto deadline = std::chrono::steady_clock::now() + hostTimeout;
        KernelLock lock(kernelLock());
        while (!allIdleLocked()) {
            // On timeout, one last check decides, so a change that raced the deadline is still
            // reported as idle.
            if (idleChanged_.wait_until(lock, deadline) == std::cv_status::timeout) return allIdleLocked();
        }
        return true;
    }

    // Whether the process has started: every thread it has is idle (so the
    // program waits for input, or for something else), or it is ending.
    bool waitForInputIdle(DWORD id, std::chrono::milliseconds hostTimeout) {
        const auto deadline = std::chrono::steady_clock::now() + hostTimeout;
        KernelLock lock(kernelLock());
        for (;;) {
            auto process = findRunning(id);
            // An unknown, already reaped or ending process counts as started, so the caller does
            // not wait for an idleness that will never come.
            if (!process || process->ending_) return true;
            bool idle = true;
            // A process with no threads yet counts as idle.
            for (auto& thread : process->threads_) idle = idle && thread->idle();
            if (idle) return true;
            // A timeout returns false without a final recheck.
            if (idleChanged_.wait_until(lock, deadline) == std::cv_status::timeout) return false;
        }
    }

    void notifyIdle() { idleChanged_.notify_all(); }

    // The caller holds the kernel lock; hostThreadsMutex_ is taken after it, in the order fixed at
    // its declaration.
    void wakeEveryThread() {
        for (auto& process : running_)
            for (auto& thread : process->threads_) wakeThread(*thread);
        std::lock_guard hostLock(hostThreadsMutex_);
        for (auto& weak : hostThreads_)
            if (auto thread = weak.lock()) wakeThread(*thread);
        idleChanged_.notify_all();
    }

    std::vector<std::shared_ptr<Process>> runningProcesses() {
        KernelLock lock(kernelLock());
        // Returns a copy, so callers can iterate without holding the lock.
        return running_;
    }

    void reset() {
        KernelLock lock(kernelLock());
        // The ended list is cleared; process ids restart only when nothing is running, so a
        // restarted id cannot match a live process.
        endedInfo_.clear();
        // Thread ids go on counting: the host's own threads keep the ids they
        // were adopted with, and a device thread must never share one (the
        // window system tells a window's thread by its id).
        if (running_.empty()) nextProcessId_ = kFirstProcessId;
    }

    void addExitHook(std::function<void(DWORD)> hook) {
        KernelLock lock(kernelLock());
        exitHooks_.push_back(std::move(hook));
    }
    void addHeapHook(std::function<void(DWORD)> hook) {
        KernelLock lock(kernelLock());
        heapHooks_.push_back(std::move(hook));
    }

private:
    static constexpr DWORD kFirstProcessId = 0x100;
    static constexpr DWORD kFirstThreadId = 0x1000;

    // The flag is checked under the kernel lock, so one reaper thread at most is started. It is
    // detached, and captures the table, which is never deleted.
    void startReaperLocked() {
        if (reaperStarted_) return;
        reaperStarted_ = true;
        std::thread([this] { reaperLoop(); }).detach();
    }

    void reaperLoop() {
        KernelLock lock(kernelLock());
        for (;;) {
            // The wait releases the kernel lock until a process is queued.
            reaperWake_.wait(lock, [this] { return !reapQueue_.empty(); });
            std::shared_ptr<Process> process = reapQueue_.front();
            reapQueue_.pop_front();
            // The lock is dropped during reap, because reap takes it itself, joins threads and
            // runs hooks.
            lock.unlock();
            if (process) reap(*process);
            lock.lock();
            if (process) {
                // ended_ is set only after the teardown, so waiters on the process object wake
                // once its handles are closed, its modules unloaded and its memory freed.
                process->ended_ = true;
                endedInfo_.push_back(infoOf(*process));
                // Once the list is longer than kEndedProcessesKept, its oldest entry is dropped.
                if (endedInfo_.size() > kEndedProcessesKept) endedInfo_.erase(endedInfo_.begin());
                std::erase(running_, process);
                process->grantWaiters();
            }
            // Counted off even for a null entry, matching the increment in threadLeft.
            --pendingReaps_;
            idleChanged_.notify_all();
        }
    }

    // Finishes an ended process (kernel lock not held).
    void reap(Process& process) {
        // Threads and hooks are copied under the lock, so joining and running hooks happen without
        // it; hooks added meanwhile do not take part in this reap.
        std::vector<std::shared_ptr<Thread>> threads;
        std::vector<std::function<void(DWORD)>> hooks;
        std::vector<std::function<void(DWORD)>> heapHooks;
        {
            KernelLock lock(kernelLock());
            threads = process.threads_;
            hooks = exitHooks_;
            heapHooks = heapHooks_;
        }
        for (auto& thread : threads)
            if (thread->host.joinable() && thread->host.get_id() != std::this_thread::get_id()) thread->host.join();
        // Exit hooks run after every host thread has been joined and before any handle is closed.
        for (auto& hook : hooks) hook(process.id());
        { auto closed = handleTable().removeAllOf(process.id()); }
        std::vector<std::shared_ptr<KernelObject>> modules;
        {
            KernelLock lock(kernelLock());
            // The swap empties modules_ under the lock; clearing threads_ drops the process's
            // references to its thread objects.
            modules.swap(process.modules_);
            process.threads_.clear();
        }
        while (!modules.empty()) modules.pop_back();  // reverse order of loading
        // Local memory is freed only after the module references are released, and the heap hooks
        // run last.
        releaseLocalMemoryOf(process.id());
        for (auto& hook : heapHooks) hook(process.id());
    }

    std::shared_ptr<Process> host_;
    std::vector<std::shared_ptr<Process>> running_;
    std::vector<ProcessInfo> endedInfo_;
    std::mutex hostThreadsMutex_;  // after the kernel lock, when both are taken
    std::vector<std::weak_ptr<Thread>> hostThreads_;
    std::deque<std::shared_ptr<Process>> reapQueue_;
    std::vector<std::function<void(DWORD)>> exitHooks_;
    std::vector<std::function<void(DWORD)>> heapHooks_;
    std::condition_variable reaperWake_;
    std::condition_variable idleChanged_;
    bool reaperStarted_ = false;
    // The number of processes queued for reaping but not yet finished.
    int pendingReaps_ = 0;
    DWORD nextProcessId_ = kFirstProcessId;
    // Atomic, because host threads get their ids without the kernel lock.
    std::atomic<DWORD> nextThreadId_ = kFirstThreadId;
};

namespace {
ProcessTable& table() {
    // Never deleted, since the detached reaper thread and the clock listener both hold the table's
    // this pointer.
    static ProcessTable* processes = new ProcessTable;
    return *processes;
}
}  // namespace

// name_ is computed from the imagePath_ member, which is declared and so initialized before it;
// the moved-from parameter is not used.
Process::Process(DWORD id, std::u16string imagePath, std::u16string commandLine)
    : id_(id), imagePath_(std::move(imagePath)), name_(fileNameOf(imagePath_)), commandLine_(std::move(commandLine)) {}

void Process::beginExit(DWORD exitCode) {
    // Only the first call takes effect, so the first exit code wins.
    if (ending_ || ended_) return;
    ending_ = true;
    exitCode_ = exitCode;
    // Asks every recorded thread to exit, including any that have already left.
    for (auto& thread : threads_) thread->requestExit(exitCode);
}

void Process::addModule(std::shared_ptr<KernelObject> module) { modules_.push_back(std::move(module)); }

void Process::removeModule(const KernelObject* module) {
    // Removes every entry for this module, not only the first.
    std::erase_if(modules_, [&](const auto& m) { return m.get() == module; });
}

std::vector<std::shared_ptr<KernelObject>> Process::modules() const { return modules_; }

// The first module loaded is the program; a process with none yields null.
std::shared_ptr<KernelObject> Process::mainModule() const { return modules_.empty() ? nullptr : modules_.front(); }

std::shared_ptr<Process> createProcessObject(std::u16string imagePath, std::u16string commandLine) {
    return table().create(std::move(imagePath), std::move(commandLine));
}

std::shared_ptr<Thread> createThreadObject(const std::shared_ptr<Process>& process) {
    return table().createThread(process);
}

void threadLeft(Thread& thread) { table().threadLeft(thread); }
void notifyIdleWatchers() { table().notifyIdle(); }

std::shared_ptr<Process> currentProcessPtr() { return currentThread().processPtr(); }
Process& hostProcess() { return table().host(); }
std::shared_ptr<Process> hostProcessPtr() { return table().hostPtr(); }

std::shared_ptr<Process> findProcessObject(DWORD id) {
    KernelLock lock(kernelLock());
    // The host is special-cased because it is not in running_.
    if (id == kHostProcessId) return table().hostPtr();
    return table().findRunning(id);
}

void addProcessExitHook(std::function<void(DWORD)> hook) { table().addExitHook(std::move(hook)); }
void addProcessHeapHook(std::function<void(DWORD)> hook) { table().addHeapHook(std::move(hook)); }

// ---- current.h ---------------------------------------------------------------
DWORD currentProcessId() { return currentThread().process().id(); }
DWORD currentThreadId() { return currentThread().id(); }
std::u16string currentProcessName() { return currentThread().process().name(); }

// ---- process_control.h -------------------------------------------------------
std::vector<ProcessInfo> processes() { return table().list(); }
std::optional<ProcessInfo> findProcess(DWORD id) { return table().find(id); }

bool terminateProcess(DWORD id, DWORD exitCode) {
    KernelLock lock(kernelLock());
    auto process = table().findRunning(id);
    // An already ending process returns true with its code unchanged; an unknown id returns false.
    if (!process || process->ending()) return process != nullptr;
    process->beginExit(exitCode);
    return true;
}

bool waitForProcessExit(DWORD id, uint64_t deviceTimeoutMs) {
    std::shared_ptr<Process> process;
    {
        KernelLock lock(kernelLock());
        process = table().findRunning(id);
    }
    // A process that is not running (unknown or already reaped) counts as exited at once.
    if (!process) return true;
    Waitable* objects[] = {process.get()};
    // Device timeouts at or above INFINITE become INFINITE, so a large 64-bit value cannot wrap
    // into a short wait.
    DWORD timeout = deviceTimeoutMs >= INFINITE ? INFINITE : static_cast<DWORD>(deviceTimeoutMs);
    return waitForObjects(objects, timeout) == WAIT_OBJECT_0;
}

bool waitUntilIdle(std::chrono::milliseconds hostTimeout) { return table().waitUntilIdle(hostTimeout); }

bool waitForInputIdle(DWORD id, std::chrono::milliseconds hostTimeout) {
    return table().waitForInputIdle(id, hostTimeout);
}

void shutdownAllProcesses() {
    // A snapshot, so processes created after this point are not ended.
    auto running = table().runningProcesses();
    {
        KernelLock lock(kernelLock());
        // Every process is asked to end first and only then waited on, so all of them wind down at
        // the same time.
        for (auto& process : running) process->beginExit(0);
    }
    for (auto& process : running) {
        Waitable* objects[] = {process.get()};
        // Real-time bound: a thread that never reaches a wait point cannot be ended.
        auto rate = deviceClock().rate();
        // 10000 ms scaled by the rate: at rate 2 that is 20000 device ms, which is still 10000
        // host ms.
        waitForObjects(objects, static_cast<DWORD>(10000 * rate));
    }
}

void resetProcessTable() { table().reset(); }

}  // namespace platform::kernel
