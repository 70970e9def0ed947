// The switch programs from start to end: the state they show, their layout
// and disc-shaped buttons, a missing or partial Radiokit, a second instance.
#include <cmath>

#include "switch_programs.h"

namespace switchtest {
namespace {

using sim::ControlState;
using sim::RadioPower;
using sim::WindowState;

const Program* const kBoth[] = {&kAirSwitch, &kPairSwitch};

using SwitchStartup = SwitchTest;

TEST_P(SwitchStartup, ShowsTheStateTheLibraryReports) {
    struct Case {
        RadioPower power;
        UINT_PTR Program::*shown;
        const char* picture;
        const char* result;  // of the state query
    };
    const Case cases[] = {
        {RadioPower::On, &Program::on, "state_on", "0"},
        {RadioPower::Off, &Program::off, "state_off", "0"},
        {RadioPower::Unknown, &Program::fail, "state_fail", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        ASSERT_OK(terminal.radioClear());
        startWith(c.power);
        const UINT_PTR shown = program().*c.shown;
        for (UINT_PTR id : {program().on, program().off, program().fail}) {
            EXPECT_OK(terminal.expectControl(dialog(), id, id == shown ? ControlState::Visible : ControlState::Hidden));
            if (id != shown) {
                EXPECT_OK(terminal.expectControl(dialog(), id, ControlState::Disabled));
            }
        }
        // FAIL is final: its picture shows, disabled, and still has the focus.
        EXPECT_OK(terminal.expectControl(dialog(), shown,
                                         shown == program().fail ? ControlState::Disabled : ControlState::Enabled));
        EXPECT_OK(terminal.expectControl(dialog(), shown, ControlState::Focus));
        EXPECT_OK(terminal.expectWindow(dialog(), WindowState::Foreground));
        EXPECT_TRUE(showsPicture(shown, c.picture));
        EXPECT_OK(terminal.expectRadioCalls({std::string(program().getCall) + " -> " + c.result}));
        // A tap on FAIL does nothing: no question, no call.
        if (shown == program().fail) {
            ASSERT_OK(tapDisc(shown));
            EXPECT_OK(terminal.expectNoMessageBox());
        }
        ASSERT_OK(terminal.close(dialog()));
        ASSERT_OK(terminal.waitExit(program().name));
    }
}

TEST_P(SwitchStartup, FillsTheScreenAndLaysOutOnEverySize) {
    startWith(RadioPower::On);
    for (int angle : {0, 90, 0}) {
        SCOPED_TRACE(angle);
        ASSERT_OK(terminal.rotate(angle));
        RECT client{};
        ASSERT_TRUE(GetClientRect(dialogOf(program()), &client));
        EXPECT_EQ(client.right, angle == 0 ? 240 : 320);
        if (angle == 0) {
            EXPECT_EQ(client.bottom, 268);
        }
        const double w = client.right, h = client.bottom;
        const LONG top = static_cast<LONG>(h * 0.08);
        EXPECT_OK(terminal.expectControlRect(dialog(), program().description,
                                             RECT{10, top, 10 + static_cast<LONG>(w * 0.9),
                                                  top + static_cast<LONG>(h * 0.25)}));
        const RECT button{static_cast<LONG>(w * 0.25), static_cast<LONG>(h * 0.45),
                          static_cast<LONG>(w * 0.25) + static_cast<LONG>(w * program().buttonWidth),
                          static_cast<LONG>(h * 0.45) + static_cast<LONG>(h * program().buttonHeight)};
        for (UINT_PTR id : {program().on, program().off, program().fail})
            EXPECT_OK(terminal.expectControlRect(dialog(), id, button));
    }
}

using SwitchLayout = sim::testing::BootedTerminal;

TEST_F(SwitchLayout, AirSwitchOnTheDefaultScreen) {
    // The documented figures for a 240 x 268 client area.
    ASSERT_OK(terminal.start("AirSwitch"));
    const auto dialog = sim::WindowSelector::parse("AirSwitch");
    ASSERT_OK(terminal.waitWindow(dialog));
    EXPECT_OK(terminal.expectControlRect(dialog, 1004, RECT{10, 21, 226, 88}));
    EXPECT_OK(terminal.expectControlRect(dialog, 1006, RECT{60, 120, 180, 240}));
    // The prompt is never moved: where the template put it.
    RECT prompt{};
    HWND hPrompt = GetDlgItem(FindWindowW(nullptr, u"AirSwitch"), 1007);
    ASSERT_TRUE(GetWindowRect(hPrompt, &prompt));
    RECT inDialog{9, 60, 129, 68};
    ASSERT_TRUE(MapDialogRect(FindWindowW(nullptr, u"AirSwitch"), &inDialog));
    EXPECT_EQ(prompt.right - prompt.left, inDialog.right - inDialog.left);
}

TEST_P(SwitchStartup, OnlyTheDiscOfAButtonTakesTaps) {
    startWith(RadioPower::On);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(buttonOf(program(), program().on), region), ERROR);
    RECT box{};
    GetRgnBox(region, &box);
    EXPECT_EQ(box.top, program().discTop);
    EXPECT_EQ(box.bottom, program().discBottom + 1);
    // The union of the steps is the disc inscribed in the 120-pixel square.
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 120; ++x) {
            const double distance = std::hypot(x + 0.5 - 60, y + 0.5 - 60);
            if (distance < 56) {
                EXPECT_TRUE(PtInRegion(region, x, y)) << x << "," << y;
            } else if (distance > 61) {
                EXPECT_FALSE(PtInRegion(region, x, y)) << x << "," << y;
            }
        }
    }
    DeleteObject(region);
    // Every button has the shape, so a tap on a corner of the picture misses.
    for (POINT corner : {POINT{2, 2}, POINT{117, 2}, POINT{2, 117}, POINT{117, 117}}) {
        ASSERT_OK(terminal.click(dialog(), program().on, corner));
        EXPECT_OK(terminal.expectNoMessageBox());
    }
    ASSERT_OK(tapDisc(program().on));
    EXPECT_OK(
        terminal.expectMessageBox(program().radio == sim::Radio::Wlan ? "무선랜을 끄시겠습니까?" : "Bluetooth Off?"));
    ASSERT_OK(terminal.answer(IDNO));
}

TEST_P(SwitchStartup, AMissingOrPartialLibraryIsReportedAndNothingIsCalled) {
    struct Case {
        bool remove;
        const char* message;
    };
    const Case cases[] = {{true, "Radiokit.DLL이 없습니다."}, {false, "해당 함수가 존재하지 않습니다."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_OK(c.remove ? terminal.radiokitRemove()
                           : terminal.radiokitInstall(sim::Terminal::RadiokitBuild::Partial));
        ASSERT_OK(terminal.radioClear());
        ASSERT_OK(terminal.start(program().name));
        ASSERT_OK(terminal.waitMessageBox());
        EXPECT_OK(terminal.expectMessageBox(c.message, program().name, std::vector<int>{IDOK}));
        ASSERT_OK(terminal.answer(IDOK));
        // The dialog stays open in its template state: every button shows,
        // none has a picture or a disc, and a tap on one switches nothing.
        EXPECT_OK(terminal.expectWindow(dialog(), WindowState::Visible));
        for (UINT_PTR id : {program().on, program().off, program().fail})
            EXPECT_OK(terminal.expectControl(dialog(), id, ControlState::Visible));
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(GetWindowRgn(buttonOf(program(), program().on), region), ERROR);
        DeleteObject(region);
        for (UINT_PTR id : {program().on, program().off, program().fail}) {
            ASSERT_OK(terminal.click(dialog(), id));
            EXPECT_OK(terminal.expectNoMessageBox());
        }
        EXPECT_OK(terminal.expectRadioCalls({}));
        ASSERT_OK(terminal.close(dialog()));
        ASSERT_OK(terminal.waitExit(program().name));
    }
}

TEST_P(SwitchStartup, ASecondInstanceBringsTheFirstForwardAndEnds) {
    const Program& other = &program() == &kAirSwitch ? kPairSwitch : kAirSwitch;
    startWith(RadioPower::On);
    ASSERT_OK(tapDisc(program().on));
    ASSERT_OK(terminal.waitMessageBox());
    // The other program runs beside it (its own name) and takes the front.
    ASSERT_OK(terminal.start(other.name));
    ASSERT_OK(terminal.waitWindow(sim::WindowSelector::parse(other.name)));
    EXPECT_OK(terminal.expectWindow(sim::WindowSelector::parse(other.name), WindowState::Foreground));

    ASSERT_OK(terminal.start(program().name));
    ASSERT_OK(terminal.waitIdle());
    EXPECT_OK(terminal.expectRunning(program().name, 1));
    EXPECT_OK(terminal.expectExit(program().name, 0));
    // The first instance's question is in front again, with its dialog behind it.
    const char* caption = program().radio == sim::Radio::Wlan ? "WLAN" : "Bluetooth";
    EXPECT_OK(terminal.expectWindow(sim::WindowSelector::parse(caption), WindowState::Foreground));
    ASSERT_OK(terminal.answer(IDNO));

    // Closing ends the process; the next start is a first instance again.
    ASSERT_OK(terminal.close(dialog()));
    ASSERT_OK(terminal.waitExit(program().name));
    ASSERT_OK(terminal.start(program().name));
    EXPECT_OK(terminal.waitWindow(dialog()));
}

INSTANTIATE_TEST_SUITE_P(Programs, SwitchStartup, ::testing::ValuesIn(kBoth), programName);

}  // namespace
}  // namespace switchtest
