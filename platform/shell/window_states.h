// What a shell window (a menu bar, a pop-up menu) keeps beside its handle.
// The table holds it rather than the window's extra bytes, so that a window
// that goes without WM_NCDESTROY — its process ended — leaves nothing behind
// unreachable: entries of windows that are gone are dropped whenever another
// one is added. Window handles are never reused, so a stale entry cannot be
// taken for a new window's. Thread: any.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <mutex>

namespace platform::shell {

template <class State>
class WindowStates {
public:
    void add(HWND hwnd, std::shared_ptr<State> state) {
        std::lock_guard lock(mutex_);
        std::erase_if(states_, [](const auto& entry) { return !IsWindow(entry.first); });
        states_[hwnd] = std::move(state);
    }
    std::shared_ptr<State> find(HWND hwnd) const {
        std::lock_guard lock(mutex_);
        auto it = states_.find(hwnd);
        return it == states_.end() ? nullptr : it->second;
    }
    std::shared_ptr<State> remove(HWND hwnd) {
        std::lock_guard lock(mutex_);
        auto it = states_.find(hwnd);
        if (it == states_.end()) return nullptr;
        auto state = std::move(it->second);
        states_.erase(it);
        return state;
    }

private:
    mutable std::mutex mutex_;
    std::map<HWND, std::shared_ptr<State>> states_;
};

}  // namespace platform::shell
