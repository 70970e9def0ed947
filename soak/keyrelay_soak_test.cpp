// Ten thousand hotkeys through Keyrelay with the example table: programs
// launched, keys injected into them, the input panel toggled, and BACK
// closing what was launched.
#include <windows.h>

#include "soak_support.h"

namespace soak {
namespace {

constexpr double kClockRate = 100;
constexpr size_t kHotkeys = 10000;

class KeyrelaySoak : public SoakTest {
protected:
    sim::Device device{clockAt(kClockRate)};
    sim::Terminal terminal{device};
};

TEST_F(KeyrelaySoak, TenThousandHotkeysLeaveNothingBehind) {
    ASSERT_OK(terminal.regImport(SOAK_EXAMPLES_DIR "/hotkeys.reg"));
    ASSERT_OK(terminal.start("Keyrelay"));
    ASSERT_OK(terminal.waitIdle());
    ASSERT_OK(terminal.expectRunning("Keyrelay", 1));
    const auto keyView = sim::WindowSelector::parse("KeyView");

    // Each round: a launch, two injections, the input panel on and off, BACK.
    constexpr size_t kHotkeysPerRound = 6;
    const size_t rounds = scaled(kHotkeys) / kHotkeysPerRound + 1;
    HostResources first;
    for (size_t round = 0; round < rounds; ++round) {
        ASSERT_OK(terminal.launchedClear());
        ASSERT_OK(terminal.key({VK_CONTROL, VK_F1}));
        ASSERT_OK(terminal.expectLaunched("KeyView", std::vector<std::string>{"/from-hotkey"})) << "round " << round;
        ASSERT_OK(terminal.waitWindow(keyView));
        ASSERT_OK(terminal.inputClear());
        ASSERT_OK(terminal.key({0xC1}));
        ASSERT_OK(terminal.key({0xC2}));
        ASSERT_OK(terminal.expectInjected(
            "0D down silent, 0D up silent, 10 down silent, 09 down silent, 10 up silent, 09 up silent"))
            << "round " << round;
        ASSERT_OK(terminal.key({0xC5}));
        ASSERT_OK(terminal.expectSip(true));
        ASSERT_OK(terminal.key({0xC5}));
        ASSERT_OK(terminal.expectSip(false));
        ASSERT_OK(terminal.key({0xC3}));
        ASSERT_OK(terminal.waitExit("KeyView")) << "BACK closed it, round " << round;
        ASSERT_OK(terminal.logClear());
        ASSERT_OK(terminal.inputClear());
        if (round == 0) first = measure(terminal);
    }
    std::printf("[ soak ] %zu hotkeys in %zu rounds\n", rounds * kHotkeysPerRound, rounds);
    ASSERT_OK(terminal.expectRunning("Keyrelay", 1));
    expectBackTo(first, terminal);
}

}  // namespace
}  // namespace soak
