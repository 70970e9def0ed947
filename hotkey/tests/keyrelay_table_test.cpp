// The hotkey table: which keys a registry table registers, with which
// modifiers, the default home key, and the trace the loader writes.
#include <optional>
#include <vector>

#include "keyrelay_fixture.h"

namespace keyrelaytest {
namespace {

struct Registration {
    UINT vk;
    std::optional<UINT> modifiers;  // unset: any
    bool registered;
};

struct TableCase {
    const char* what;
    std::string table;
    std::vector<Registration> expected;
};

using HotkeyTable = KeyrelayTest;

TEST_F(HotkeyTable, RegistersWhatItsSubkeysSay) {
    const std::string launch = "\"Flag\"=dword:00000003\n\"Execute\"=\"\\\\Windows\\\\KeyView.exe\"";
    const TableCase cases[] = {
        {"no table: only the home key", "", {{0xD8, 0, true}}},
        {"the first two characters of the name are skipped, the rest is hexadecimal",
         entry("0xC1", launch) + entry("VKC2", launch) + entry("VK7f", launch) + entry("AB", launch) +
             entry("VKzz", launch),
         {{0xC1, 0, true}, {0xC2, 0, true}, {0x7F, 0, true}, {0xD8, 0, true}}},
        {"modifier words are whole and case-sensitive",
         entry("VK70", launch + "\n\"HotKeyMod\"=\"ALT\"") + entry("VK71", launch + "\n\"HotKeyMod\"=\"alt\"") +
             entry("VK72", launch + "\n\"HotKeyMod\"=\"ALT SHIFT\"") +
             entry("VK73", launch + "\n\"HotKeyMod\"=\"KEYUP\"") + entry("VK74", launch + "\n\"HotKeyMod\"=\"CTL\""),
         {{0x70, MOD_ALT, true}, {0x71, 0, true}, {0x72, 0, true}, {0x73, MOD_KEYUP, true}, {0x74, MOD_CONTROL, true}}},
        {"a SCAN action keeps its key unregistered, of kind 2 only",
         entry("VKC6", "\"Flag\"=dword:00000002\n\"Action\"=\"SCAN\"") +
             entry("VKC7", "\"Flag\"=dword:00000001\n\"VKey\"=dword:0000000d\n\"Action\"=\"SCAN\""),
         {{0xC6, std::nullopt, false}, {0xC7, 0, true}}},
        {"any entry of code D8 takes the home key's place, a SCAN one too",
         entry("VKD8", "\"Flag\"=dword:00000002\n\"Action\"=\"SCAN\""),
         {{0xD8, std::nullopt, false}}},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.what);
        (void)terminal.regDelete("HKLM\\Norvane\\Hotkey");  // none there the first time
        startWith(c.table);
        for (const Registration& r : c.expected) {
            EXPECT_OK(terminal.expectHotkey(r.vk, r.modifiers, r.registered, "Keyrelay")) << std::hex << r.vk;
        }
        ASSERT_OK(terminal.kill("Keyrelay"));
    }
}

TEST_F(HotkeyTable, TracesEachValueReadThenTheCode) {
    startWith(entry("VKC1",
                    "\"Flag\"=dword:00000001\n\"VKey\"=dword:00000041\n\"VControlKey\"=dword:00000010\n"
                    "\"HotKeyMod\"=\"SHIFT\"\n\"Execute\"=\"x\"\n\"Parameter\"=\"y\"\n\"Action\"=\"z\"") +
              entry("VKC2", "\"Flag\"=dword:00000002\n\"Action\"=\"SCAN\"") + entry("ZZ", ""));
    EXPECT_OK(terminal.expectLogOrder({
        "[REG] g_stQnHotkeyList[0].nFlag: 01",
        "[REG] g_stQnHotkeyList[0].strHotKeyMod: SHIFT",
        "[REG] g_stQnHotkeyList[0].nVkey: 41",
        "[REG] g_stQnHotkeyList[0].nVControlkey: 10",
        "[REG] g_stQnHotkeyList[0].strExecute: x",
        "[REG] g_stQnHotkeyList[0].strParameter: y",
        "[REG] g_stQnHotkeyList[0].strAction: z",
        "[REG] g_stQnHotkeyList[0].nHotKey: c1",
        "[REG] g_stQnHotkeyList[1].nFlag: 02",
        "[REG] g_stQnHotkeyList[1].strAction: SCAN",
        // Written for an entry that is not registered too.
        "[REG] g_stQnHotkeyList[1].nHotKey: c2",
        // A name of two characters gives code 0.
        "[REG] g_stQnHotkeyList[2].nHotKey: 00",
    }));
    // Missing values write nothing.
    EXPECT_OK(terminal.expectNoLog("[REG] g_stQnHotkeyList[1].nVkey"));
}

TEST_F(HotkeyTable, MoreThanFiftySubkeysFillTheTableAndNoMore) {
    std::string table;
    for (int code = 0x80; code < 0x80 + 60; ++code) {
        char name[8];
        snprintf(name, sizeof name, "VK%02X", code);
        table += entry(name, "\"Flag\"=dword:00000002\n\"Action\"=\"HOME\"");
    }
    startWith(table);
    // Subkeys come in the order of their names: the first fifty are used.
    EXPECT_OK(terminal.expectHotkey(0x80, 0, true, "Keyrelay"));
    EXPECT_OK(terminal.expectHotkey(0x80 + 49, 0, true, "Keyrelay"));
    EXPECT_OK(terminal.expectHotkey(0x80 + 50, std::nullopt, false));
    EXPECT_OK(terminal.expectLog("[REG] 60 subkeys, only the first 50 are used"));
    // A key beyond the table reaches the focus window, and the service lives on.
    ASSERT_OK(press(0x80 + 55));
    EXPECT_OK(terminal.expectRunning("Keyrelay", 1));
}

TEST_F(HotkeyTable, ATextLongerThanItsFieldIsCut) {
    const std::string longText(300, 'p');
    startWith(entry("VKC1", "\"Flag\"=dword:00000003\n\"Execute\"=\"KeyView\"\n\"Parameter\"=\"" + longText + "\""));
    EXPECT_OK(terminal.expectLog("[REG] g_stQnHotkeyList[0].strParameter: " + std::string(255, 'p')));
    EXPECT_OK(terminal.expectNoLog(std::string(256, 'p')));
    ASSERT_OK(terminal.launchedClear());
    ASSERT_OK(press(0xC1));
    EXPECT_OK(terminal.expectLaunched("KeyView", std::vector<std::string>{std::string(255, 'p')}));
}

}  // namespace
}  // namespace keyrelaytest
