// Watching the screen through the automation API: a subscription is told
// where the screen changed, nothing while the device is idle, and one that
// never takes its changes holds up nothing.
#include <windows.h>

#include "simulator/shell/shell_windows.h"
#include "test_support.h"

namespace sim {
namespace {

using namespace std::chrono_literals;
using testing::BootedTerminal;

RECT startMenuRect() {
    RECT rect{};
    GetWindowRect(FindWindowW(::shell::kStartMenuClass, nullptr), &rect);
    return rect;
}

using ScreenOverTime = BootedTerminal;

TEST_F(ScreenOverTime, ASubscriberIsToldWhereTheScreenChangedAndNothingWhileItIsIdle) {
    ASSERT_OK(terminal.waitIdle());
    auto subscription = terminal.watchScreen();
    EXPECT_FALSE(subscription.next(300ms)) << "an idle device changes nothing";

    ASSERT_OK(terminal.startMenu(true));
    auto change = subscription.next(5s);
    ASSERT_TRUE(change);
    const RECT menu = startMenuRect();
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

}  // namespace
}  // namespace sim
