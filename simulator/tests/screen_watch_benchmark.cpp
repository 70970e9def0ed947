// What watching the screen costs. Not a test: run it by hand
// (docs/measurements.md records the figures).
//
// 1. The CPU an idle device uses (the shell and ProofWindow up, nothing
//    changing) over the same stretch of wall time: without a subscriber, with
//    one whose thread waits for changes, and with a screen recording running.
// 2. A drawing call on a window without a watcher, beside the same call with
//    a watcher that never takes its changes and with one whose thread takes
//    and composes each change.
#include <time.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "simulator/automation/terminal.h"

namespace {

using Clock = std::chrono::steady_clock;

double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// CPU ms the whole process used per second of wall time while the caller slept.
double idleCpuPerSecond(std::chrono::milliseconds wall) {
    const double before = processCpuMs();
    std::this_thread::sleep_for(wall);
    return (processCpuMs() - before) * 1000.0 / static_cast<double>(wall.count());
}

// Nanoseconds per FillRect of a 10 x 10 square on the window.
double nsPerDraw(HWND hwnd, int draws) {
    HDC dc = GetDC(hwnd);
    HBRUSH brushes[] = {static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)),
                        static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))};
    const auto start = Clock::now();
    for (int i = 0; i < draws; ++i) {
        RECT square{(i * 10) % 200, 20, (i * 10) % 200 + 10, 30};
        FillRect(dc, &square, brushes[i % 2]);
    }
    const auto elapsed = Clock::now() - start;
    ReleaseDC(hwnd, dc);
    return std::chrono::duration<double, std::nano>(elapsed).count() / draws;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::chrono::milliseconds wall{seconds * 1000};
    sim::Device device;
    sim::Terminal terminal(device);
    if (!terminal.start("ProofWindow") || !terminal.waitWindow(sim::WindowSelector::parse("Proof Window"))) {
        std::fprintf(stderr, "ProofWindow did not come up\n");
        return 1;
    }
    terminal.waitIdle();

    std::printf("idle device, %d s of wall time each (CPU of the whole process):\n", seconds);
    std::printf("  no subscriber:            %.3f ms CPU per s\n", idleCpuPerSecond(wall));
    {
        auto subscription = terminal.watchScreen();
        std::atomic<int> changes{0};
        std::thread consumer([&] {
            while (subscription.next()) ++changes;
        });
        std::printf("  a waiting subscriber:     %.3f ms CPU per s, %d changes\n", idleCpuPerSecond(wall),
                    changes.load());
        subscription.stop();
        consumer.join();
    }
    {
        const auto file = std::filesystem::temp_directory_path() / "screen_watch_benchmark.webp";
        terminal.recordScreen(file);
        std::printf("  a screen recording:       %.3f ms CPU per s\n", idleCpuPerSecond(wall));
        terminal.recordScreenStop();
        std::filesystem::remove(file);
    }

    HWND window = FindWindowW(nullptr, u"Proof Window");
    constexpr int kDraws = 200000;
    nsPerDraw(window, kDraws / 10);  // warm up
    const double alone = nsPerDraw(window, kDraws);
    double idleWatcher = 0;
    {
        auto subscription = terminal.watchScreen();  // never takes
        idleWatcher = nsPerDraw(window, kDraws);
    }
    double consumed = 0;
    {
        auto subscription = terminal.watchScreen();
        std::thread consumer([&] {
            while (subscription.next()) sim::ScreenSubscription::picture();
        });
        consumed = nsPerDraw(window, kDraws);
        subscription.stop();
        consumer.join();
    }
    std::printf("FillRect of 10 x 10 on a window, %d draws:\n", kDraws);
    std::printf("  no watcher:                          %.0f ns\n", alone);
    std::printf("  a watcher that never takes:          %.0f ns (%.2f x)\n", idleWatcher, idleWatcher / alone);
    std::printf("  a watcher that composes each change: %.0f ns (%.2f x)\n", consumed, consumed / alone);
    return 0;
}
