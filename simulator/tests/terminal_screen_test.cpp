// The automation API's screen, touch, keys, windows and message boxes, and how
// termsim's commands read their arguments. ProofWindow (a maximised window with
// a focused red pad 100, a disabled green pad 101 and a hidden pad 102) and
// ProofDlg (a dialog whose disc asks a yes/no question) are the programs on the
// screen.
#include <windows.h>

#include <algorithm>
#include <sstream>

#include "simulator/termsim/script_runner.h"
#include "test_support.h"

namespace sim {
namespace {

using testing::BootedTerminal;
using testing::TempFolder;

// Both windows are chosen by title, with selectors parsed once for every test.
const WindowSelector kProofWindow = WindowSelector::parse("Proof Window");
const WindowSelector kProofDialog = WindowSelector::parse("Proof Dialog");
// Control ids of ProofWindow's three pads and of ProofDlg's disc.
constexpr UINT_PTR kPad = 100;
constexpr UINT_PTR kDisabledPad = 101;
constexpr UINT_PTR kHiddenPad = 102;
constexpr UINT_PTR kDisc = 1002;

// The width and height a PNG file's header gives.
std::pair<uint32_t, uint32_t> pngSize(const std::filesystem::path& file) {
    const std::string bytes = testing::readFile(file);
    // A PNG file begins with an eight-byte signature whose bytes 1 to 3 spell PNG. The IHDR chunk
    // follows, with its width and height as big-endian 32-bit words at offsets 16 and 20. Any
    // other file, or one shorter than 24 bytes, gives 0 x 0.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto at = [&](size_t offset) {
        uint32_t value = 0;
        // Shifts in one byte at a time, the first byte as the most significant: bytes 00 00 01 40
        // give 320.
        for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
        return value;
    };
    return {at(16), at(20)};
}

class ScreenCommands : public BootedTerminal {
protected:
    // Runs one line as a whole script named t.tsim with echo off. An error therefore reads
    // "t.tsim:1: ...", and success prints the command's own lines followed by OK.
    std::string run(const std::string& line) {
        std::ostringstream out;
        ScriptRunner runner(terminal, commands, out, {.echoCommands = false});
        runner.runText(line, "t.tsim", {});
        return out.str();
    }
    // The same command table that termsim's scripts read.
    const CommandTable commands = standardCommands();
};

TEST_F(ScreenCommands, ReadTheirArgumentsAndSayWhatIsMissing) {
    struct Case {
        const char* line;
        const char* output;
    };
    // The screen is 240 x 320, so x runs from 0 to 239 and y from 0 to 319, which puts 240, -1 and
    // a y of 320 outside. A key must be 0xNN or a name, so 13 is refused, while names and DOWN
    // ignore case. A control click takes both coordinates or neither. Lookups that fail say what
    // was missing.
    const Case cases[] = {
        {"tap 10", "t.tsim:1: usage: tap X Y\n"},
        {"tap x 10", "t.tsim:1: \"x\" is not a coordinate\n"},
        {"tap 240 10", "t.tsim:1: 240 10 is outside the 240 x 320 screen\n"},
        {"press -1 0", "t.tsim:1: -1 0 is outside the 240 x 320 screen\n"},
        {"key NOPE", "t.tsim:1: \"NOPE\" is not a key (0xNN or a name such as RETURN)\n"},
        {"key 13", "t.tsim:1: \"13\" is not a key (0xNN or a name such as RETURN)\n"},
        {"key RETURN sideways", "t.tsim:1: \"sideways\" is neither down nor up\n"},
        {"key ESCAPE", "pressed ESCAPE\nOK\n"},
        {"key shift+0x41 DOWN", "held SHIFT+A\nOK\n"},
        {"click \"Proof Window\" 100 5", "t.tsim:1: a point inside the control needs both X and Y\n"},
        {"click Nowhere 1", "t.tsim:1: no window \"Nowhere\" shows on the screen\n"},
        {"click Nowhere id", "t.tsim:1: \"id\" is not a control id\n"},
        {"close class:Nothing", "t.tsim:1: no window of class Nothing shows on the screen\n"},
        {"rotate 45", "t.tsim:1: cannot turn the screen to 45 degrees (0, 90, 180 or 270)\n"},
        {"rotate left", "t.tsim:1: \"left\" is not an angle\n"},
        {"wait window Nowhere 100", "t.tsim:1: no window \"Nowhere\" showed within 100 ms\n"},
        {"wait messagebox 50", "t.tsim:1: no message box showed within 50 ms\n"},
        {"wait messagebox soon", "t.tsim:1: \"soon\" is not a time in milliseconds (0 to 86400000)\n"},
        {"expect window Nowhere absent", "OK\n"},
        {"expect window Nowhere visible", "t.tsim:1: expected window \"Nowhere\" visible, found no such window\n"},
        {"expect window Nowhere enabled",
         "t.tsim:1: \"enabled\" is not one of visible, hidden, foreground, focus, absent\n"},
        {"expect control Nowhere 1 rect 1 2 3", "t.tsim:1: rect needs X Y W H\n"},
        {"expect control Nowhere 1 rect 1 2 3 four", "t.tsim:1: \"four\" is not a size\n"},
        {"expect control Nowhere 1 focus 2",
         "t.tsim:1: \"focus\" is not one of visible, hidden, enabled, disabled, focus, rect X Y W H\n"},
        {"expect control Nowhere 1 rect -1 2 3 4",
         "t.tsim:1: expected control 1 of window \"Nowhere\" at -1 2 3 4, found no such window\n"},
        {"answer maybe", "t.tsim:1: \"maybe\" is not one of ok, yes, no, cancel, retry, abort, ignore\n"},
        {"answer yes", "t.tsim:1: no message box\n"},
        {"expect messagebox hi", "t.tsim:1: expected a message box \"hi\", found no message box\n"},
        {"expect messagebox hi buttons okcancel caption Hello",
         "t.tsim:1: expected a message box \"hi\" captioned \"Hello\" with buttons okcancel, found no message box\n"},
        {"expect messagebox hi caption", "t.tsim:1: \"caption\" needs a value\n"},
        {"expect messagebox hi caption a caption b", "t.tsim:1: \"caption\" is neither caption nor buttons\n"},
        {"expect messagebox hi \"buttons\" ok", "t.tsim:1: \"buttons\" is neither caption nor buttons\n"},
        {"expect messagebox hi buttons yesyes",
         "t.tsim:1: \"yesyes\" is not one of ok, okcancel, yesno, yesnocancel, retrycancel, abortretryignore\n"},
        {"expect no-messagebox", "OK\n"},
        {"expect cursor none", "OK\n"},
        {"expect cursor wait", "t.tsim:1: expected the wait cursor, found the none cursor\n"},
        {"expect cursor busy", "t.tsim:1: \"busy\" is not one of wait, arrow, none\n"},
        {"expect pixel 1 2 red", "t.tsim:1: \"red\" is not a colour RRGGBB\n"},
        {"expect pixel 0 320 FFFFFF",
         "t.tsim:1: expected pixel 0 320 FFFFFF, found a point outside the 240 x 320 screen\n"},
        {"expect injected none", "OK\n"},
        {"expect injected 10 down, 10 up", "t.tsim:1: expected injected keys 10 down, 10 up, found none\n"},
        {"expect injected \"10 down silent\"", "t.tsim:1: expected injected keys 10 down silent, found none\n"},
        {"expect injected 10 sideways",
         "t.tsim:1: \"10 sideways\" is not a list of key events like \"10 down silent, 10 up\"\n"},
        {"screenshot", "t.tsim:1: usage: screenshot FILE.png [TITLE]\n"},
        {"screenshot x.png Nowhere", "t.tsim:1: no window \"Nowhere\" shows on the screen\n"},
    };
    // Every line runs in a fresh runner against the same booted terminal.
    for (const auto& c : cases) EXPECT_EQ(run(c.line), c.output) << c.line;
    // At boot only the shell's windows are there; the desktop is at the bottom.
    const std::string windows = run("windows");
    // The desktop line shows the listing's format: class, title, style, extended style, states,
    // rect, owner and process.
    EXPECT_NE(windows.find("DesktopExplorerWindow \"Desktop\" style 90000000 ex 00000000 visible enabled focus "
                           "foreground rect 0,0 240x320 owner - process 256\nOK\n"),
              std::string::npos)
        << windows;
}

class ProofWindowOnScreen : public BootedTerminal {
protected:
    // Waiting for the window ensures every test starts with it on the screen.
    void SetUp() override {
        ASSERT_OK(terminal.start("ProofWindow"));
        ASSERT_OK(terminal.waitWindow(kProofWindow));
    }
};

TEST_F(ProofWindowOnScreen, TapsAndKeysReachTheWindowAndAreLogged) {
    ASSERT_OK(terminal.inputClear());
    // A single key goes down, then up. A list goes down in order and comes up in reverse, so Shift
    // (10) goes down before F1 (70) and comes up after it. The log gives hex virtual-key codes,
    // with 0D for Return.
    EXPECT_OK(terminal.key({VK_RETURN}));
    EXPECT_OK(terminal.key({VK_SHIFT, VK_F1}));
    EXPECT_OK(
        terminal.expectLogOrder({"ProofWindow: key down 0D", "ProofWindow: key up 0D", "ProofWindow: key down 10",
                                 "ProofWindow: key down 70", "ProofWindow: key up 70", "ProofWindow: key up 10"}));
    // Down and Up each send one half, so Ctrl's up (11) is logged only after the second call.
    EXPECT_OK(terminal.key({VK_CONTROL}, Terminal::KeyAction::Down));
    EXPECT_OK(terminal.expectNoLog("ProofWindow: key up 11"));
    EXPECT_OK(terminal.key({VK_CONTROL}, Terminal::KeyAction::Up));
    EXPECT_OK(terminal.expectLog("ProofWindow: key up 11"));
    // Hardware keys are not injected keys.
    EXPECT_OK(terminal.expectInjected("none"));

    // A press alone is not a tap; the release completes it where it lands.
    EXPECT_OK(terminal.press(15, 70));
    EXPECT_OK(terminal.expectNoLog("pad tapped"));
    // The pad's corner is at 10,62 on the screen, as the window listing shows. The press and
    // release at 15,70 therefore land at 5,8 in the pad.
    EXPECT_OK(terminal.release(15, 70));
    EXPECT_OK(terminal.expectLog("ProofWindow: pad tapped 5 8"));
    // The pad answers a tap by injecting Shift+A, silently.
    EXPECT_OK(terminal.expectInjected("10 down silent, 41 down silent, 41 up silent, 10 up silent"));
    // The same four events in another order fail, and the message lists what was actually
    // injected.
    Result wrongOrder = terminal.expectInjected("41 down silent, 10 down silent, 41 up silent, 10 up silent");
    EXPECT_EQ(wrongOrder.message,
              "expected injected keys 41 down silent, 10 down silent, 41 up silent, 10 up silent, found "
              "10 down silent, 41 down silent, 41 up silent, 10 up silent");

    // A click lands at a point of the control, counted from its corner.
    ASSERT_OK(terminal.logClear());
    // 99,39 is the last point inside the 100 x 40 pad. 100,0 lies just to its right, so the second
    // click fails.
    EXPECT_OK(terminal.click(kProofWindow, kPad, POINT{99, 39}));
    EXPECT_OK(terminal.expectLog("ProofWindow: pad tapped 99 39"));
    EXPECT_FALSE(terminal.click(kProofWindow, kPad, POINT{100, 0}).ok) << "a point beside the control";
    // An id the window does not have fails, naming both the window and the id.
    Result missing = terminal.click(kProofWindow, 999);
    EXPECT_EQ(missing.message, "window \"Proof Window\" has no control 999");
    // The disabled pad passes the tap to its parent.
    ASSERT_OK(terminal.logClear());
    // The click still succeeds, and its message reports delivery to ProofWindow of message 0201
    // (WM_LBUTTONDOWN).
    Result disabled = terminal.click(kProofWindow, kDisabledPad);
    EXPECT_OK(disabled);
    EXPECT_NE(disabled.message.find("ProofWindow, message 0201"), std::string::npos) << disabled.message;
    EXPECT_OK(terminal.expectNoLog("pad tapped"));

    // The input log says what went where.
    Result log = terminal.input();
    // The first entry is the Return key from the start of the test, together with the window it
    // reached. inputClear then empties both this log and the record of injected keys.
    ASSERT_OK(log);
    ASSERT_FALSE(log.output.empty());
    EXPECT_TRUE(log.output.front().starts_with("key down 0D: window ")) << log.output.front();
    EXPECT_OK(terminal.inputClear());
    EXPECT_TRUE(terminal.input().output.empty());
    EXPECT_OK(terminal.expectInjected("none"));
}

TEST_F(ProofWindowOnScreen, WindowsAndControlsAreSeenAsTheyAre) {
    Result listing = terminal.windows();
    ASSERT_OK(listing);
    // The shell's topmost windows (input panel, taskbar, Start menu) lead, the
    // program and its three controls follow, the shell's desktop comes last.
    ASSERT_EQ(listing.output.size(), 8u);
    // The window sits at -1,25 and is 242 wide, so it overhangs each side of the 240-pixel screen
    // by one pixel. Its controls follow, indented.
    EXPECT_NE(listing.output[3].find(" ProofWindow \"Proof Window\" style 90C00000 ex 80000000 visible enabled "
                                     "foreground rect -1,25 242x296 owner - process 257"),
              std::string::npos)
        << listing.output[3];
    EXPECT_TRUE(listing.output[4].starts_with("  ")) << listing.output[4];
    // 10,62 is the pad's position on the screen. expectControlRect gives the same pad as 10,10 in
    // the window's client area.
    EXPECT_NE(listing.output[4].find("\"pad\" id 100 style 50000000 ex 00000000 visible enabled focus rect 10,62 "),
              std::string::npos)
        << listing.output[4];
    // These styles differ from the pad's 50000000 by WS_DISABLED (08000000) for pad 101, and by
    // the missing WS_VISIBLE (10000000) for pad 102.
    EXPECT_NE(listing.output[5].find("id 101 style 58000000 ex 00000000 visible disabled rect"), std::string::npos)
        << listing.output[5];
    EXPECT_NE(listing.output[6].find("id 102 style 40000000 ex 00000000 hidden enabled rect"), std::string::npos)
        << listing.output[6];
    EXPECT_NE(listing.output[7].find("DesktopExplorerWindow"), std::string::npos) << listing.output[7];

    EXPECT_OK(terminal.expectWindow(kProofWindow, WindowState::Visible));
    EXPECT_OK(terminal.expectWindow(kProofWindow, WindowState::Foreground));
    EXPECT_OK(terminal.expectWindow(kProofWindow, WindowState::Focus));  // its pad has the focus
    EXPECT_OK(terminal.expectWindow(WindowSelector::parse("class:ProofWindow"), WindowState::Visible));
    // A failing window expectation lists every state it found.
    EXPECT_EQ(terminal.expectWindow(kProofWindow, WindowState::Hidden).message,
              "expected window \"Proof Window\" hidden, found it visible, enabled, foreground, focus");
    EXPECT_EQ(terminal.expectWindow(kProofWindow, WindowState::Absent).message,
              "expected window \"Proof Window\" absent, found it visible, enabled, foreground, focus");

    EXPECT_OK(terminal.expectControl(kProofWindow, kPad, ControlState::Focus));
    EXPECT_OK(terminal.expectControl(kProofWindow, kDisabledPad, ControlState::Disabled));
    EXPECT_OK(terminal.expectControl(kProofWindow, kHiddenPad, ControlState::Hidden));
    EXPECT_EQ(terminal.expectControl(kProofWindow, kHiddenPad, ControlState::Visible).message,
              "expected control 102 of window \"Proof Window\" visible, found it hidden, enabled");
    // Clicking a hidden control fails without sending any input.
    EXPECT_EQ(terminal.click(kProofWindow, kHiddenPad).message, "control 102 of window \"Proof Window\" is hidden");
    EXPECT_EQ(terminal.expectControl(kProofWindow, kDisabledPad, ControlState::Enabled).message,
              "expected control 101 of window \"Proof Window\" enabled, found it visible, disabled");
    EXPECT_EQ(terminal.expectControl(kProofWindow, 7, ControlState::Visible).message,
              "expected control 7 of window \"Proof Window\" visible, found no such control");
    // The rect is given as left, top, right and bottom but reported as X Y W H, so 10,10,110,50
    // reads 10 10 100 40. The disabled pad lies 50 lower, at 10 60.
    EXPECT_OK(terminal.expectControlRect(kProofWindow, kPad, RECT{10, 10, 110, 50}));
    EXPECT_EQ(terminal.expectControlRect(kProofWindow, kDisabledPad, RECT{10, 10, 110, 50}).message,
              "expected control 101 of window \"Proof Window\" at 10 10 100 40, found 10 60 100 40");

    // The caption's OK button ends the program.
    EXPECT_OK(terminal.close(kProofWindow));
    // The program logs "ok" and exits; afterwards its window is gone, so a second close fails.
    EXPECT_OK(terminal.waitExit("ProofWindow"));
    EXPECT_OK(terminal.expectLog("ProofWindow: ok"));
    EXPECT_OK(terminal.expectWindow(kProofWindow, WindowState::Absent));
    EXPECT_FALSE(terminal.close(kProofWindow).ok);
}

TEST_F(ProofWindowOnScreen, TurningTheScreenRefitsTheMaximisedWindow) {
    TempFolder host;
    // Maximised and upright, the client area is 240 x 268.
    EXPECT_OK(terminal.expectLog("ProofWindow: size 240 268"));
    // 60,80 falls inside the red pad, which spans 10 to 110 by 62 to 102 on the screen. 60,130
    // falls inside the green pad, 50 pixels lower.
    EXPECT_OK(terminal.expectPixel(60, 80, RGB(255, 0, 0)));
    EXPECT_OK(terminal.expectPixel(60, 130, RGB(0, 255, 0)));
    EXPECT_EQ(terminal.expectPixel(60, 80, RGB(0, 0, 255)).message, "expected pixel 60 80 0000FF, found FF0000");
    ASSERT_OK(terminal.screenshot(host / "upright.png"));
    EXPECT_EQ(pngSize(host / "upright.png"), std::make_pair(240u, 320u));

    // After a 90-degree turn the screen is 320 wide. The window is refitted to 320 x 188 and told
    // that settings changed, and the pad keeps its place in the client area, so the same pixel
    // stays red.
    ASSERT_OK(terminal.rotate(90));
    EXPECT_OK(terminal.expectLog("ProofWindow: size 320 188"));
    EXPECT_OK(terminal.expectLog("ProofWindow: settings changed"));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
    EXPECT_OK(terminal.expectControlRect(kProofWindow, kPad, RECT{10, 10, 110, 50}));
    EXPECT_OK(terminal.expectPixel(60, 80, RGB(255, 0, 0)));
    EXPECT_OK(terminal.expectPixel(300, 200, RGB(255, 255, 255)));  // the window reaches the new side
    // A path into a subfolder that does not exist yet still succeeds.
    ASSERT_OK(terminal.screenshot(host / "turned/screen.png"));
    EXPECT_EQ(pngSize(host / "turned/screen.png"), std::make_pair(320u, 240u));
    ASSERT_OK(terminal.screenshot(host / "turned/window.png", kProofWindow));
    // A window screenshot covers only the part of the window that is on the screen.
    EXPECT_EQ(pngSize(host / "turned/window.png"), std::make_pair(320u, 215u));  // its part on the screen

    // Turning back restores the upright size, which is logged after the turned size.
    ASSERT_OK(terminal.rotate(0));
    EXPECT_OK(terminal.expectLogOrder({"ProofWindow: size 320 188", "ProofWindow: size 240 268"}));
}

TEST(ProofDialogOnScreen, AMessageBoxIsAnsweredByItsOwnButtons) {
    // Builds its own device and terminal, running at clock rate 100, instead of using the booted
    // fixture.
    Device device;
    Terminal terminal(device);
    ASSERT_OK(terminal.clockRate(100));
    ASSERT_OK(terminal.start("ProofDlg"));
    ASSERT_OK(terminal.waitWindow(kProofDialog));
    // Clicking the disc makes the dialog ask its question in a message box.
    ASSERT_OK(terminal.click(kProofDialog, kDisc));
    ASSERT_OK(terminal.waitMessageBox());

    // The text, the caption and the buttons must all match, and the text must match whole, so a
    // leading part of it fails.
    EXPECT_OK(terminal.expectMessageBox("무선랜을 켤까요?", "무선랜", std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(terminal.expectMessageBox("무선랜을 켤까요?", "Other").message,
              "expected a message box \"무선랜을 켤까요?\" captioned \"Other\", found \"무선랜을 켤까요?\" captioned "
              "\"무선랜\" with buttons yesno");
    EXPECT_FALSE(terminal.expectMessageBox("무선랜을", std::nullopt, std::vector<int>{IDYES, IDNO}).ok)
        << "a part of the text is not the text";
    EXPECT_EQ(terminal.expectNoMessageBox().message,
              "expected no message box, found a message box \"무선랜을 켤까요?\" captioned \"무선랜\"");
    // answer refuses a button the box lacks and names the buttons it does have.
    EXPECT_EQ(terminal.answer(IDOK).message, "the message box \"무선랜을 켤까요?\" has no OK button (it has yesno)");
    // The box is in front and has disabled the dialog under it.
    EXPECT_OK(terminal.expectWindow(WindowSelector::parse("무선랜"), WindowState::Foreground));
    // The dialog's own line in the window listing shows it as visible but disabled.
    Result listing = terminal.windows();
    auto dialogLine = std::find_if(listing.output.begin(), listing.output.end(),
                                   [](const std::string& line) { return line.find("\"Proof Dialog\"") != line.npos; });
    ASSERT_NE(dialogLine, listing.output.end());
    EXPECT_NE(dialogLine->find(" visible disabled "), std::string::npos) << *dialogLine;

    // Answering No closes the box, and the dialog logs the answer; a second answer then finds no
    // box.
    EXPECT_OK(terminal.answer(IDNO));
    EXPECT_OK(terminal.expectNoMessageBox());
    EXPECT_OK(terminal.expectLog("ProofDlg: answer no"));
    EXPECT_EQ(terminal.answer(IDNO).message, "no message box");

    // The disc's blue, 0060C0, shows as 0061C6 at 16 bits; either matches.
    EXPECT_OK(terminal.expectPixel(120, 204, RGB(0x00, 0x60, 0xC0)));
    EXPECT_OK(terminal.expectPixel(120, 204, RGB(0x00, 0x61, 0xC6)));
    // 0068C0 is neither the colour found nor the colour asked for earlier, so it fails, and the
    // message reports the 16-bit value found.
    EXPECT_EQ(terminal.expectPixel(120, 204, RGB(0x00, 0x68, 0xC0)).message,
              "expected pixel 120 204 0068C0, found 0061C6");
}

}  // namespace
}  // namespace sim
