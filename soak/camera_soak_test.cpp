// The camera application previewing for an hour of device time at 15 frames a
// second, with a still every few seconds, JPG and BMP in turn.
#include <windows.h>

#include "soak_support.h"

namespace soak {
namespace {

// Fast enough that the hour passes in three minutes of host time, slow enough
// that a still's 10 s wait for the driver (half a second of host time) holds on
// a busy host; the driver thins the frames to its host-time floor (see
// camera_driver.h).
constexpr double kClockRate = 20;
constexpr uint64_t kHourMs = 60 * 60 * 1000;
constexpr uint64_t kStillEveryMs = 5000;

std::string logText(sim::Terminal& terminal) {
    std::string text;
    for (const auto& line : terminal.log().output) text += line + "\n";
    return text;
}

class CameraSoak : public SoakTest {
protected:
    sim::Device device{clockAt(kClockRate)};
    sim::Terminal terminal{device};
};

TEST_F(CameraSoak, AnHourOfPreviewWithAStillEveryFewSeconds) {
    ASSERT_OK(terminal.start("CamApp"));
    ASSERT_OK(terminal.waitIdle());
    auto& camera = device.peripherals().camera();
    ASSERT_TRUE(camera.status().streaming);
    ASSERT_EQ(camera.status().fps, 15u);

    const size_t rounds = scaled(kHourMs / kStillEveryMs);
    HostResources first;
    for (size_t round = 0; round < rounds; ++round) {
        ASSERT_OK(terminal.waitDeviceTime(kStillEveryMs));
        const bool bmp = round % 2 == 1;
        // Always the same name, removed once read, so the album does not grow.
        ASSERT_OK(terminal.cam("CamSetOption",
                               {bmp ? "nSaveFormat=0" : "nSaveFormat=1", "nNameMode=1", "bDrawPreview=1",
                                "path=\\Temp\\still"}));
        long written = 0;
        ASSERT_OK(terminal.cam("CamCapture", {}, &written));
        ASSERT_EQ(written, 1) << "round " << round;
        const std::string still = bmp ? "\\Temp\\still.BMP" : "\\Temp\\still.JPG";
        ASSERT_OK(terminal.expectImage(still, 800, 600, bmp ? "bmp" : "jpg")) << "round " << round << ", log:\n"
                                                                              << logText(terminal);
        ASSERT_OK(terminal.fileRm(still));
        // The inspection records a script would clear.
        ASSERT_OK(terminal.logClear());
        ASSERT_OK(terminal.requestsClear("CAM1:"));
        camera.clearReads();
        if (round == 0) first = measure(terminal);
    }
    const auto status = camera.status();
    EXPECT_TRUE(status.streaming);
    EXPECT_EQ(status.stillsTaken, rounds);
    EXPECT_GT(status.framesDelivered, rounds) << "frames kept coming between the stills";
    std::printf("[ soak ] %zu stills, %u frames delivered, %u skipped\n", rounds, status.framesDelivered,
                status.framesSkipped);
    expectBackTo(first, terminal);
    ASSERT_OK(terminal.kill("CamApp"));
}

}  // namespace
}  // namespace soak
