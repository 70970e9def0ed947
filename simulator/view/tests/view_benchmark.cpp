// How fast the view is, each figure beside its peer in the same run:
// - a tap sent by a page until the changed frame reaches it, beside the same
//   tap as a command through the automation endpoint (no frame);
// - frames a second delivered to one page and to three while the screen
//   changes as fast as it can, beside the frames the device side makes;
// - the process's CPU per delivered frame, beside one frame's composition
//   and encoding alone;
// - the camera application's preview frames a second at one page and at
//   three (the driver makes 15);
// - the CPU of an idle device with a page open, beside the same device with
//   no page.
//
// usage: view_benchmark [SECONDS]   (each rate runs SECONDS, default 3)
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/window/screen.h"
#include "simulator/view/tests/view_client.h"

namespace {

using namespace sim::view;
using namespace sim::view::testing;
using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The Start button opens the Start menu on the press, and a second tap closes it.
double tapToFrameMs(RunningView& view, Page& page, int taps) {
    std::string last = page.nextFrame().bytes;
    double total = 0;
    for (int i = 0; i < taps; ++i) {
        const auto start = Clock::now();
        page.send({{"type", "press"}, {"x", 10}, {"y", 10}});
        page.send({{"type", "release"}, {"x", 10}, {"y", 10}});
        auto changed =
            page.until([&](const Page::Message& m) { return m.frame && m.bytes.substr(16) != last.substr(16); });
        total += millisSince(start);
        last = changed.bytes;
        // The status and any later frame of this tap are passed by before the next one.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    (void)view;
    return total / taps;
}

double commandTapMs(RunningView& view, int taps) {
    double total = 0;
    for (int i = 0; i < taps; ++i) {
        const auto start = Clock::now();
        request(view.port(), http::verb::post, "/command?token=" + view.token(), view.host(), "tap 10 10");
        total += millisSince(start);
    }
    return total / taps;
}

// Opens that many pages, runs `during` while they count the frames that reach
// them, and returns the frames each got.
int framesPerPage(RunningView& view, int pages, const std::function<void()>& during) {
    std::vector<std::unique_ptr<Page>> clients;
    for (int i = 0; i < pages; ++i) {
        clients.push_back(std::make_unique<Page>(view));
        clients.back()->nextFrame();
    }
    std::atomic<bool> done{false};
    std::vector<int> counts(pages, 0);
    std::vector<std::thread> readers;
    for (int i = 0; i < pages; ++i) {
        readers.emplace_back([&, i] {
            while (!done.load()) {
                try {
                    if (clients[i]->next().frame) ++counts[i];
                } catch (const std::exception&) {
                    return;
                }
            }
        });
    }
    during();
    done.store(true);
    // Each reader wakes on its next message (the status that follows).
    request(view.port(), http::verb::post, "/command?token=" + view.token(), view.host(), "battery");
    for (auto& reader : readers) reader.join();
    int total = 0;
    for (int count : counts) total += count;
    return total / pages;
}

struct Delivery {
    double framesPerSecond = 0;  // per page
    double cpuMsPerFrame = 0;    // the whole process, per frame delivered
};

// The screen "changes" as fast as the device side asks; each page counts what reaches it.
Delivery deliver(RunningView& view, int pages, double seconds) {
    const double cpuStart = cpuSeconds();
    const int frames = framesPerPage(view, pages, [&] {
        const auto start = Clock::now();
        while (millisSince(start) < seconds * 1000) {
            view.controller().screenChanged();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    const double cpu = cpuSeconds() - cpuStart;
    return {frames / seconds, frames ? cpu * 1000 / (frames * pages) : 0};
}

// The camera application's preview as the pages receive it: frames a second per page.
double previewFramesPerSecond(RunningView& view, int pages, double seconds) {
    return framesPerPage(view, pages, [&] { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }) /
        seconds;
}

double composeAndEncodeMs(int rounds) {
    const auto start = Clock::now();
    size_t bytes = 0;
    for (int i = 0; i < rounds; ++i) bytes += encodeFrame(*platform::window::composeScreenshot(), 0).size();
    if (bytes == 0) std::abort();
    return millisSince(start) / rounds;
}

double idleCpuMsPerSecond(double seconds) {
    const double start = cpuSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return (cpuSeconds() - start) * 1000 / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: view_benchmark [SECONDS]\n");
        return 2;
    }
    RunningView view;
    const int taps = 20;

    const double idleNoPage = idleCpuMsPerSecond(seconds);
    double idleWithPage = 0;
    {
        Page page(view);
        page.nextFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        idleWithPage = idleCpuMsPerSecond(seconds);
    }

    double tapFrame = 0;
    {
        Page page(view);
        tapFrame = tapToFrameMs(view, page, taps);
    }
    const double tapCommand = commandTapMs(view, taps);
    const Delivery one = deliver(view, 1, seconds);
    const Delivery three = deliver(view, 3, seconds);
    const double frameAlone = composeAndEncodeMs(200);

    auto started =
        request(view.port(), http::verb::post, "/command?token=" + view.token(), view.host(), "start CamApp");
    request(view.port(), http::verb::post, "/command?token=" + view.token(), view.host(), "wait 1000");
    const double previewOne = previewFramesPerSecond(view, 1, seconds);
    const double previewThree = previewFramesPerSecond(view, 3, seconds);

    std::printf("view benchmark (%.1f s a rate)\n", seconds);
    std::printf("  tap -> changed frame at the page      %8.2f ms   (tap through POST /command %.2f ms, ratio %.2f)\n",
                tapFrame, tapCommand, tapFrame / tapCommand);
    std::printf("  frames a second, one page             %8.1f\n", one.framesPerSecond);
    std::printf("  frames a second, each of three pages  %8.1f   (ratio to one page %.2f)\n", three.framesPerSecond,
                three.framesPerSecond / one.framesPerSecond);
    std::printf(
        "  process CPU per delivered frame       %8.3f ms   (one page; composing and encoding one frame %.3f ms, ratio "
        "%.2f)\n",
        one.cpuMsPerFrame, frameAlone, one.cpuMsPerFrame / frameAlone);
    std::printf("  process CPU per delivered frame, 3    %8.3f ms\n", three.cpuMsPerFrame);
    std::printf("  camera preview frames a second, one page            %6.1f\n", previewOne);
    std::printf("  camera preview frames a second, each of three pages %6.1f   (ratio %.2f)\n", previewThree,
                previewThree / previewOne);
    if (started.body().find("\"ok\":true") == std::string::npos)
        std::printf("  (CamApp: %s)\n", started.body().c_str());
    std::printf("  idle device, a page open              %8.3f ms CPU a second   (no page: %.3f)\n", idleWithPage,
                idleNoPage);
    return 0;
}
