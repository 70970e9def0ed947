// Screen changes: the window system tells its watchers (the simulator's live
// view, a screen recording) which part of the screen changed and when.
//
// A change is noted whenever a window's surface is drawn, a window shows,
// hides, moves, resizes, is restacked, changes its region or goes, and when
// the screen turns. Noting one never waits for a watcher: every watcher
// gathers the damage under one short lock, which is taken with the window
// lock or the GDI lock held and takes no other lock, and is woken. A watcher
// takes what has gathered on its own thread and composes the picture itself
// (composeScreenshot). Without watchers a note costs one atomic load; an idle
// device notes nothing, so a waiting watcher costs nothing.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/gdi/region.h"

namespace platform::window {

class Window;

// What changed since a watcher last took its changes.
struct ScreenChange {
    // Screen coordinates, the screen turned as it is when the change is taken;
    // never outside the screen.
    gdi::Region damage;
    // Device time (ms since boot) of the latest change included.
    uint64_t deviceTimeMs = 0;
    // Counts every change noted in the host process; the number of the
    // latest one included.
    uint64_t generation = 0;
};

// One watcher of the screen, from construction to destruction. Thread: any;
// take and wait are meant for one consumer thread, stop for any thread.
class ScreenWatcher {
public:
    ScreenWatcher();
    ~ScreenWatcher();
    ScreenWatcher(const ScreenWatcher&) = delete;
    ScreenWatcher& operator=(const ScreenWatcher&) = delete;

    // What changed since the last take, or nullopt when nothing did (or
    // everything that changed lies off the screen now).
    std::optional<ScreenChange> take();
    // Waits until something changed and takes it; nullopt when stopped, or
    // when the host time runs out first.
    std::optional<ScreenChange> wait(std::optional<std::chrono::milliseconds> hostTimeout = std::nullopt);
    // Ends every wait, now and later. Thread: any.
    void stop();

    struct State;

private:
    std::shared_ptr<State> state_;
};

// ---- for the window system -----------------------------------------------------

// The area (screen coordinates) changed. Any lock may be held.
void noteScreenChange(const RECT& onScreen);
// The window's rectangle on the screen changed (window lock held).
void noteWindowArea(const Window& window);

}  // namespace platform::window
