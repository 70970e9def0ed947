// SipGetInfo and SipShowIM on the shell's input panel window, and the
// activation and setting-change handling that keeps a window in step with it.
#include "platform/shell/shell_layout.h"
#include "shell_test_support.h"

namespace shell_test {
namespace {

using namespace window_test;

// info() fetches the panel record and fails the current test if SipGetInfo fails.
class InputPanel : public ShellFixture {
protected:
    SIPINFO info() {
        SIPINFO sip{};
        sip.cbSize = sizeof sip;
        // Pre-filled with kSentinel, so a zero flags word afterwards proves SipGetInfo wrote the
        // field.
        sip.fdwFlags = kSentinel;
        EXPECT_TRUE(SipGetInfo(&sip)) << GetLastError();
        return sip;
    }
};

// When shown, the panel spans 214 to 294, 80 rows ending where the menu-bar strip begins, and the
// visible desktop runs from 26 to the panel's top. When hidden, the desktop reaches 294 again.
TEST_F(InputPanel, ShowsAndHidesWithItsFlagsWord) {
    HWND panel = makeInputPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(info().fdwFlags, 0u) << "a hidden panel's flags word is 0";

    ASSERT_TRUE(SipShowIM(SIPF_ON));
    EXPECT_TRUE(IsWindowVisible(panel));
    SIPINFO on = info();
    EXPECT_TRUE(on.fdwFlags & SIPF_ON);
    EXPECT_EQ(on.rcSipRect.top, 214);
    EXPECT_EQ(on.rcSipRect.bottom, 294);
    EXPECT_EQ(on.rcVisibleDesktop.top, 26);
    EXPECT_EQ(on.rcVisibleDesktop.bottom, 214) << "the visible desktop ends where the panel begins";
    ASSERT_TRUE(SipShowIM(SIPF_ON)) << "showing a shown panel";
    EXPECT_TRUE(info().fdwFlags & SIPF_ON);

    ASSERT_TRUE(SipShowIM(SIPF_OFF));
    EXPECT_FALSE(IsWindowVisible(panel));
    SIPINFO off = info();
    EXPECT_EQ(off.fdwFlags, 0u);
    EXPECT_EQ(off.rcVisibleDesktop.bottom, 294);
}

// Shown, shown again, then hidden must give exactly two WM_SETTINGCHANGE messages with
// SPI_SETSIPINFO; the repeated SIPF_ON changes nothing and must not notify.
TEST_F(InputPanel, EveryTopLevelWindowHearsOfAChange) {
    makeInputPanel();
    HWND window = makeWindow(WS_POPUP | WS_VISIBLE);
    // Discards earlier log entries so only messages caused by the SipShowIM calls are compared.
    messageLog().take();
    SipShowIM(SIPF_ON);
    SipShowIM(SIPF_ON);  // no change, no news
    SipShowIM(SIPF_OFF);
    // Pumped so any queued notifications reach the window before the log is read.
    pumpMessages();
    EXPECT_SEQUENCE_OF((std::vector<UINT>{WM_SETTINGCHANGE}),
                       (std::vector<Expected>{{WM_SETTINGCHANGE, window, SPI_SETSIPINFO},
                                              {WM_SETTINGCHANGE, window, SPI_SETSIPINFO}}),
                       "shown, then hidden");
}

// Before makeInputPanel there is no panel, so SipGetInfo fails with ERROR_NOT_SUPPORTED and
// SipShowIM fails too. Once the panel exists, any cbSize other than sizeof(SIPINFO) is rejected,
// whether zero, smaller or larger.
TEST_F(InputPanel, FailsWithoutAPanelOrWithAWrongRecord) {
    SIPINFO sip{};
    sip.cbSize = sizeof sip;
    SetLastError(kSentinel);
    EXPECT_FALSE(SipGetInfo(&sip));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(SipShowIM(SIPF_ON));
    makeInputPanel();
    struct Case {
        const char* name;
        DWORD size;
    } cases[] = {{"zero", 0}, {"short", sizeof(SIPINFO) - 4}, {"long", sizeof(SIPINFO) + 4}};
    for (const auto& c : cases) {
        sip.cbSize = c.size;
        SetLastError(kSentinel);
        EXPECT_FALSE(SipGetInfo(&sip)) << c.name;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << c.name;
    }
    EXPECT_FALSE(SipGetInfo(nullptr));
    // A value other than SIPF_ON or SIPF_OFF is refused.
    EXPECT_FALSE(SipShowIM(7));
}

// On deactivation SHHandleWMActivate records whether the panel was up. On reactivation it restores
// that state, even if something else changed the panel in between.
TEST_F(InputPanel, ActivationRestoresThePanelAsTheWindowLeftIt) {
    HWND panel = makeInputPanel();
    HWND window = makeWindow(WS_POPUP | WS_VISIBLE);
    SHACTIVATEINFO sai{};
    sai.cbSize = sizeof sai;
    // MAKEWPARAM puts the activation state in the low word, the form WM_ACTIVATE delivers.
    ASSERT_TRUE(SHHandleWMActivate(window, MAKEWPARAM(WA_ACTIVE, 0), 0, &sai, 0));
    EXPECT_TRUE(sai.fActive);
    SipShowIM(SIPF_ON);
    ASSERT_TRUE(SHHandleWMActivate(window, MAKEWPARAM(WA_INACTIVE, 0), 0, &sai, 0));
    EXPECT_FALSE(sai.fActive);
    EXPECT_TRUE(sai.fSipOnDeactivation);
    SipShowIM(SIPF_OFF);  // another program lowered it
    ASSERT_TRUE(SHHandleWMActivate(window, MAKEWPARAM(WA_CLICKACTIVE, 0), 0, &sai, 0));
    EXPECT_TRUE(IsWindowVisible(panel)) << "the panel is up again, as the window left it";
    EXPECT_TRUE(sai.fSipUp);

    // A cbSize of 4 is rejected with ERROR_INVALID_PARAMETER, and SHHandleWMSettingChange refuses
    // a null record.
    SHACTIVATEINFO wrong{};
    wrong.cbSize = 4;
    SetLastError(kSentinel);
    EXPECT_FALSE(SHHandleWMActivate(window, WA_ACTIVE, 0, &wrong, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(SHHandleWMSettingChange(window, SPI_SETSIPINFO, 0, nullptr));
}

// Only a window covering the whole area above the menu bar shrinks to end at the panel's top, 214;
// a smaller window keeps its bottom of 280. Hiding the panel restores the full bottom.
TEST_F(InputPanel, AnActiveFullScreenWindowMakesRoomForThePanel) {
    makeInputPanel();
    const RECT full = platform::shell::areaAboveMenuBar();
    HWND window = makeWindow(WS_POPUP | WS_VISIBLE, nullptr, 0, 0, full);
    HWND small = makeWindow(WS_POPUP | WS_VISIBLE, nullptr, 0, 0, {20, 60, 120, 280});
    SHACTIVATEINFO sai{}, smallSai{};
    sai.cbSize = smallSai.cbSize = sizeof sai;
    // Both windows are activated first, so their records are filled in before the setting change
    // is handled.
    SHHandleWMActivate(window, WA_ACTIVE, 0, &sai, 0);
    SHHandleWMActivate(small, WA_ACTIVE, 0, &smallSai, 0);

    SipShowIM(SIPF_ON);
    ASSERT_TRUE(SHHandleWMSettingChange(window, SPI_SETSIPINFO, 0, &sai));
    ASSERT_TRUE(SHHandleWMSettingChange(small, SPI_SETSIPINFO, 0, &smallSai));
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.bottom, 214);
    EXPECT_TRUE(sai.fSipUp);
    GetWindowRect(small, &rect);
    EXPECT_EQ(rect.bottom, 280) << "a window that does not fill the screen keeps its size";

    SipShowIM(SIPF_OFF);
    SHHandleWMSettingChange(window, SPI_SETSIPINFO, 0, &sai);
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.bottom, full.bottom);
    EXPECT_FALSE(sai.fSipUp);
}

}  // namespace
}  // namespace shell_test
