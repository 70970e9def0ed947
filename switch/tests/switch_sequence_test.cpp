// The switching sequences: the questions, the battery check and the adapter
// requests of AirSwitch, the power call and what the dialog shows afterwards.
#include "switch_programs.h"

namespace switchtest {
namespace {

using sim::ControlState;
using sim::Radio;
using sim::RadioPower;
using sim::WindowState;

// The WLAN adapter's name as a list of names: "SDCSD30AG1", its terminator, an
// empty name, a final terminator; UTF-16, 26 bytes.
const std::vector<BYTE> kAdapterList = {'S', 0,   'D', 0,   'C', 0,   'S', 0, 'D', 0, '3', 0, '0',
                                        0,   'A', 0,   'G', 0,   '1', 0,   0, 0,   0, 0,   0, 0};
// Equals IOCTL_WLAN_ADAPTER_NETWORK: CTL_CODE puts device type 0x12 (FILE_DEVICE_NETWORK) at bit
// 16 as 0x120000, function 0x20A shifted by two as 0x828, and METHOD_BUFFERED as 0, giving
// 0x00120828.
constexpr DWORD kNdisRequest = 0x00120828;
// Equals IOCTL_WLAN_ADAPTER_NETCARD: 0x17 (FILE_DEVICE_PHYSICAL_NETCARD) shifted 16 is 0x170000,
// 0x0D shifted two is 0x34, and METHOD_OUT_DIRECT adds 2, giving 0x00170036.
constexpr DWORD kNetcardRequest = 0x00170036;

class AirSwitch : public SwitchTest {
protected:
    // Each test begins with an empty record of radio calls, so the call lists expected later start
    // with the get call the dialog makes on start.
    void SetUp() override { ASSERT_OK(terminal.radioClear()); }
};

// 3500 and 3499 mV sit either side of the handler's less-than test; a failing query leaves the
// zeroed record, so 0 mV is logged although 4100 mV is set.
TEST_P(AirSwitch, SwitchingOnChecksTheBatteryFirst) {
    struct Case {
        const char* setup;  // the battery
        DWORD millivolts;
        bool queryFails;
        const char* logLine;
        bool asks;
    };
    const Case cases[] = {
        {"3500 mV is enough", 3500, false, "\t----> [OnBnClickedWlanOn]BatteryVoltage :3500", true},
        {"3499 mV is not", 3499, false, "\t----> [OnBnClickedWlanOn]BatteryVoltage :3499", false},
        // A voltage that cannot be read is never taken as enough.
        {"an unreadable battery is not", 4100, true, "\t----> [OnBnClickedWlanOn]BatteryVoltage :0", false},
    };
    // One dialog serves all three cases: each taps OFF and answers No or OK, so nothing switches
    // and the OFF picture is there for the next case.
    startWith(RadioPower::Off);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        ASSERT_OK(terminal.battery(c.millivolts));
        ASSERT_OK(terminal.batteryFails(c.queryFails));
        // Per case, so expectLog sees only this tap's trace.
        ASSERT_OK(terminal.logClear());
        ASSERT_OK(tapDisc(program().off));
        ASSERT_OK(terminal.waitMessageBox());
        // The voltage is traced before any message shows.
        EXPECT_OK(terminal.expectLog(c.logLine));
        if (c.asks) {
            EXPECT_OK(terminal.expectMessageBox("무선랜을 켜시겠습니까?", "WLAN", std::vector<int>{IDYES, IDNO}));
            ASSERT_OK(terminal.answer(IDNO));
        } else {
            EXPECT_OK(terminal.expectMessageBox("전원이 부족하여 무선랜을 사용할 수 없습니다.", "WLAN",
                                                std::vector<int>{IDOK}));
            ASSERT_OK(terminal.answer(IDOK));
        }
        // Radio calls are not cleared between cases, so finding only the start's get call also
        // shows that no earlier case reached the set function.
        EXPECT_OK(terminal.expectRadioCalls({"GetWLANPowerControl -> 0"}));
        EXPECT_OK(terminal.expectControl(dialog(), program().off, ControlState::Visible));
    }
}

TEST_P(AirSwitch, SwitchingOnAndOff) {
    startWith(RadioPower::Off);
    // After start, so the counts below cover only the two switches.
    ASSERT_OK(terminal.requestsClear("NDS0:"));
    ASSERT_OK(tapDisc(program().off));
    ASSERT_OK(terminal.answer(IDYES));
    EXPECT_OK(terminal.expectRadio(Radio::Wlan, RadioPower::On));
    EXPECT_OK(terminal.expectControl(dialog(), program().on, ControlState::Visible));
    EXPECT_OK(terminal.expectControl(dialog(), program().on, ControlState::Focus));
    EXPECT_OK(terminal.expectControl(dialog(), program().off, ControlState::Hidden));
    EXPECT_OK(terminal.expectControl(dialog(), program().off, ControlState::Disabled));
    // The wait cursor went with the call.
    EXPECT_FALSE(terminal.expectCursor(platform::window::CursorKind::Wait).ok);
    EXPECT_TRUE(showsPicture(program().on, "state_on"));
    // Switching on sends nothing to NDIS.
    EXPECT_OK(terminal.expectRequests("NDS0:", 0));

    // No: nothing is sent, nothing switched.
    ASSERT_OK(tapDisc(program().on));
    EXPECT_OK(terminal.expectMessageBox("무선랜을 끄시겠습니까?", "WLAN", std::vector<int>{IDYES, IDNO}));
    ASSERT_OK(terminal.answer(IDNO));
    EXPECT_OK(terminal.expectRequests("NDS0:", 0));

    // Yes: the two adapter requests, then the power call.
    ASSERT_OK(tapDisc(program().on));
    ASSERT_OK(terminal.answer(IDYES));
    EXPECT_OK(terminal.expectRequests("NDS0:", 2));
    // Requests are numbered from 1 in the order sent: the network request goes before the netcard
    // one, both carrying the 26-byte list.
    EXPECT_OK(terminal.expectRequest("NDS0:", 1, kNdisRequest, kAdapterList));
    EXPECT_OK(terminal.expectRequest("NDS0:", 2, kNetcardRequest, kAdapterList));
    EXPECT_OK(terminal.expectRadio(Radio::Wlan, RadioPower::Off));
    EXPECT_OK(terminal.expectControl(dialog(), program().off, ControlState::Visible));
    EXPECT_OK(terminal.expectControl(dialog(), program().off, ControlState::Focus));
    EXPECT_TRUE(showsPicture(program().off, "state_off"));
    // The whole record since SetUp: the start's get call, then on and off, each set returning 1
    // for success.
    EXPECT_OK(terminal.expectRadioCalls(
        {"GetWLANPowerControl -> 0, SetWLANPowerControl(1) -> 1, SetWLANPowerControl(0) -> 1"}));
}

// With NDS0: present two requests go out, with it missing none, but either way the set call
// returns 0, so the ON picture stays and is enabled again.
TEST_P(AirSwitch, AFailedPowerOffKeepsTheDisplayAfterTheAdapterRequests) {
    struct Case {
        const char* setup;
        bool ndisPresent;
        size_t requests;
    };
    const Case cases[] = {{"NDS0: there", true, 2}, {"NDS0: missing", false, 0}};
    startWith(RadioPower::On);
    // Set once; the expectations show it still holds after each case's radioClear.
    ASSERT_OK(terminal.radioSwitchFails(Radio::Wlan, true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        ASSERT_OK(terminal.ndisPresent(c.ndisPresent));
        ASSERT_OK(terminal.requestsClear("NDS0:"));
        ASSERT_OK(terminal.radioClear());
        ASSERT_OK(tapDisc(program().on));
        ASSERT_OK(terminal.answer(IDYES));
        EXPECT_OK(terminal.expectRequests("NDS0:", c.requests));
        EXPECT_OK(terminal.expectRadioCalls({"SetWLANPowerControl(0) -> 0"}));
        EXPECT_OK(terminal.expectRadio(Radio::Wlan, RadioPower::On));
        EXPECT_OK(terminal.expectControl(dialog(), program().on, ControlState::Visible));
        // The handler enables ON again right after the call, before it looks at the result.
        EXPECT_OK(terminal.expectControl(dialog(), program().on, ControlState::Enabled));
        EXPECT_OK(terminal.expectControl(dialog(), program().off, ControlState::Hidden));
    }
}

INSTANTIATE_TEST_SUITE_P(Program, AirSwitch, ::testing::Values(&kAirSwitch), programName);

class PairSwitch : public SwitchTest {
protected:
    void SetUp() override { ASSERT_OK(terminal.radioClear()); }
};

// 3000 mV is below AirSwitch's 3500 mV limit; PairSwitch checks no battery, so it still asks.
TEST_P(PairSwitch, SwitchesAtAnyBatteryLevelAndComesToTheFront) {
    ASSERT_OK(terminal.battery(3000));
    startWith(RadioPower::Off);
    ASSERT_OK(terminal.requestsClear("NDS0:"));

    ASSERT_OK(tapDisc(program().off));
    EXPECT_OK(terminal.expectMessageBox("Bluetooth On?", "Bluetooth", std::vector<int>{IDYES, IDNO}));
    ASSERT_OK(terminal.answer(IDNO));
    EXPECT_OK(terminal.expectRadioCalls({"GetBTPowerControl -> 0"}));

    ASSERT_OK(tapDisc(program().off));
    ASSERT_OK(terminal.answer(IDYES));
    EXPECT_OK(terminal.expectRadio(Radio::Bluetooth, RadioPower::On));
    EXPECT_OK(terminal.expectControl(dialog(), program().on, ControlState::Visible));
    EXPECT_OK(terminal.expectControl(dialog(), program().on, ControlState::Focus));
    // PairSwitch's SWITCH_FOREGROUND_EVERY_STATE is TRUE, so ShowPowerState calls
    // SetForegroundWindow for every state it shows.
    EXPECT_OK(terminal.expectWindow(dialog(), WindowState::Foreground));
    EXPECT_TRUE(showsPicture(program().on, "state_on"));

    // A failing switch leaves the display and enables the tapped button again.
    ASSERT_OK(terminal.radioSwitchFails(Radio::Bluetooth, true));
    ASSERT_OK(tapDisc(program().on));
    EXPECT_OK(terminal.expectMessageBox("Bluetooth Off?", "Bluetooth", std::vector<int>{IDYES, IDNO}));
    ASSERT_OK(terminal.answer(IDYES));
    EXPECT_OK(terminal.expectControl(dialog(), program().on, ControlState::Visible));
    EXPECT_OK(terminal.expectControl(dialog(), program().on, ControlState::Enabled));

    ASSERT_OK(terminal.radioSwitchFails(Radio::Bluetooth, false));
    ASSERT_OK(tapDisc(program().on));
    ASSERT_OK(terminal.answer(IDYES));
    EXPECT_OK(terminal.expectRadio(Radio::Bluetooth, RadioPower::Off));
    EXPECT_OK(terminal.expectControl(dialog(), program().off, ControlState::Focus));
    // Four calls: the start's get, the on, the failed off returning 0 and the repeated off
    // returning 1; the declined first tap adds none.
    EXPECT_OK(terminal.expectRadioCalls(
        {"GetBTPowerControl -> 0, SetBTPowerControl(1) -> 1, SetBTPowerControl(0) -> 0, SetBTPowerControl(0) -> 1"}));
    // Bluetooth never talks to NDIS.
    EXPECT_OK(terminal.expectRequests("NDS0:", 0));
}

INSTANTIATE_TEST_SUITE_P(Program, PairSwitch, ::testing::Values(&kPairSwitch), programName);

}  // namespace
}  // namespace switchtest
