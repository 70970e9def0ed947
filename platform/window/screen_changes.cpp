// The screen's watchers and the changes noted for them.
#include "screen_changes.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "paint.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/device_clock.h"
#include "screen_metrics.h"
#include "window.h"

namespace platform::window {

struct ScreenWatcher::State {
    std::condition_variable wake;
    // Gathered since the last take: areas of the screen, and what was drawn on
    // each window's surface (surface coordinates; the window's place on the
    // screen is looked up when the change is taken, outside the GDI lock).
    gdi::Region damage;
    std::vector<std::pair<HWND, RECT>> drawn;
    uint64_t deviceTimeMs = 0;
    uint64_t generation = 0;
    bool pending = false;
    bool stopped = false;
};

namespace {

using State = ScreenWatcher::State;

// A region of many pieces costs more to unite than it saves the watcher;
// past this many, a watcher's damage becomes its bounding box.
constexpr size_t kMaxDamagePieces = 16;

struct Watchers {
    std::mutex mutex;  // a leaf: nothing else is locked while it is held
    std::vector<State*> list;
    std::atomic<size_t> count{0};  // list.size(), read without the mutex
    uint64_t generation = 0;
};

Watchers& watchers() {
    static auto* instance = new Watchers;
    return *instance;
}

RECT unite(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

void addDamage(gdi::Region& damage, const gdi::Region& more) {
    damage = damage.united(more);
    if (damage.rects().size() > kMaxDamagePieces) damage = gdi::Region(damage.box());
}

// Gives every watcher the change (add) and wakes it.
template <class Add>
void noteForEveryWatcher(Add&& add) {
    Watchers& all = watchers();
    if (all.count.load(std::memory_order_acquire) == 0) return;
    std::lock_guard lock(all.mutex);
    const uint64_t now = kernel::deviceClock().nowMs();
    const uint64_t generation = ++all.generation;
    for (State* watcher : all.list) {
        add(*watcher);
        watcher->deviceTimeMs = std::max(watcher->deviceTimeMs, now);
        watcher->generation = generation;
        watcher->pending = true;
        watcher->wake.notify_one();
    }
}

// What was drawn on window surfaces, on the screen as it is now (window lock
// taken): clipped to each top-level window's visible part; nothing for a
// window that is gone or hidden.
gdi::Region drawnOnScreen(const std::vector<std::pair<HWND, RECT>>& drawn) {
    gdi::Region onScreen;
    WindowLock lock(windowLock());
    for (const auto& [hwnd, inSurface] : drawn) {
        auto window = findWindow(hwnd);
        if (!window || window->destroyed) continue;
        const Window& top = topLevelOf(*window);
        if (!top.visibleStyle() || !top.surface) continue;
        const gdi::Region area = gdi::Region(inSurface).offset(top.rect.left, top.rect.top);
        addDamage(onScreen, area.intersected(visibleOnScreen(top)));
    }
    return onScreen;
}

}  // namespace

ScreenWatcher::ScreenWatcher() : state_(std::make_shared<State>()) {
    Watchers& all = watchers();
    std::lock_guard lock(all.mutex);
    all.list.push_back(state_.get());
    all.count.store(all.list.size(), std::memory_order_release);
}

ScreenWatcher::~ScreenWatcher() {
    Watchers& all = watchers();
    std::lock_guard lock(all.mutex);
    std::erase(all.list, state_.get());
    all.count.store(all.list.size(), std::memory_order_release);
}

std::optional<ScreenChange> ScreenWatcher::take() {
    ScreenChange change;
    std::vector<std::pair<HWND, RECT>> drawn;
    {
        std::lock_guard lock(watchers().mutex);
        if (!state_->pending) return std::nullopt;
        change.damage = std::exchange(state_->damage, {});
        drawn = std::exchange(state_->drawn, {});
        change.deviceTimeMs = state_->deviceTimeMs;
        change.generation = state_->generation;
        state_->pending = false;
    }
    if (!drawn.empty()) addDamage(change.damage, drawnOnScreen(drawn));
    change.damage = change.damage.intersected(gdi::Region(screenRect()));
    if (change.damage.empty()) return std::nullopt;
    return change;
}

std::optional<ScreenChange> ScreenWatcher::wait(std::optional<std::chrono::milliseconds> hostTimeout) {
    const auto deadline = std::chrono::steady_clock::now() + hostTimeout.value_or(std::chrono::milliseconds{0});
    for (;;) {
        {
            std::unique_lock lock(watchers().mutex);
            auto ready = [this] { return state_->pending || state_->stopped; };
            if (!hostTimeout) state_->wake.wait(lock, ready);
            else if (!state_->wake.wait_until(lock, deadline, ready)) return std::nullopt;
            if (state_->stopped) return std::nullopt;
        }
        // A change that lies wholly off the screen now is no change: wait on.
        if (auto change = take()) return change;
    }
}

void ScreenWatcher::stop() {
    std::lock_guard lock(watchers().mutex);
    state_->stopped = true;
    state_->wake.notify_all();
}

void noteScreenChange(const RECT& onScreen) {
    if (rectEmpty(onScreen)) return;
    noteForEveryWatcher([&](State& watcher) { addDamage(watcher.damage, gdi::Region(onScreen)); });
}

void noteWindowArea(const Window& window) {
    if (watchers().count.load(std::memory_order_acquire) == 0) return;
    noteScreenChange(windowRectOnScreen(window));
}

}  // namespace platform::window

namespace platform::gdi {

void windowSurfaceDrawn(HWND window, const RECT& inSurface) {
    if (!window || window::rectEmpty(inSurface)) return;
    window::noteForEveryWatcher([&](window::State& watcher) {
        for (auto& [hwnd, area] : watcher.drawn) {
            if (hwnd != window) continue;
            area = window::unite(area, inSurface);
            return;
        }
        watcher.drawn.emplace_back(window, inSurface);
    });
}

}  // namespace platform::gdi
