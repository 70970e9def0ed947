// The screen over time: a subscription to its changes, and `record screen`,
// whose files are read back with libwebp's animation decoder and giflib's
// reader: frame count, size, frame durations in device time at two clock
// rates, and a frame's pixels against the screen's picture.
#include <gif_lib.h>
#include <webp/demux.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <sstream>

#include "platform/gdi/surface.h"
#include "platform/kernel/device_clock.h"
#include "simulator/shell/shell_windows.h"
#include "simulator/termsim/script_runner.h"
#include "test_support.h"

namespace sim {
namespace {

using namespace std::chrono_literals;
using testing::BootedTerminal;
using testing::TempFolder;

// A decoded animation: each frame as 0x00RRGGBB pixels and its duration.
struct Animation {
    // Canvas size comes from the file's header; frames and durationsMs hold one entry each per
    // decoded frame.
    int width = 0;
    int height = 0;
    std::vector<std::vector<uint32_t>> frames;
    std::vector<int> durationsMs;
};

// WebP gives cumulative end times, so each duration is the difference from the previous end: ends
// of 600, 900 and 1100 give 600, 300 and 200. Returns nullopt if options or decoder setup fails.
std::optional<Animation> readWebp(const std::filesystem::path& file) {
    const std::string bytes = testing::readFile(file);
    WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return std::nullopt;
    // Four bytes per pixel in R, G, B, A order; the loop packs the first three and drops alpha.
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) return std::nullopt;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    Animation animation{static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height), {}, {}};
    int previousEnd = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* rgba = nullptr;
        int end = 0;
        // A frame that fails to decode ends the loop; the frames read so far are still returned.
        if (!WebPAnimDecoderGetNext(decoder, &rgba, &end)) break;
        std::vector<uint32_t> pixels(static_cast<size_t>(animation.width) * animation.height);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint32_t{rgba[4 * i]} << 16 | uint32_t{rgba[4 * i + 1]} << 8 | rgba[4 * i + 2];
        animation.frames.push_back(std::move(pixels));
        animation.durationsMs.push_back(end - previousEnd);
        previousEnd = end;
    }
    WebPAnimDecoderDelete(decoder);
    return animation;
}

// Each image drawn over the ones before (the recording's frames never
// dispose), with its own palette or the file's.
std::optional<Animation> readGif(const std::filesystem::path& file) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    if (!gif) return std::nullopt;
    // DGifSlurp loads every image and its extensions at once; on failure the file is closed before
    // returning nullopt.
    if (DGifSlurp(gif) == GIF_ERROR) {
        DGifCloseFile(gif, &error);
        return std::nullopt;
    }
    Animation animation{gif->SWidth, gif->SHeight, {}, {}};
    // One canvas starts black and is kept across images. Each pushed frame is therefore the whole
    // picture after that image is drawn over the earlier ones.
    std::vector<uint32_t> canvas(static_cast<size_t>(gif->SWidth) * gif->SHeight, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& desc = image.ImageDesc;
        // A local color map takes precedence over the global one.
        const ColorMapObject* palette = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        for (int y = 0; y < desc.Height; ++y)
            for (int x = 0; x < desc.Width; ++x) {
                const GifColorType c = palette->Colors[image.RasterBits[y * desc.Width + x]];
                // Each image's pixels land at its Left/Top offset inside the canvas.
                canvas[static_cast<size_t>(desc.Top + y) * gif->SWidth + desc.Left + x] =
                    uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
            }
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        animation.frames.push_back(canvas);
        // GIF delays count hundredths of a second, so a DelayTime of 30 becomes 300 ms; hence the
        // 10 ms tick allowed for GIFs below.
        animation.durationsMs.push_back(control.DelayTime * 10);
    }
    DGifCloseFile(gif, &error);
    return animation;
}

std::optional<Animation> readAnimation(const std::filesystem::path& file) {
    // Any extension other than .gif is read as WebP.
    return file.extension() == ".gif" ? readGif(file) : readWebp(file);
}

// The screen's picture now, as 0x00RRGGBB.
std::vector<uint32_t> screenPixels() {
    auto picture = ScreenSubscription::picture();
    std::vector<uint32_t> pixels;
    // Each stored pixel goes through fromRgb565 to a COLORREF under the GDI lock. It is then
    // packed in the frames' 0x00RRGGBB layout, so the vectors compare directly.
    std::lock_guard lock(platform::gdi::gdiLock());
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x) {
            const COLORREF c = platform::gdi::fromRgb565(picture->row(y)[x]);
            pixels.push_back(uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c));
        }
    return pixels;
}

RECT startMenuRect() {
    RECT rect{};
    // Gives screen coordinates; if no window is found the call fails and rect stays all zero.
    GetWindowRect(FindWindowW(::shell::kStartMenuClass, nullptr), &rect);
    return rect;
}

class ScreenOverTime : public BootedTerminal {
protected:
    // Each call uses a fresh runner with echo off, so out holds only results and errors. The name
    // t.tsim gives the "t.tsim:1:" prefix checked later, and relative files resolve in the
    // temporary folder.
    std::string run(const std::string& text) {
        std::ostringstream out;
        ScriptRunner runner(terminal, commands, out, {.echoCommands = false});
        runner.runText(text, "t.tsim", folder.path());
        return out.str();
    }
    const CommandTable commands = standardCommands();
    TempFolder folder;
};

TEST_F(ScreenOverTime, ASubscriberIsToldWhereTheScreenChangedAndNothingWhileItIsIdle) {
    ASSERT_OK(terminal.waitIdle());
    // Subscribing once idle keeps boot drawing out of the first change.
    auto subscription = terminal.watchScreen();
    EXPECT_FALSE(subscription.next(300ms)) << "an idle device changes nothing";

    ASSERT_OK(terminal.startMenu(true));
    auto change = subscription.next(5s);
    ASSERT_TRUE(change);
    const RECT menu = startMenuRect();
    // The union equals the damage only if the menu rectangle already lies inside it.
    EXPECT_EQ(change->damage.united(platform::gdi::Region(menu)), change->damage)
        << "the damage covers the Start menu at " << menu.left << "," << menu.top;
    EXPECT_GT(change->deviceTimeMs, 0u);

    // A subscriber that never takes its changes holds up nothing.
    auto idle = terminal.watchScreen();
    for (int i = 0; i < 5; ++i) {
        ASSERT_OK(terminal.startMenu(false));
        ASSERT_OK(terminal.startMenu(true));
    }
    EXPECT_TRUE(subscription.poll());
}

TEST_F(ScreenOverTime, RecordsAFrameAtTheDeviceTimeOfEachChangeAtAnyClockRate) {
    struct Case {
        const char* file;
        double rate;
    };
    for (const Case& c : {Case{"a.webp", 1}, Case{"b.webp", 2}, Case{"c.gif", 1}, Case{"d.gif", 2}}) {
        SCOPED_TRACE(c.file);
        // Set before recording starts, so the whole recording runs at this rate.
        ASSERT_OK(terminal.clockRate(c.rate));
        const auto file = folder / c.file;
        // The device time around each step: a frame lasts from its change to
        // the next, which the host's own time around the steps may stretch
        // (at twice the clock rate, twice as much).
        auto now = [] { return platform::kernel::deviceClock().nowMs(); };
        // before[i] and after[i] bracket step i: 0 starts recording, 1 opens the menu, 2 closes it
        // and 3 stops. Frame i lasts from change i to change i+1.
        uint64_t before[4], after[4];
        before[0] = now();
        ASSERT_OK(terminal.recordScreen(file));
        after[0] = now();
        ASSERT_OK(terminal.waitDeviceTime(600));
        before[1] = now();
        ASSERT_OK(terminal.startMenu(true));
        after[1] = now();
        // Taken right after the menu opens, to match the second frame.
        const auto menuOpen = screenPixels();
        ASSERT_OK(terminal.waitDeviceTime(300));
        before[2] = now();
        ASSERT_OK(terminal.startMenu(false));
        after[2] = now();
        ASSERT_OK(terminal.waitDeviceTime(200));
        before[3] = now();
        // The result is kept and asserted only after after[3] is read, so the timestamp sits right
        // at the call.
        const Result stopped = terminal.recordScreenStop();
        after[3] = now();
        ASSERT_OK(stopped);
        // Three frames: closed, menu open, closed again.
        EXPECT_NE(stopped.message.find("3 frames, 240 x 320"), std::string::npos) << stopped.message;

        auto animation = readAnimation(file);
        ASSERT_TRUE(animation) << "cannot decode " << file;
        EXPECT_EQ(animation->width, 240);
        EXPECT_EQ(animation->height, 320);
        // Asserted, not expected, since frames 0 to 2 are indexed below.
        ASSERT_EQ(animation->frames.size(), 3u);
        const int waits[] = {600, 300, 200};
        // GIF durations come in 10 ms steps, WebP in whole milliseconds.
        const int tick = file.extension() == ".gif" ? 10 : 1;
        for (size_t i = 0; i < 3; ++i) {
            const int duration = animation->durationsMs[i];
            EXPECT_GE(duration, waits[i] - tick) << "frame " << i << " lasts at least its wait";
            // Duration is at least from the end of change i to the start of change i+1, and at
            // most from its start to the end of change i+1. With before[0]=995, after[0]=1000,
            // before[1]=1605, after[1]=1610 and a 1 ms tick, 604 to 616 ms pass.
            EXPECT_GE(duration, static_cast<int>(before[i + 1] - after[i]) - tick) << "frame " << i;
            EXPECT_LE(duration, static_cast<int>(after[i + 1] - before[i]) + tick) << "frame " << i;
        }
        EXPECT_TRUE(animation->frames[1] == menuOpen) << "the second frame is the screen with the Start menu open";
        EXPECT_TRUE(animation->frames[0] == animation->frames[2]) << "closed again, as at the start";
    }
}

TEST_F(ScreenOverTime, ARecordingWithSecondsEndsByItselfAtThatDeviceTime) {
    // Real time: a sanitized host takes most of a fast half second to draw the
    // Start menu, which must show before the recording ends.
    ASSERT_OK(terminal.clockRate(1));
    const auto file = folder / "timed.webp";
    // 500 is the length in device milliseconds, reported below as 0.5 s.
    ASSERT_OK(terminal.recordScreen(file, 500));
    ASSERT_OK(terminal.startMenu(true));
    // Waits past the 500 ms so the recording ends before the menu closes.
    ASSERT_OK(terminal.waitDeviceTime(800));
    ASSERT_OK(terminal.startMenu(false));  // after the end: not in the picture

    // Written by the time is up, without a stop.
    auto animation = readAnimation(file);
    // The file may not decode right when the time is up; up to 100 retries 20 ms apart, about two
    // seconds.
    for (int i = 0; i < 100 && !animation; ++i) {
        std::this_thread::sleep_for(20ms);
        animation = readAnimation(file);
    }
    ASSERT_TRUE(animation);
    // Two frames, start and menu open, whose durations add up exactly to the length.
    ASSERT_EQ(animation->frames.size(), 2u);
    EXPECT_EQ(animation->durationsMs[0] + animation->durationsMs[1], 500);

    const Result stop = terminal.recordScreenStop();
    // Stopping after the recording ended by itself fails, naming its length.
    EXPECT_FALSE(stop.ok);
    EXPECT_NE(stop.message.find("ended after its 0.5 s"), std::string::npos) << stop.message;
    EXPECT_OK(terminal.recordScreen(folder / "next.gif")) << "the ended one makes room";
}

TEST_F(ScreenOverTime, BadRecordingCommandsGetOneClearErrorEach) {
    // A plain file named like a folder makes plain.txt/x.gif unwritable.
    testing::writeFile(folder / "plain.txt", "not a folder");
    struct Case {
        const char* line;
        const char* output;
    };
    const Case cases[] = {
        {"record screen movie.avi", "t.tsim:1: cannot record into \""},
        {"record screen plain.txt/x.gif", "t.tsim:1: cannot write "},
        {"record screen stop", "t.tsim:1: no screen recording runs\n"},
        {"record screen a.gif 0", "t.tsim:1: \"0\" is not a number of seconds (above 0, at most a day)\n"},
        {"record screen a.gif soon", "t.tsim:1: \"soon\" is not a number of seconds (above 0, at most a day)\n"},
        {"record screen stop now", "t.tsim:1: usage: record screen stop\n"},
    };
    for (const Case& c : cases) {
        const std::string output = run(c.line);
        // rfind from position 0 returns 0 only when output starts with the expected text.
        EXPECT_EQ(output.rfind(c.output, 0), 0u) << c.line << " gave: " << output;
        // Exactly one line per bad command.
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << c.line << " gave: " << output;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "movie.avi"));

    EXPECT_NE(run("record screen first.webp").find("OK"), std::string::npos);
    // Refused while the first recording runs, leaving no file.
    const std::string second = run("record screen second.gif");
    EXPECT_EQ(second.rfind("t.tsim:1: a screen recording into ", 0), 0u) << second;
    EXPECT_NE(second.find("first.webp runs already; record screen stop ends it\n"), std::string::npos) << second;
    EXPECT_FALSE(std::filesystem::exists(folder / "second.gif"));
    const std::string stopped = run("record screen stop");
    EXPECT_NE(stopped.find("wrote "), std::string::npos) << stopped;
    // The stop wrote the first recording, which must decode.
    EXPECT_TRUE(readAnimation(folder / "first.webp"));
}

TEST_F(ScreenOverTime, ARecordingThatRunsWhenTheScriptEndsIsWritten) {
    // Records into a folder that does not exist yet, opens the menu, and ends without a stop.
    testing::writeFile(folder / "record.tsim", "record screen out/end.gif\nstartmenu open\n");
    std::ostringstream out;
    ScriptRunner runner(terminal, commands, out, {.echoCommands = false});
    runner.runFile(folder / "record.tsim");
    EXPECT_TRUE(runner.allPassed()) << out.str();
    // The runner writes the running recording at the end of input and reports it under the
    // script's name.
    EXPECT_NE(out.str().find("record.tsim: the screen recording ended with the input: wrote "), std::string::npos)
        << out.str();
    auto animation = readAnimation(folder / "out" / "end.gif");
    ASSERT_TRUE(animation);
    // Before and after the menu opened.
    EXPECT_EQ(animation->frames.size(), 2u);
    // Succeeds only because the ended script left no recording running.
    EXPECT_OK(terminal.recordScreen(folder / "again.webp")) << "nothing runs any more";
}

}  // namespace
}  // namespace sim
