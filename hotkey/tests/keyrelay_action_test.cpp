// What the hotkeys do: injected key presses, "HOME", "BACK", "SIP", launches,
// the lowest slot winning, and the service's own start and end.
#include "keyrelay_fixture.h"

namespace keyrelaytest {
namespace {

using sim::WindowSelector;

const std::string kInjectShiftA =
    entry("VKC1", "\"Flag\"=dword:00000001\n\"VControlKey\"=dword:00000010\n\"VKey\"=dword:00000041");

std::string kInjectA(const std::string& name) {
    return entry(name, "\"Flag\"=dword:00000001\n\"VKey\"=dword:00000041");
}

const std::string kShiftC2InjectsC1 =
    entry("VKC2", "\"Flag\"=dword:00000001\n\"HotKeyMod\"=\"SHIFT\"\n\"VKey\"=dword:000000c1");

using HotkeyActions = KeyrelayTest;

TEST_F(HotkeyActions, InjectedKeysReachTheFocusWindowInOrder) {
    struct Case {
        const char* what;
        std::string table;
        const char* injected;
    };
    const Case cases[] = {
        {"a companion key is released before the main key", kInjectShiftA,
         "10 down silent, 41 down silent, 10 up silent, 41 up silent"},
        {"no companion key", entry("VKC1", "\"Flag\"=dword:00000001\n\"VKey\"=dword:0000000d"),
         "0D down silent, 0D up silent"},
        {"a negative companion key is none",
         entry("VKC1", "\"Flag\"=dword:00000001\n\"VControlKey\"=dword:ffffffff\n\"VKey\"=dword:0000000d"),
         "0D down silent, 0D up silent"},
        // A chain: the injected key is the next entry's hotkey, and that entry acts.
        {"a chain of two", entry("VKC1", "\"Flag\"=dword:00000001\n\"VKey\"=dword:000000c2") + kInjectA("VKC2"),
         "C2 down silent, C2 up silent, 41 down silent, 41 up silent"},
        // Its own key would come straight back as a hotkey, for ever.
        {"a loop of one is not injected", entry("VKC1", "\"Flag\"=dword:00000001\n\"VKey\"=dword:000000c1"), "none"},
        {"a loop of two is not injected",
         entry("VKC1", "\"Flag\"=dword:00000001\n\"VKey\"=dword:000000c2") +
             entry("VKC2", "\"Flag\"=dword:00000001\n\"VKey\"=dword:000000c1"),
         "none"},
        // C2 is registered with SHIFT: a plain C2 is no hotkey and reaches the window.
        {"a key registered with a modifier, injected without it",
         entry("VKC1", "\"Flag\"=dword:00000001\n\"VKey\"=dword:000000c2") + kShiftC2InjectsC1,
         "C2 down silent, C2 up silent"},
        {"a key registered with a modifier, injected with it",
         entry("VKC1", "\"Flag\"=dword:00000001\n\"VControlKey\"=dword:00000010\n\"VKey\"=dword:000000c2") +
             kShiftC2InjectsC1,
         "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (void)terminal.regDelete("HKLM\\Norvane\\Hotkey");  // none there the first time
        startWith(c.table);
        startKeyView();
        ASSERT_OK(terminal.inputClear());
        ASSERT_OK(press(0xC1));
        EXPECT_OK(terminal.expectInjected(c.injected));
        EXPECT_OK(terminal.expectRunning("Keyrelay", 1));
        ASSERT_OK(terminal.kill("Keyrelay"));
        ASSERT_OK(terminal.kill("KeyView"));
    }
    EXPECT_OK(terminal.expectLog("KeyView: WM_KEYDOWN 0x41"));
    EXPECT_OK(terminal.expectLog("not injected: 00 c1 would come back to the hotkey c1 of g_stQnHotkeyList[0]"));
    EXPECT_OK(terminal.expectLog("not injected: 00 c2 would come back to the hotkey c1 of g_stQnHotkeyList[0]"));
    EXPECT_OK(terminal.expectLog("not injected: 10 c2 would come back to the hotkey c1 of g_stQnHotkeyList[0]"));
}

TEST_F(HotkeyActions, HomeShowsTheDesktopAfterAPause) {
    startWith(entry("VKC4", "\"Flag\"=dword:00000002\n\"Action\"=\"HOME\"") +
              entry("VKC5", "\"Flag\"=dword:00000002\n\"Action\"=\"home\""));
    startKeyView();
    ASSERT_OK(press(0xC5));
    EXPECT_OK(terminal.expectActive("KeyView"));
    for (BYTE key : {BYTE{0xC4}, BYTE{0xD8}}) {
        SCOPED_TRACE(key);
        ASSERT_OK(terminal.start("KeyView"));  // in front again
        ASSERT_OK(terminal.expectActive("KeyView"));
        const DWORD before = GetTickCount();
        ASSERT_OK(press(key));
        EXPECT_OK(terminal.expectActive("Desktop"));
        EXPECT_GE(GetTickCount() - before, 300u);
    }
}

TEST_F(HotkeyActions, BackClosesWhatIsOnTop) {
    startWith(entry("VKC3", "\"Flag\"=dword:00000002\n\"Action\"=\"BACK\""));
    // Only the desktop: nothing happens.
    ASSERT_OK(press(0xC3));
    EXPECT_OK(terminal.expectLog("[WM_HOTKEY]      Action.... BACK"));
    EXPECT_OK(terminal.expectActive("Desktop"));
    // The Start menu closes as for Escape.
    ASSERT_OK(terminal.startMenu(true));
    ASSERT_OK(press(0xC3));
    EXPECT_OK(terminal.expectWindow(WindowSelector::parse("class:MSSTARTMENU"), sim::WindowState::Hidden));
    // An ordinary window is asked to close.
    startKeyView();
    ASSERT_OK(press(0xC3));
    EXPECT_OK(terminal.expectLog("KeyView: WM_CLOSE"));
    ASSERT_OK(terminal.waitExit("KeyView"));
    // A dialog gets IDCANCEL.
    ASSERT_OK(terminal.start("ProofDlg"));
    ASSERT_OK(terminal.waitWindow(WindowSelector::parse("class:Dialog")));
    ASSERT_OK(press(0xC3));
    ASSERT_OK(terminal.waitExit("ProofDlg"));
}

TEST_F(HotkeyActions, SipShowsThenHidesTheInputPanel) {
    startWith(entry("VKC5", "\"Flag\"=dword:00000002\n\"Action\"=\"SIP\""));
    EXPECT_OK(terminal.expectSip(false));
    ASSERT_OK(press(0xC5));
    EXPECT_OK(terminal.expectSip(true));
    ASSERT_OK(press(0xC5));
    EXPECT_OK(terminal.expectSip(false));
}

TEST_F(HotkeyActions, LaunchesProgramsAndDocuments) {
    ASSERT_OK(terminal.mkdir("\\My Documents"));
    const auto note = folder_ / "note.txt";
    sim::testing::writeFile(note, "a note");
    ASSERT_OK(terminal.filePut(note, "\\My Documents\\note.txt"));
    startWith(entry("VK70",
                    "\"Flag\"=dword:00000003\n\"Execute\"=\"\\\\Windows\\\\KeyView.exe\"\n"
                    "\"Parameter\"=\"/from-hotkey\"") +
              entry("VK71", "\"Flag\"=dword:00000003\n\"Execute\"=\"\\\\My Documents\\\\note.txt\"") +
              entry("VK72", "\"Flag\"=dword:00000003\n\"Execute\"=\"\\\\Windows\\\\Missing.exe\"") +
              entry("VK73", "\"Flag\"=dword:00000003\n\"HotKeyMod\"=\"KEYUP\"\n\"Execute\"=\"KeyView\""));
    ASSERT_OK(terminal.launchedClear());
    ASSERT_OK(press(0x70));
    EXPECT_OK(terminal.expectLaunched("KeyView", std::vector<std::string>{"/from-hotkey"}));
    ASSERT_OK(terminal.launchedClear());
    ASSERT_OK(press(0x71));
    EXPECT_OK(terminal.expectLaunched("KeyView"));
    // A program that is not there is simply not started.
    ASSERT_OK(terminal.kill("KeyView"));
    ASSERT_OK(terminal.launchedClear());
    ASSERT_OK(press(0x72));
    EXPECT_OK(terminal.expectRunning("KeyView", 0));
    EXPECT_OK(terminal.expectRunning("Keyrelay", 1));
    // A key-up hotkey runs its action for every WM_HOTKEY it brings.
    ASSERT_OK(press(0x73));
    EXPECT_OK(terminal.expectLogOrder(
        {"[WM_HOTKEY]g_stQnHotkeyList[3].nFlag : 03", "[WM_HOTKEY]g_stQnHotkeyList[3].nFlag : 03"}));
}

TEST_F(HotkeyActions, TheLowestSlotOfACodeWins) {
    // 0xC6 comes before VKC6 among the subkeys: the SCAN entry is found first.
    startWith(entry("0xC6", "\"Flag\"=dword:00000002\n\"Action\"=\"SCAN\"") +
              entry("VKC6", "\"Flag\"=dword:00000003\n\"Execute\"=\"KeyView\""));
    EXPECT_OK(terminal.expectHotkey(0xC6, 0, true, "Keyrelay"));
    ASSERT_OK(terminal.launchedClear());
    ASSERT_OK(press(0xC6));
    EXPECT_OK(terminal.expectLog("[WM_HOTKEY]g_stQnHotkeyList[0].nHotKey : c6"));
    EXPECT_OK(terminal.expectRunning("KeyView", 0));
}

TEST_F(HotkeyActions, OneInstanceAndAShutdownThatLeavesNoHotkey) {
    startWith(kInjectShiftA);
    // A second instance ends at once; the first keeps its keys.
    ASSERT_OK(terminal.start("Keyrelay"));
    ASSERT_OK(terminal.waitIdle());
    EXPECT_OK(terminal.expectRunning("Keyrelay", 1));
    EXPECT_OK(terminal.expectExit("Keyrelay", 0));
    EXPECT_OK(terminal.expectHotkey(0xC1, 0, true, "Keyrelay"));
    // The service window never shows.
    EXPECT_OK(terminal.expectWindow(WindowSelector::parse("Padkeys"), sim::WindowState::Hidden));

    // Ctrl+Q, once something has brought the service's window to the front
    // (it has the keyboard then), ends it and leaves no hotkey behind.
    ASSERT_TRUE(SetForegroundWindow(FindWindowW(u"PADKEYS", nullptr)));
    ASSERT_OK(terminal.key({VK_CONTROL, 'Q'}));

    ASSERT_OK(terminal.waitExit("Keyrelay"));
    EXPECT_OK(terminal.expectHotkey(0xC1, std::nullopt, false));
    EXPECT_OK(terminal.expectHotkey(0xD8, std::nullopt, false));

    // So does the menu bar's "확인" button, once the service is in front with
    // its menu bar; the default home key goes too.
    startService();
    EXPECT_OK(terminal.expectHotkey(0xD8, 0, true, "Keyrelay"));
    ASSERT_TRUE(SetForegroundWindow(FindWindowW(u"PADKEYS", nullptr)));
    ASSERT_OK(terminal.tap(20, 306));
    ASSERT_OK(terminal.waitExit("Keyrelay"));
    EXPECT_OK(terminal.expectHotkey(0xC1, std::nullopt, false));
    EXPECT_OK(terminal.expectHotkey(0xD8, std::nullopt, false));
}

TEST_F(HotkeyActions, TheAboutBoxOpensFullScreenAndClosesWithDone) {
    startWith("");
    ASSERT_TRUE(SetForegroundWindow(FindWindowW(u"PADKEYS", nullptr)));
    ASSERT_OK(terminal.key({VK_CONTROL, 'A'}));
    const auto about = WindowSelector::parse("Padkeys 정보");
    ASSERT_OK(terminal.waitWindow(about));
    EXPECT_OK(terminal.expectSip(false));
    RECT box{};
    ASSERT_TRUE(GetWindowRect(FindWindowW(nullptr, u"Padkeys 정보"), &box));
    EXPECT_EQ(box.right - box.left, GetSystemMetrics(SM_CXSCREEN));
    ASSERT_OK(terminal.close(about));
    EXPECT_OK(terminal.expectWindow(about, sim::WindowState::Absent));
    EXPECT_OK(terminal.expectRunning("Keyrelay", 1));
}

}  // namespace
}  // namespace keyrelaytest
