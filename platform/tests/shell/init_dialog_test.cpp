// SHInitDialog: the flags a dialog gives while it initialises.
#include "module/resource.h"
#include "platform/shell/menu_windows.h"
#include "platform/window/input.h"
#include "shell_test_support.h"

namespace shell_test {
namespace {

using namespace window_test;

// Adds nothing to ShellFixture; it only groups these tests under one name.
class InitDialog : public ShellFixture {};

// Both the hit-test assertion and the modal test's leftward scan compare WM_NCHITTEST results
// against this value, so it must match what the dialog's hit test returns for that button.
constexpr LRESULT kOkButtonHit = 0x4F4B;  // WM_NCHITTEST over the caption's OK button

// Starts at the first window of the menu-bar class, walks later siblings in z-order and returns
// the first bar whose owner is the given window, or nullptr. The class is checked again inside the
// loop because GW_HWNDNEXT steps onto windows of any class.
HWND menuBarOf(HWND owner) {
    for (HWND bar = FindWindowW(platform::shell::kMenuBarClass, nullptr); bar; bar = GetWindow(bar, GW_HWNDNEXT)) {
        // Holds 32 characters including the terminator; GetClassNameW truncates a longer name,
        // which then cannot match.
        WCHAR name[32] = {};
        GetClassNameW(bar, name, 32);
        if (std::u16string_view(name) == platform::shell::kMenuBarClass && GetWindow(bar, GW_OWNER) == owner)
            return bar;
    }
    return nullptr;
}

// Each case makes a fresh 180 by 140 popup at 20,60, applies one flag set, and checks the
// resulting rectangle, the caption OK-button style and whether an owned, empty menu bar appeared.
// Full screen with room for a bar is 0,26 to 240,294, leaving the top 26 rows and the 26-row bar
// strip below 294; without a bar the bottom reaches 320.
TEST_F(InitDialog, FlagsSizeTheDialogAndDressIt) {
    struct Case {
        const char* name;
        DWORD flags;
        RECT rect;  // the dialog's window rectangle afterwards
        bool done;
        bool menuBar;
    } cases[] = {
        {"nothing", 0, {20, 60, 200, 200}, false, false},
        {"full screen, room for a menu bar", SHIDIF_SIZEDLGFULLSCREEN, {0, 26, 240, 294}, false, false},
        {"full screen, no menu bar", SHIDIF_FULLSCREENNOMENUBAR, {0, 26, 240, 320}, false, false},
        {"Done button", SHIDIF_DONEBUTTON, {20, 60, 200, 200}, true, false},
        {"empty menu bar", SHIDIF_EMPTYMENU, {20, 60, 200, 200}, false, true},
        {"an About box's flags", 0x2D, {0, 26, 240, 294}, true, true},
    };
    for (const auto& c : cases) {
        HWND dialog = makeWindow(WS_POPUP | WS_VISIBLE, nullptr, 0, 0, {20, 60, 200, 200}, u"About");
        // SHIDIM_FLAGS is the mask that makes SHInitDialog read the flags; the last test shows
        // that without it the flags are ignored.
        SHINITDLGINFO shidi{SHIDIM_FLAGS, dialog, c.flags};
        ASSERT_TRUE(SHInitDialog(&shidi)) << c.name;
        RECT rect;
        GetWindowRect(dialog, &rect);
        EXPECT_EQ(rect.left, c.rect.left) << c.name;
        EXPECT_EQ(rect.top, c.rect.top) << c.name;
        EXPECT_EQ(rect.right, c.rect.right) << c.name;
        EXPECT_EQ(rect.bottom, c.rect.bottom) << c.name;
        const LONG exStyle = GetWindowLongW(dialog, GWL_EXSTYLE);
        EXPECT_EQ((exStyle & WS_EX_CAPTIONOKBTN) != 0, c.done) << c.name;
        // The OK button lives in the caption, and a WS_POPUP window starts without WS_CAPTION, so
        // the Done flag must add one.
        if (c.done) {
            EXPECT_EQ(GetWindowLongW(dialog, GWL_STYLE) & WS_CAPTION, WS_CAPTION) << c.name << ": a caption for it";
        }
        HWND bar = menuBarOf(dialog);
        EXPECT_EQ(bar != nullptr, c.menuBar) << c.name;
        if (bar) {
            EXPECT_TRUE(platform::shell::menuBarButtons(bar).empty()) << c.name;
        }
        // Destroying the dialog also removes its owned bar, so the next case's menuBarOf cannot
        // find a leftover.
        DestroyWindow(dialog);
    }
}

// With the full-screen rectangle 0,26,240,294 the tap point is x 230 and y 26 plus half the
// caption height: 10 pixels in from the right edge, halfway down the caption.
TEST_F(InitDialog, TheDoneButtonSendsIdok) {
    HWND dialog = makeWindow(WS_POPUP | WS_VISIBLE, nullptr, 0, 0, {20, 60, 200, 200}, u"About");
    SHINITDLGINFO shidi{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
    ASSERT_TRUE(SHInitDialog(&shidi));
    // The first call's result is discarded so that the later comparison sees only commands caused
    // by the tap.
    commandsTo(dialog);
    // The caption's OK button sits at its right end.
    RECT rect;
    GetWindowRect(dialog, &rect);
    POINT ok{rect.right - 10, rect.top + GetSystemMetrics(SM_CYCAPTION) / 2};
    // The hit test is asserted before tapping, so a failure points at the button's position rather
    // than at the tap.
    ASSERT_EQ(SendMessageW(dialog, WM_NCHITTEST, 0, MAKELPARAM(ok.x, ok.y)), kOkButtonHit) << "the OK button is there";
    tap(ok);
    EXPECT_EQ(commandsTo(dialog), std::vector<UINT>{IDOK});
}

// A modal dialog initialised as an About box: full screen above an empty menu
// bar, and its Done button ends it with IDOK.
struct AboutRun {
    // Read during WM_INITDIALOG, because the dialog no longer exists when DialogBoxParamW returns.
    RECT rect{};
    // The test later checks that this saved handle is no longer a window.
    HWND menuBar = nullptr;
    // Every WM_COMMAND wParam the dialog received, in order.
    std::vector<WPARAM> commands;
};
// The dialog procedure reaches the test's record through this global, set just before
// DialogBoxParamW and cleared after it returns, so aboutProc may only run inside that call.
AboutRun* g_aboutRun = nullptr;

INT_PTR CALLBACK aboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            // Uses the same flags as the table's About-box case, whose expected result is full
            // screen above a bar with a Done button.
            SHINITDLGINFO shidi{SHIDIM_FLAGS, dialog, 0x2D};
            SHInitDialog(&shidi);
            GetWindowRect(dialog, &g_aboutRun->rect);
            g_aboutRun->menuBar = menuBarOf(dialog);
            // The modal loop shows the box once its queue is empty; a timer comes after that.
            SetTimer(dialog, 1, 10, nullptr);
            // TRUE lets the dialog manager set the default focus.
            return TRUE;
        }
        case WM_TIMER: {  // the user taps Done in the caption (beside the close button)
            // Killed first so the tap happens only once, even if the timer would fire again while
            // input is handled.
            KillTimer(dialog, 1);
            RECT rect;
            GetWindowRect(dialog, &rect);
            const int y = rect.top + GetSystemMetrics(SM_CYCAPTION) / 2;
            // Scans leftward one pixel at a time along the caption's middle until the hit test
            // reports the OK button; if none is found, x stops at rect.left.
            int x = rect.right - 1;
            while (x > rect.left && SendMessageW(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y)) != kOkButtonHit) --x;
            // The tap goes through the input layer instead of posting WM_COMMAND, so any command
            // must come from the caption button's own handling.
            platform::window::tapDown(x, y);
            platform::window::tapUp(x, y);
            return TRUE;
        }
        case WM_COMMAND:
            // Any command ends the box, so that a wrong one fails the test instead of hanging it.
            g_aboutRun->commands.push_back(wParam);
            // IDOK ends with 1, which the test expects; any other command ends with 100 plus its
            // id, e.g. IDCANCEL (2) gives 102, so the result shows which command arrived.
            EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 100 + LOWORD(wParam));
            return TRUE;
        // FALSE leaves the message to default dialog handling.
        default: return FALSE;
    }
}

// DialogBoxParamW returns only after aboutProc calls EndDialog, which here depends on the
// timer-driven tap reaching the Done button.
TEST_F(InitDialog, AModalAboutBoxGoesFullScreenAndEndsByItsDoneButton) {
    AboutRun run;
    g_aboutRun = &run;
    HWND owner = makeWindow(WS_POPUP | WS_VISIBLE);
    const INT_PTR result =
        DialogBoxParamW(static_cast<HINSTANCE>(module_), MAKEINTRESOURCEW(IDD_ABOUT), owner, aboutProc, 0);
    g_aboutRun = nullptr;
    EXPECT_EQ(result, 1);
    // Top 26 and bottom 294 are the full-screen rectangle that leaves room for the bar; the width
    // of 240 is checked instead of left and right.
    EXPECT_EQ(run.rect.top, 26);
    EXPECT_EQ(run.rect.bottom, 294);
    EXPECT_EQ(run.rect.right - run.rect.left, 240);
    EXPECT_NE(run.menuBar, nullptr);
    EXPECT_FALSE(IsWindow(run.menuBar)) << "the menu bar went with the dialog";
    ASSERT_EQ(run.commands.size(), 1u);
    EXPECT_EQ(LOWORD(run.commands[0]), IDOK);
}

// Shows the panel, then calls SHInitDialog twice on one window: first with a flag that leaves the
// panel alone, then with SHIDIF_SIPDOWN, which must hide it.
TEST_F(InitDialog, LowersThePanel) {
    HWND panel = makeInputPanel();
    SipShowIM(SIPF_ON);
    HWND dialog = makeWindow(WS_POPUP | WS_VISIBLE);
    SHINITDLGINFO keep{SHIDIM_FLAGS, dialog, SHIDIF_SIZEDLGFULLSCREEN};
    SHInitDialog(&keep);
    EXPECT_TRUE(IsWindowVisible(panel)) << "without the flag the panel stays as it is";
    SHINITDLGINFO down{SHIDIM_FLAGS, dialog, SHIDIF_SIPDOWN};
    SHInitDialog(&down);
    EXPECT_FALSE(IsWindowVisible(panel));
}

// Mask 0 makes the call succeed but ignore both flags, so the bottom stays 200 and no OK-button
// style appears. A null dialog and a null record each fail with their own last-error code.
TEST_F(InitDialog, NeedsADialogAndIgnoresFlagsWithoutTheMask) {
    HWND dialog = makeWindow(WS_POPUP | WS_VISIBLE, nullptr, 0, 0, {20, 60, 200, 200});
    SHINITDLGINFO noMask{0, dialog, SHIDIF_FULLSCREENNOMENUBAR | SHIDIF_DONEBUTTON};
    EXPECT_TRUE(SHInitDialog(&noMask));
    RECT rect;
    GetWindowRect(dialog, &rect);
    EXPECT_EQ(rect.bottom, 200);
    EXPECT_EQ(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN, 0);
    SHINITDLGINFO none{SHIDIM_FLAGS, nullptr, 0};
    // kSentinel is set first, so the check proves the failing call wrote the error itself.
    SetLastError(kSentinel);
    EXPECT_FALSE(SHInitDialog(&none));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
    SetLastError(kSentinel);
    EXPECT_FALSE(SHInitDialog(nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace shell_test
