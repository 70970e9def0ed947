// The two switch programs side by side, and what their tests share: the
// program's values, its dialog on the screen, and the picture a button shows.
#pragma once

#include <windows.h>

#include <string>

#include "platform/text/utf.h"
#include "test_support.h"

namespace switchtest {

struct Program {
    const char* name;  // executable, dialog title and mutex name
    sim::Radio radio;
    UINT_PTR on, off, fail, description;
    const char* getCall;
    const char* setCall;
    double buttonWidth, buttonHeight;  // of the client area
    const char* folder;                // its sources, for the pictures
    int discTop, discBottom;           // the first and last row the disc covers
};

inline const Program kAirSwitch{
    "AirSwitch", sim::Radio::Wlan, 1006, 1005, 1003, 1004, "GetWLANPowerControl", "SetWLANPowerControl", 0.5,
    0.45,        "airswitch",      1,    118};
inline const Program kPairSwitch{
    "PairSwitch", sim::Radio::Bluetooth, 1003, 1004, 1005, 1001, "GetBTPowerControl", "SetBTPowerControl", 0.9,
    0.5,          "pairswitch",          0,    119};

inline std::string programName(const ::testing::TestParamInfo<const Program*>& info) { return info.param->name; }

// The program's dialog on the screen, found through the platform as any
// program would find it.
inline HWND dialogOf(const Program& program) {
    return FindWindowW(nullptr, platform::text::toUtf16(program.name).c_str());
}

inline HWND buttonOf(const Program& program, UINT_PTR id) {
    HWND dialog = dialogOf(program);
    return dialog ? GetDlgItem(dialog, static_cast<int>(id)) : nullptr;
}

// A device with both programs' hardware at hand and the program under test.
class SwitchTest : public sim::testing::BootedTerminal, public ::testing::WithParamInterface<const Program*> {
protected:
    const Program& program() const { return *GetParam(); }
    sim::WindowSelector dialog() const { return sim::WindowSelector::parse(program().name); }

    // Starts the program with the radio in that state and waits for its dialog.
    void startWith(sim::RadioPower power) {
        ASSERT_OK(terminal.radioPower(program().radio, power));
        ASSERT_OK(terminal.start(program().name));
        ASSERT_OK(terminal.waitWindow(dialog()));
    }

    // Taps the centre of a state button's disc.
    sim::Result tapDisc(UINT_PTR id) { return terminal.click(dialog(), id, POINT{60, 60}); }

    // Every row of program().folder's res/NAME.bmp inside the disc against the
    // screen where the button shows it.
    ::testing::AssertionResult showsPicture(UINT_PTR id, const char* bmpName);
};

}  // namespace switchtest
