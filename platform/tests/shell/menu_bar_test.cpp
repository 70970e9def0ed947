// SHCreateMenuBar: the menu-bar record read from a module's resources, the bar
// at the bottom of the work area, WM_COMMAND from its buttons and from the
// items of a drop-down button's pop-up, and the pop-up's ways of closing.
#include <string>

#include "module/resource.h"
#include "platform/shell/menu_bar_record.h"
#include "platform/shell/menu_windows.h"
#include "platform/window/input.h"
#include "platform/window/screen.h"
#include "shell_test_support.h"

namespace shell_test {
namespace {

using namespace window_test;
using platform::shell::menuBarButtons;
using platform::shell::popupMenuItemRects;

// The helpers build a bar owner covering the area above the bar, an SHMENUBARINFO naming a record
// in the test module, and a way to open the second button's pop-up.
class MenuBar : public ShellFixture {
protected:
    // 0,26,240,294 is the area above the bar, so the owner sits directly on top of it.
    HWND makeOwner() { return makeWindow(WS_POPUP | WS_VISIBLE, nullptr, 0, 0, {0, 26, 240, 294}, u"owner"); }

    SHMENUBARINFO barInfo(HWND owner, UINT id, DWORD flags = 0) {
        SHMENUBARINFO info{};
        info.cbSize = sizeof info;
        info.hwndParent = owner;
        info.dwFlags = flags;
        info.nToolBarId = id;
        // The bar record or menu named by nToolBarId is looked up in this module's resources.
        info.hInstRes = static_cast<HINSTANCE>(module_);
        return info;
    }

    // Taps the second button, the drop-down in IDM_MAIN, and finds the pop-up by class. It returns
    // nullptr when there are fewer than two buttons; the expectation of three still records a
    // failure in that case.
    HWND openPopup(HWND bar) {
        auto buttons = menuBarButtons(bar);
        EXPECT_EQ(buttons.size(), 3u);
        if (buttons.size() < 2) return nullptr;
        tapCentre(buttons[1].rect);
        return FindWindowW(platform::shell::kPopupMenuClass, nullptr);
    }
};

// Parses a hand-built two-button record and checks the fields read from it. The table then empties
// or trims the bytes: the four-byte "no buttons" record is accepted, while a record shortened by
// one word, or by a single byte, is refused.
TEST_F(MenuBar, RecordsParseWordByWord) {
    const uint8_t twoButtons[] = {102,  0,    2,    0,                                              // menu, count
                                  0xFE, 0xFF, 0x40, 0x9C, 4, 0, 0x10, 0, 103, 0, 0, 0, 0xFF, 0xFF,  // 40000
                                  0xFE, 0xFF, 0x41, 0x9C, 4, 0, 0x18, 0, 104, 0, 0, 0, 0,    0};    // 40001
    auto record = platform::shell::parseMenuBarRecord(twoButtons);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->menuId, 102);
    ASSERT_EQ(record->buttons.size(), 2u);
    EXPECT_EQ(record->buttons[0].command, 40000);
    EXPECT_EQ(record->buttons[0].popupIndex, 0xFFFF);
    EXPECT_EQ(record->buttons[1].style, 0x18);
    EXPECT_EQ(record->buttons[1].captionId, 104);
    EXPECT_EQ(record->buttons[1].popupIndex, 0);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"empty", {}, false},
        {"count only", {1, 0}, false},
        {"no buttons", {1, 0, 0, 0}, true},
        {"one word short", std::vector<uint8_t>(twoButtons, twoButtons + sizeof twoButtons - 2), false},
        {"odd byte", std::vector<uint8_t>(twoButtons, twoButtons + sizeof twoButtons - 1), false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::shell::parseMenuBarRecord(c.bytes).has_value(), c.ok) << c.name;
}

// The bar spans 0,294 to 240,320: the full width and the 26 rows below the owner.
TEST_F(MenuBar, SitsAtTheBottomOfTheWorkAreaOwnedByTheWindow) {
    HWND owner = makeOwner();
    SHMENUBARINFO info = barInfo(owner, IDM_MAIN);
    // A non-null junk handle is stored first, so a valid handle afterwards proves SHCreateMenuBar
    // wrote hwndMB.
    info.hwndMB = reinterpret_cast<HWND>(0xdead0);
    ASSERT_TRUE(SHCreateMenuBar(&info)) << GetLastError();
    HWND bar = info.hwndMB;
    ASSERT_TRUE(IsWindow(bar));
    EXPECT_EQ(GetWindow(bar, GW_OWNER), owner);
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_EQ(GetWindowTextLengthW(bar), 0) << "untitled, so that a walk over titled windows passes it";
    RECT rect;
    GetWindowRect(bar, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 294);
    EXPECT_EQ(rect.right, 240);
    EXPECT_EQ(rect.bottom, 320);
    EXPECT_EQ(GetForegroundWindow(), owner) << "the bar takes no activation";

    auto buttons = menuBarButtons(bar);
    ASSERT_EQ(buttons.size(), 3u);
    // The first caption is non-ASCII text, so this comparison checks that such characters come
    // through unchanged.
    EXPECT_EQ(buttons[0].caption, u"확인");
    EXPECT_EQ(buttons[0].command, (UINT)IDC_OK);
    EXPECT_EQ(buttons[0].popup, nullptr);
    EXPECT_EQ(buttons[1].caption, u"Menu");
    EXPECT_NE(buttons[1].popup, nullptr);
    // The third button is disabled; a later test shows that a tap on it sends nothing.
    EXPECT_FALSE(buttons[2].enabled);
}

// A quarter turn moves the bar to the bottom strip of the turned work area,
// where taps at the far right and the bottom reach it.
TEST_F(MenuBar, FollowsTheScreenWhenItTurns) {
    // After either quarter turn the screen is 320 wide and 240 high, so the bar is 0,214 to
    // 320,240: the same 26-row height at the new bottom. 319,239 is its last pixel and 319,214 its
    // top-right pixel.
    HWND owner = makeOwner();
    SHMENUBARINFO info = barInfo(owner, IDM_MAIN);
    ASSERT_TRUE(SHCreateMenuBar(&info)) << GetLastError();
    HWND bar = info.hwndMB;
    // Formats a rectangle as one string so a mismatch prints all four edges at once.
    auto rectOf = [](HWND hwnd) {
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
            std::to_string(rect.bottom);
    };
    for (int angle : {90, 270}) {
        ASSERT_TRUE(platform::window::rotateScreen(angle));
        EXPECT_EQ(rectOf(bar), "0,214,320,240") << angle;
        EXPECT_EQ(WindowFromPoint(POINT{319, 239}), bar) << angle;
        EXPECT_EQ(WindowFromPoint(POINT{319, 214}), bar) << angle;
    }
    // Turning back to 0 must return the bar to its first position.
    ASSERT_TRUE(platform::window::rotateScreen(0));
    EXPECT_EQ(rectOf(bar), "0,294,240,320");
    EXPECT_EQ(WindowFromPoint(POINT{239, 319}), bar);
}

// A tap sends the button's command only when press and release land on the same enabled button.
TEST_F(MenuBar, ButtonsSendTheirCommandsToTheOwner) {
    HWND owner = makeOwner();
    SHMENUBARINFO info = barInfo(owner, IDM_MAIN);
    ASSERT_TRUE(SHCreateMenuBar(&info));
    auto buttons = menuBarButtons(info.hwndMB);
    ASSERT_EQ(buttons.size(), 3u);
    commandsTo(owner);

    tapCentre(buttons[0].rect);
    EXPECT_EQ(commandsTo(owner), std::vector<UINT>{IDC_OK});
    tapCentre(buttons[2].rect);
    EXPECT_TRUE(commandsTo(owner).empty()) << "a disabled button sends nothing";

    // Pressed on one button and released on another: nothing.
    platform::window::tapDown(centreOf(buttons[0].rect).x, centreOf(buttons[0].rect).y);
    // Pumped between press and release so the bar handles the press before the release arrives
    // over another button.
    pumpMessages();
    platform::window::tapUp(centreOf(buttons[2].rect).x, centreOf(buttons[2].rect).y);
    EXPECT_TRUE(commandsTo(owner).empty());
}

// The pop-up is owned by the bar and ends at the bar's top. Only an enabled command item sends its
// command and closes the menu, and the owner returns to the foreground.
TEST_F(MenuBar, ADropDownButtonOpensItsPopupWhoseItemsSendCommands) {
    HWND owner = makeOwner();
    SHMENUBARINFO info = barInfo(owner, IDM_MAIN);
    ASSERT_TRUE(SHCreateMenuBar(&info));
    commandsTo(owner);

    HWND popup = openPopup(info.hwndMB);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(commandsTo(owner).empty()) << "opening the pop-up sends no command";
    EXPECT_EQ(GetWindow(popup, GW_OWNER), info.hwndMB);
    RECT popupRect, barRect;
    GetWindowRect(popup, &popupRect);
    GetWindowRect(info.hwndMB, &barRect);
    EXPECT_EQ(popupRect.bottom, barRect.top) << "the pop-up opens above the bar";
    auto items = popupMenuItemRects(popup);
    ASSERT_EQ(items.size(), 4u);  // First, separator, Grey, Second

    // The separator and the grey item do nothing and leave the menu open.
    tapCentre(items[1]);
    tapCentre(items[2]);
    EXPECT_TRUE(IsWindow(popup));
    EXPECT_TRUE(commandsTo(owner).empty());

    tapCentre(items[3]);
    EXPECT_FALSE(IsWindow(popup)) << "choosing an item closes the menu";
    EXPECT_EQ(commandsTo(owner), std::vector<UINT>{IDC_SECOND});
    EXPECT_EQ(GetForegroundWindow(), owner) << "the owner is in front again";
}

// Each case opens the pop-up anew, closes it one way, and checks that the pop-up is gone, no
// command was sent and no pop-up of that class remains.
TEST_F(MenuBar, ThePopupClosesWithoutACommand) {
    HWND owner = makeOwner();
    SHMENUBARINFO info = barInfo(owner, IDM_MAIN);
    ASSERT_TRUE(SHCreateMenuBar(&info));
    commandsTo(owner);
    struct Case {
        const char* how;
        std::function<void()> close;
    } cases[] = {
        {"Escape",
         [] {
             platform::window::deviceKey(VK_ESCAPE, true);
             platform::window::deviceKey(VK_ESCAPE, false);
             pumpMessages();
         }},
        {"a tap outside",
         [this] {
             // 200,60 lies within the owner's rectangle, well above the bar.
             tap(POINT{200, 60});
         }},
        {"the drop-down button again", [&] { tapCentre(menuBarButtons(info.hwndMB)[1].rect); }},
    };
    for (const auto& c : cases) {
        HWND popup = openPopup(info.hwndMB);
        ASSERT_NE(popup, nullptr) << c.how;
        c.close();
        EXPECT_FALSE(IsWindow(popup)) << c.how;
        EXPECT_TRUE(commandsTo(owner).empty()) << c.how;
        EXPECT_EQ(FindWindowW(platform::shell::kPopupMenuClass, nullptr), nullptr) << c.how;
    }
}

// With SHCMBF_HMENU the id names a menu resource instead of a bar record, and its top-level items
// become buttons. A plain item sends its command; one with a submenu opens a pop-up of its items.
TEST_F(MenuBar, AMenuCanServeAsTheBar) {
    HWND owner = makeOwner();
    SHMENUBARINFO info = barInfo(owner, IDM_TWO_MENUS, SHCMBF_HMENU);
    ASSERT_TRUE(SHCreateMenuBar(&info));
    auto buttons = menuBarButtons(info.hwndMB);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].caption, u"Plain");
    EXPECT_EQ(buttons[1].caption, u"More");
    commandsTo(owner);
    tapCentre(buttons[0].rect);
    EXPECT_EQ(commandsTo(owner), std::vector<UINT>{IDC_PLAIN});
    tapCentre(buttons[1].rect);
    HWND popup = FindWindowW(platform::shell::kPopupMenuClass, nullptr);
    ASSERT_NE(popup, nullptr);
    // at(0) throws if the pop-up has no items, instead of reading past the end.
    tapCentre(popupMenuItemRects(popup).at(0));
    EXPECT_EQ(commandsTo(owner), std::vector<UINT>{IDC_SECOND});
}

// SHCMBF_EMPTYBAR needs no record id and gives a visible bar with no buttons, while SHCMBF_HIDDEN
// creates the bar invisible. Destroying the owner destroys its bars too.
TEST_F(MenuBar, EmptyAndHiddenBars) {
    HWND owner = makeOwner();
    SHMENUBARINFO empty = barInfo(owner, 0, SHCMBF_EMPTYBAR);
    ASSERT_TRUE(SHCreateMenuBar(&empty));
    EXPECT_TRUE(IsWindowVisible(empty.hwndMB));
    EXPECT_TRUE(menuBarButtons(empty.hwndMB).empty());
    SHMENUBARINFO hidden = barInfo(owner, IDM_MAIN, SHCMBF_HIDDEN);
    ASSERT_TRUE(SHCreateMenuBar(&hidden));
    EXPECT_FALSE(IsWindowVisible(hidden.hwndMB));
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(empty.hwndMB)) << "the bar goes with its owner";
}

// Each bad input fails with its own last-error code and leaves hwndMB null. The search for a bar
// window afterwards shows that no failed call left a bar behind.
TEST_F(MenuBar, FailuresLeaveNoBar) {
    HWND owner = makeOwner();
    struct Case {
        const char* name;
        SHMENUBARINFO info;
        DWORD error;
    } cases[] = {
        {"wrong size",
         [&] {
             auto i = barInfo(owner, IDM_MAIN);
             i.cbSize = 32;
             return i;
         }(),
         ERROR_INVALID_PARAMETER},
        {"no owner", barInfo(nullptr, IDM_MAIN), ERROR_INVALID_WINDOW_HANDLE},
        {"no such record", barInfo(owner, 999), ERROR_RESOURCE_NAME_NOT_FOUND},
        {"short record", barInfo(owner, IDM_SHORT), ERROR_INVALID_DATA},
        {"no such menu", barInfo(owner, 999, SHCMBF_HMENU), ERROR_RESOURCE_NAME_NOT_FOUND},
    };
    for (auto& c : cases) {
        // Reset to null before each call, so the check afterwards shows that a failing call writes
        // no handle.
        c.info.hwndMB = nullptr;
        SetLastError(kSentinel);
        EXPECT_FALSE(SHCreateMenuBar(&c.info)) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        EXPECT_EQ(c.info.hwndMB, nullptr) << c.name;
    }
    EXPECT_EQ(FindWindowW(platform::shell::kMenuBarClass, nullptr), nullptr);
    SetLastError(kSentinel);
    EXPECT_FALSE(SHCreateMenuBar(nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace shell_test
