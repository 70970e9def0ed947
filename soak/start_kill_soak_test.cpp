// Each program started and killed a thousand times in the middle of its work:
// the switch programs with a switching call under way, Keyrelay with a hotkey
// just handled, the camera application with a still under way.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/kernel/process_control.h"
#include "platform/text/utf.h"
#include "platform/window/dialog_info.h"
#include "simulator/camapp/camapp_request.h"
#include "soak_support.h"

namespace soak {
namespace {

constexpr double kClockRate = 100;
constexpr size_t kRounds = 1000;

struct Program {
    const char* name;
    // Sets the device up once, before the first start.
    std::function<void(sim::Terminal&)> prepare;
    // Starts the program and leaves it in the middle of its work.
    std::function<void(sim::Terminal&)> startWorking;
    // Checks what the kill left (nothing by default).
    std::function<void(sim::Terminal&)> afterKill = [](sim::Terminal&) {};
};

// A switch program asked to turn its radio on, which takes longer than the
// program lives. The device is not idle while the call is under way, so the
// answer is given and the program ended through the platform itself, without
// the terminal's waiting for the device to settle.
Program switchProgram(const char* name, sim::Radio radio, UINT_PTR offButton) {
    return {name,
            [radio](sim::Terminal& t) {
                ASSERT_OK(t.battery(3900));
                ASSERT_OK(t.radioDelay(radio, 60000));
            },
            [name, radio, offButton](sim::Terminal& t) {
                ASSERT_OK(t.radioPower(radio, sim::RadioPower::Off));
                const auto dialog = sim::WindowSelector::parse(name);
                ASSERT_OK(t.start(name));
                ASSERT_OK(t.waitWindow(dialog));
                ASSERT_OK(t.click(dialog, offButton, POINT{60, 60}));
                ASSERT_OK(t.waitMessageBox());
                const auto boxes = platform::window::messageBoxes();
                ASSERT_FALSE(boxes.empty());
                const HWND box = boxes.front().handle;
                ASSERT_TRUE(PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED),
                                         reinterpret_cast<LPARAM>(GetDlgItem(box, IDYES))));
                // The box goes as the switching call begins, on the same thread.
                while (IsWindow(box)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            },
            [radio](sim::Terminal& t) {
                ASSERT_OK(t.expectRadio(radio, sim::RadioPower::Off)) << "the switch was cut short";
            }};
}

// Ends every instance of the program at once, whatever it is doing.
void killNow(const char* name) {
    const std::u16string exe = platform::text::toUtf16(std::string(name) + ".exe");
    for (const auto& process : platform::kernel::processes()) {
        if (!process.running || process.name != exe) continue;
        ASSERT_TRUE(platform::kernel::terminateProcess(process.id, sim::Terminal::kKilledExitCode));
        ASSERT_TRUE(platform::kernel::waitForProcessExit(process.id, 60000));
    }
}

const Program kPrograms[] = {
    switchProgram("AirSwitch", sim::Radio::Wlan, 1005),
    switchProgram("PairSwitch", sim::Radio::Bluetooth, 1004),
    {"Keyrelay", [](sim::Terminal& t) { ASSERT_OK(t.regImport(SOAK_EXAMPLES_DIR "/hotkeys.reg")); },
     [](sim::Terminal& t) {
         ASSERT_OK(t.start("Keyrelay"));
         ASSERT_OK(t.waitIdle());
         ASSERT_OK(t.expectHotkey(0xC1, std::nullopt, true, "Keyrelay"));
         ASSERT_OK(t.key({0xC1}));
     }},
    // A tap takes a still; with the slow capture switched on its event comes
    // 30 s of device time after the still is taken, so the application is
    // killed while it waits for it.
    {"CamApp", [](sim::Terminal& t) { ASSERT_OK(t.cameraFail("capture-slow")); },
     [](sim::Terminal& t) {
         auto& camera = t.device().peripherals().camera();
         const uint32_t stillsBefore = camera.status().stillsTaken;
         ASSERT_OK(t.start("CamApp"));
         ASSERT_OK(t.waitIdle());
         const HWND window = FindWindowW(CAMAPP_CLASS, nullptr);
         ASSERT_NE(window, nullptr);
         ASSERT_TRUE(PostMessageW(window, WM_LBUTTONDOWN, 0, 0));
         const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         while (camera.status().stillsTaken == stillsBefore && std::chrono::steady_clock::now() < deadline)
             std::this_thread::sleep_for(std::chrono::milliseconds(1));
         ASSERT_NE(camera.status().stillsTaken, stillsBefore) << "the capture began";
     }},
};

class StartKillSoak : public SoakTest, public ::testing::WithParamInterface<const Program*> {
protected:
    sim::Device device{clockAt(kClockRate)};
    sim::Terminal terminal{device};
};

TEST_P(StartKillSoak, KilledAtWorkAThousandTimesLeavesNothingBehind) {
    const Program& program = *GetParam();
    program.prepare(terminal);
    ASSERT_FALSE(HasFatalFailure());
    const size_t rounds = scaled(kRounds);
    // The kernel keeps the last kEndedProcessesKept ended processes for their
    // exit codes, so the heap is first measured once that record is full (or
    // half-way through a short run): what it holds is not a leak.
    const size_t firstMeasured = std::min(platform::kernel::kEndedProcessesKept, rounds / 2);
    HostResources first;
    for (size_t round = 0; round < rounds; ++round) {
        program.startWorking(terminal);
        ASSERT_FALSE(HasFatalFailure()) << "round " << round;
        killNow(program.name);
        ASSERT_FALSE(HasFatalFailure()) << "round " << round;
        ASSERT_OK(terminal.expectRunning(program.name, 0));
        program.afterKill(terminal);
        ASSERT_FALSE(HasFatalFailure()) << "round " << round;
        ASSERT_OK(terminal.logClear());
        ASSERT_OK(terminal.inputClear());
        ASSERT_OK(terminal.radioClear());
        ASSERT_OK(terminal.requestsClear("CAM1:"));
        ASSERT_OK(terminal.requestsClear("NDS0:"));
        device.peripherals().camera().clearReads();
        if (round == firstMeasured) first = measure(terminal);
    }
    std::printf("[ soak ] %s started and killed %zu times\n", program.name, rounds);
    expectBackTo(first, terminal);
}

INSTANTIATE_TEST_SUITE_P(Programs, StartKillSoak,
                         ::testing::Values(&kPrograms[0], &kPrograms[1], &kPrograms[2], &kPrograms[3]),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
}  // namespace soak
