// The device shell through the automation API: its windows at boot, the Start
// menu by its button, Escape and taps, what the shell started, the input panel
// and the hotkey table, and what the expectations say when they fail.
#include <windows.h>

#include <algorithm>

#include "platform/window/input.h"
#include "platform/window/screen.h"
#include "simulator/shell/shell_windows.h"
#include "platform/text/utf.h"
#include "test_support.h"

namespace sim {
namespace {

class TerminalShell : public testing::BootedTerminal {
protected:
    void tap(int x, int y) {
        ASSERT_OK(terminal.waitIdle());
        platform::window::tapDown(x, y);
        platform::window::tapUp(x, y);
    }
    void key(BYTE vk) {
        ASSERT_OK(terminal.waitIdle());
        platform::window::deviceKey(vk, true);
        platform::window::deviceKey(vk, false);
    }
    bool startMenuShows() {
        EXPECT_OK(terminal.waitIdle());
        return IsWindowVisible(FindWindowW(shell::kStartMenuClass, nullptr));
    }
};

std::string messageOf(const Result& result) { return result.ok ? "(passed)" : result.message; }

TEST_F(TerminalShell, TheShellsWindowsAtBoot) {
    struct Case {
        const WCHAR* cls;
        const char16_t* title;
        bool visible;
        RECT rect;
    } cases[] = {
        {u"DesktopExplorerWindow", u"Desktop", true, {0, 0, 240, 320}},
        {u"HHTaskBar", u"", true, {0, 0, 240, platform::window::kTaskbarHeight}},
        {u"MSSTARTMENU", u"Start", false, {}},
        {u"SipWndClass", u"", false, {0, 214, 240, 294}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::text::toUtf8(c.cls));
        HWND hwnd = FindWindowW(c.cls, nullptr);
        ASSERT_NE(hwnd, nullptr);
        WCHAR title[32] = {};
        GetWindowTextW(hwnd, title, 32);
        EXPECT_TRUE(std::u16string_view(title) == c.title);
        EXPECT_EQ(IsWindowVisible(hwnd) != FALSE, c.visible);
        if (c.rect.right) {
            RECT rect;
            GetWindowRect(hwnd, &rect);
            EXPECT_EQ(rect.left, c.rect.left);
            EXPECT_EQ(rect.top, c.rect.top);
            EXPECT_EQ(rect.right, c.rect.right);
            EXPECT_EQ(rect.bottom, c.rect.bottom);
        }
    }
    EXPECT_EQ(GetDesktopWindow(), FindWindowW(u"DesktopExplorerWindow", nullptr));
    EXPECT_OK(terminal.expectActive("Desktop"));

    // Walking the top-level windows as "BACK" does finds nothing but the desktop.
    std::vector<HWND> titled;
    EnumWindows(
        [](HWND hwnd, LPARAM list) {
            WCHAR text[4] = {};
            WCHAR cls[32] = {};
            GetClassNameW(hwnd, cls, 32);
            if (IsWindowVisible(hwnd) && GetWindowTextW(hwnd, text, 4) > 0 &&
                std::u16string_view(cls) != u"DesktopExplorerWindow")
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&titled));
    EXPECT_TRUE(titled.empty());
}

TEST_F(TerminalShell, ASecondShellLeavesTheDesktopToTheFirst) {
    ASSERT_OK(terminal.start("Shell"));
    ASSERT_OK(terminal.waitIdle());  // the second one has ended by then; the first runs on
    EXPECT_OK(terminal.expectExit("Shell", ERROR_ALREADY_EXISTS));
    EXPECT_OK(terminal.expectRunning("Shell", 1));
    EXPECT_OK(terminal.expectLog("Shell: another shell runs already"));
    int desktops = 0;
    EnumWindows(
        [](HWND hwnd, LPARAM count) {
            WCHAR cls[32] = {};
            GetClassNameW(hwnd, cls, 32);
            if (std::u16string_view(cls) == u"DesktopExplorerWindow" || std::u16string_view(cls) == u"HHTaskBar")
                ++*reinterpret_cast<int*>(count);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&desktops));
    EXPECT_EQ(desktops, 2) << "one desktop and one taskbar";
}

TEST_F(TerminalShell, TheStartMenuOpensByItsButtonAndClosesByEscapeOrATapOutside) {
    tap(20, 13);
    EXPECT_TRUE(startMenuShows());
    EXPECT_OK(terminal.expectActive("Start"));
    key(VK_ESCAPE);
    EXPECT_FALSE(startMenuShows());
    EXPECT_OK(terminal.expectActive("Desktop"));

    ASSERT_OK(terminal.startMenu(true));
    tap(200, 200);
    EXPECT_FALSE(startMenuShows());
    tap(20, 13);
    tap(20, 13);  // the button again
    EXPECT_FALSE(startMenuShows());
}

TEST_F(TerminalShell, AStartMenuItemStartsItsProgramThroughTheShell) {
    // The test programs are installed but hidden; so is any program the registry names.
    EXPECT_TRUE(terminal.regValue("HKLM\\Norvane\\Shell\\HiddenPrograms", "MfcProbe.exe"));
    ASSERT_OK(terminal.regSet("HKLM\\Norvane\\Shell\\HiddenPrograms", "CamApp.exe", RegValue::dword(1)));
    ASSERT_OK(terminal.startMenu(true));
    // One item per program in \Windows that is not hidden, by name, 22 pixels each below the border.
    std::vector<std::u16string> programs;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(u"\\Windows\\*.exe", &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
        const std::u16string name = found.cFileName;
        const bool hidden =
            terminal.regValue("HKLM\\Norvane\\Shell\\HiddenPrograms", platform::text::toUtf8(name)).has_value();
        if (name != u"Shell.exe" && !hidden) programs.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(programs.begin(), programs.end());
    EXPECT_EQ(std::count(programs.begin(), programs.end(), u"ProofApp.exe"), 0);
    RECT menu{};
    GetWindowRect(FindWindowW(shell::kStartMenuClass, nullptr), &menu);
    EXPECT_EQ(menu.bottom - menu.top, static_cast<LONG>(programs.size()) * 22 + 2) << "one item per shown program";
    auto at = std::find(programs.begin(), programs.end(), u"KeyView.exe");
    ASSERT_NE(at, programs.end());
    const int index = static_cast<int>(at - programs.begin());
    tap(40, platform::window::kTaskbarHeight + 1 + index * 22 + 11);
    EXPECT_FALSE(startMenuShows());
    EXPECT_OK(terminal.expectLaunched("KeyView", std::vector<std::string>{}));
    EXPECT_OK(terminal.expectActive("KeyView"));
    EXPECT_OK(terminal.launchedClear());
    EXPECT_FALSE(terminal.expectLaunched("KeyView").ok);
}

TEST_F(TerminalShell, ExpectationsSayWhatTheyFound) {
    struct Case {
        const char* name;
        Result result;
        const char* message;
    } cases[] = {
        {"sip", terminal.expectSip(true), "expected the input panel on, found off"},
        {"active", terminal.expectActive("KeyView"),
         "expected a window titled \"KeyView\" in the foreground, found \"Desktop\" (class DesktopExplorerWindow)"},
        {"active class", terminal.expectActive("class:MSSTARTMENU"),
         "expected a window of class \"MSSTARTMENU\" in the foreground, found \"Desktop\" (class "
         "DesktopExplorerWindow)"},
        {"hotkey", terminal.expectHotkey(0xC1, 0x0001u, true),
         "expected a hotkey key 0xC1 ALT, found no hotkey of that key"},
        {"launched", terminal.expectLaunched("KeyView", std::vector<std::string>{"a b"}),
         "expected KeyView.exe started through the shell with \"a b\", found no launch"},
    };
    for (const auto& c : cases) EXPECT_EQ(messageOf(c.result), c.message) << c.name;

    ASSERT_OK(terminal.start("ShellProof", {"hotkey", "0xC1", "0x1001"}));
    EXPECT_OK(terminal.expectHotkey(0xC1, std::nullopt, true, "ShellProof"));
    EXPECT_EQ(messageOf(terminal.expectHotkey(0xC1, std::nullopt, true, "KeyView")),
              "expected a hotkey key 0xC1 by KeyView.exe, found key 0xC1 ALT+KEYUP by ShellProof.exe (process 257)");
    EXPECT_EQ(messageOf(terminal.expectHotkey(0xC1, 0x1001u, false)),
              "expected no hotkey key 0xC1 ALT+KEYUP, found key 0xC1 ALT+KEYUP by ShellProof.exe (process 257)");
    auto listing = terminal.hotkeys();
    ASSERT_OK(listing);
    ASSERT_EQ(listing.output.size(), 2u);
    EXPECT_TRUE(listing.output[1].starts_with("0xC1   ALT+KEYUP        0xC1")) << listing.output[1];
    EXPECT_TRUE(listing.output[1].ends_with("ShellProof.exe (process 257)")) << listing.output[1];
}

TEST_F(TerminalShell, TheInputPanelFollowsSipShowAndHide) {
    ASSERT_OK(terminal.sip(true));
    EXPECT_OK(terminal.expectSip(true));
    EXPECT_TRUE(IsWindowVisible(FindWindowW(u"SipWndClass", nullptr)));
    // A tap on a key of the panel types it into the foreground program.
    ASSERT_OK(terminal.start("KeyView"));
    ASSERT_OK(terminal.logClear());
    tap(12, 214 + 10);  // "1", the first key of the first row
    EXPECT_OK(terminal.expectLogOrder({"KeyView: WM_KEYDOWN 0x31", "KeyView: WM_KEYUP 0x31"}));
    ASSERT_OK(terminal.sip(false));
    EXPECT_OK(terminal.expectSip(false));
}

// After a quarter turn the shell lays itself out for the new screen: the
// taskbar spans it, the desktop covers it, the Start menu fits in it and the
// input panel docks at its new bottom, so taps at the far right and the bottom
// reach them.
TEST_F(TerminalShell, EveryPartOfTheTurnedShellCanBeTapped) {
    auto classAt = [](int x, int y) {
        WCHAR cls[32] = {};
        GetClassNameW(WindowFromPoint(POINT{x, y}), cls, 32);
        return platform::text::toUtf8(cls);
    };
    for (int angle : {90, 270}) {
        SCOPED_TRACE(angle);
        ASSERT_OK(terminal.rotate(angle));
        ASSERT_OK(terminal.waitIdle());
        const int right = 319, bottom = 239;
        EXPECT_EQ(classAt(right, 5), "HHTaskBar");
        ASSERT_OK(terminal.startMenu(false));
        ASSERT_OK(terminal.sip(false));
        EXPECT_EQ(classAt(right, bottom), "DesktopExplorerWindow");
        EXPECT_EQ(classAt(right, 120), "DesktopExplorerWindow");

        // The Start menu opens by its button and stays inside the turned screen.
        tap(20, 13);
        ASSERT_TRUE(startMenuShows());
        RECT menu;
        GetWindowRect(FindWindowW(shell::kStartMenuClass, nullptr), &menu);
        EXPECT_LE(menu.bottom, bottom + 1);
        tap(right, bottom);  // outside it: it closes
        EXPECT_FALSE(startMenuShows());

        // A maximised program fills the turned work area, to its far corner.
        ASSERT_OK(terminal.start("KeyView"));
        ASSERT_OK(terminal.waitWindow(WindowSelector::parse("KeyView")));
        EXPECT_EQ(classAt(right, bottom), "KeyView");

        // The panel's last key of its first row sits at the far right.
        ASSERT_OK(terminal.sip(true));
        ASSERT_OK(terminal.waitIdle());
        EXPECT_EQ(classAt(right, 134), "SipWndClass");
        EXPECT_EQ(classAt(right, 133), "KeyView");  // just above the panel: the program
        ASSERT_OK(terminal.logClear());
        tap(right - 1, 134 + 10);  // "0"
        EXPECT_OK(terminal.expectLogOrder({"KeyView: WM_KEYDOWN 0x30", "KeyView: WM_KEYUP 0x30"}));
        ASSERT_OK(terminal.sip(false));
        ASSERT_OK(terminal.kill("KeyView"));
    }
    ASSERT_OK(terminal.rotate(0));
    ASSERT_OK(terminal.waitIdle());
    EXPECT_EQ(classAt(239, 5), "HHTaskBar");
    EXPECT_EQ(classAt(239, 319), "DesktopExplorerWindow");
}

TEST(TerminalWithoutShell, ShellCommandsSayThereIsNone) {
    testing::TempFolder image;
    testing::writeFile(image / "Windows/Tool.exe", "tool bytes");
    DeviceOptions options;
    options.image = image.path();
    Device device(options);
    Terminal terminal(device);
    EXPECT_EQ(messageOf(terminal.startMenu(true)), "there is no Start menu (no shell runs)");
    EXPECT_EQ(messageOf(terminal.sip(true)), "there is no input panel (no shell runs)");
    EXPECT_EQ(messageOf(terminal.expectSip(false)), "expected the input panel off, found no input panel");
}

}  // namespace
}  // namespace sim
