// Reading the words scripts use for the screen: keys, window and control
// states, message box buttons, colours, injected key events, coordinates.
#include <gtest/gtest.h>
#include <windows.h>

#include "simulator/automation/key_names.h"
#include "simulator/automation/parse.h"
#include "simulator/automation/screen_words.h"
#include "simulator/automation/window_selector.h"

namespace sim {
namespace {

// Key names match in any case, with or without a "VK_" prefix, along with the aliases Enter and
// ESC; a single letter or digit stands for its upper-case character code, and hex needs 0x or 0X.
TEST(ScreenWords, Keys) {
    struct Case {
        const char* text;
        std::optional<BYTE> vk;
    };
    const Case cases[] = {
        {"RETURN", VK_RETURN},
        {"return", VK_RETURN},
        {"VK_RETURN", VK_RETURN},
        {"Enter", VK_RETURN},
        {"ESCAPE", VK_ESCAPE},
        {"ESC", VK_ESCAPE},
        {"LEFT", VK_LEFT},
        {"F1", VK_F1},
        {"f24", VK_F24},
        {"NUMPAD7", VK_NUMPAD7},
        {"A", 'A'},
        {"a", 'A'},
        {"7", '7'},
        {"0x0D", VK_RETURN},
        {"0XfE", 0xFE},
        {"0x5b", VK_LWIN},
        {"F0", std::nullopt},
        {"F25", std::nullopt},
        {"F01", std::nullopt},
        {"0x00", std::nullopt},
        {"0xFF", std::nullopt},
        {"0x100", std::nullopt},
        {"13", std::nullopt},  // decimal codes are not keys
        {"", std::nullopt},
        {"VK_", std::nullopt},
        {"RETURNS", std::nullopt},
        {"0x", std::nullopt},
        {"AB", std::nullopt},
        {"-", std::nullopt},
    };
    // The text is quoted in the message so that the empty case can be told apart in a failure.
    for (const auto& c : cases) EXPECT_EQ(parseVirtualKey(c.text), c.vk) << '"' << c.text << '"';

    using Keys = std::vector<BYTE>;
    // A chord is keys joined by "+", kept in written order; "ctrl" maps to VK_CONTROL, "alt" maps
    // to VK_MENU, and hex codes work inside chords.
    EXPECT_EQ(parseKeyChord("SHIFT+F1"), (Keys{VK_SHIFT, VK_F1}));
    EXPECT_EQ(parseKeyChord("ctrl+alt+0x2E"), (Keys{VK_CONTROL, VK_MENU, VK_DELETE}));
    EXPECT_EQ(parseKeyChord("ESCAPE"), (Keys{VK_ESCAPE}));
    // An empty part anywhere, or one unknown key, rejects the whole chord.
    for (const char* bad : {"SHIFT+", "+F1", "SHIFT++F1", "SHIFT+NOPE", ""})
        EXPECT_EQ(parseKeyChord(bad), std::nullopt) << bad;

    // Going the other way, keys that have a name get it back, and any other code falls back to
    // upper-case "0x" hex, as with 0xE7.
    EXPECT_EQ(virtualKeyName(VK_RETURN), "RETURN");
    EXPECT_EQ(virtualKeyName(VK_F12), "F12");
    EXPECT_EQ(virtualKeyName('Q'), "Q");
    EXPECT_EQ(virtualKeyName(0xE7), "0xE7");
}

TEST(ScreenWords, StatesButtonsAndCursors) {
    // Window states and control states are separate vocabularies, and each parser refuses the
    // other's words; both read their words in any case.
    EXPECT_EQ(parseWindowState("foreground"), WindowState::Foreground);
    EXPECT_EQ(parseWindowState("ABSENT"), WindowState::Absent);
    EXPECT_EQ(parseWindowState("enabled"), std::nullopt);  // a control's state, not a window's
    EXPECT_EQ(parseControlState("disabled"), ControlState::Disabled);
    EXPECT_EQ(parseControlState("absent"), std::nullopt);
    EXPECT_EQ(windowStateName(WindowState::Focus), "focus");

    // Button names match in any case, and an id with no name is written as "button N".
    EXPECT_EQ(parseButton("yes"), IDYES);
    EXPECT_EQ(parseButton("Retry"), IDRETRY);
    EXPECT_EQ(parseButton("okay"), std::nullopt);
    EXPECT_EQ(buttonName(IDCANCEL), "Cancel");
    EXPECT_EQ(buttonName(42), "button 42");

    struct SetCase {
        const char* name;
        std::vector<int> ids;
    };
    const SetCase sets[] = {
        {"ok", {IDOK}},
        {"okcancel", {IDOK, IDCANCEL}},
        {"yesno", {IDYES, IDNO}},
        {"yesnocancel", {IDYES, IDNO, IDCANCEL}},
        {"retrycancel", {IDRETRY, IDCANCEL}},
        {"abortretryignore", {IDABORT, IDRETRY, IDIGNORE}},
    };
    // Each message box button set must turn into its id list and back, with the order significant.
    for (const auto& set : sets) {
        EXPECT_EQ(parseButtonSet(set.name), set.ids) << set.name;
        EXPECT_EQ(buttonSetName(set.ids), set.name);
    }
    EXPECT_EQ(parseButtonSet("noyes"), std::nullopt);
    // A list that is no message box set is written as its button names joined by ", ".
    EXPECT_EQ(buttonSetName({IDNO, IDYES}), "No, Yes");  // not a set a message box has
    EXPECT_EQ(buttonSetName({}), "no buttons");

    using platform::window::CursorKind;
    EXPECT_EQ(parseCursor("wait"), CursorKind::Wait);
    EXPECT_EQ(parseCursor("none"), CursorKind::None);
    EXPECT_EQ(parseCursor("hourglass"), std::nullopt);
}

TEST(ScreenWords, ColoursAndCoordinates) {
    // A colour is exactly six hex digits in RRGGBB order, in either case, and colorText writes it
    // back in upper case.
    EXPECT_EQ(parseColor("1E90ff"), RGB(0x1E, 0x90, 0xFF));
    EXPECT_EQ(parseColor("000000"), RGB(0, 0, 0));
    for (const char* bad : {"FFF", "1234567", "0x1234", "GGGGGG", "-12345", ""})
        EXPECT_EQ(parseColor(bad), std::nullopt) << bad;
    EXPECT_EQ(colorText(RGB(0x1E, 0x90, 0xFF)), "1E90FF");

    // Integers are plain decimal with an optional minus and must fit in an int; 2147483648 is one
    // past the maximum, and a plus sign or a trailing blank fails.
    EXPECT_EQ(parseInteger("0"), 0);
    EXPECT_EQ(parseInteger("-12"), -12);
    EXPECT_EQ(parseInteger("2147483647"), 2147483647);
    for (const char* bad : {"", "-", "+3", "3.5", "0x10", "2147483648", "1 "})
        EXPECT_EQ(parseInteger(bad), std::nullopt) << bad;
}

// Events are comma-separated "KEY down|up [silent]"; the third word sets the silent flag, and
// blanks and case are ignored.
TEST(ScreenWords, InjectedKeyEvents) {
    using Events = std::vector<KeyEvent>;
    struct Case {
        const char* text;
        std::optional<Events> events;
    };
    // A key of one or two characters is read as hex ("7" is 0x07, where parseVirtualKey gives
    // '7'), longer ones go through key names ("homekey" gives 0xD8), and "none" or empty text
    // means no events.
    const Case cases[] = {
        {"none", Events{}},
        {"", Events{}},
        {"10 down silent, 41 down silent, 41 up silent, 10 up silent",
         Events{{0x10, true, true}, {0x41, true, true}, {0x41, false, true}, {0x10, false, true}}},
        {"0d down,0D up", Events{{0x0D, true, false}, {0x0D, false, false}}},
        {"  7 DOWN   Silent ", Events{{0x07, true, true}}},
        {"10 down silent 41 down", std::nullopt},  // a missing comma
        {"10 down,", std::nullopt},
        {"0x10 down", Events{{0x10, true, false}}},  // more than two characters: a key as key names it
        {"SHIFT up silent, homekey down", Events{{0x10, false, true}, {0xD8, true, false}}},
        {"SHIFTY down", std::nullopt},
        {"100 down", std::nullopt},
        {"10 pressed", std::nullopt},
        {"10 down loud", std::nullopt},
        {"10", std::nullopt},
        {"none, 10 down", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseKeyEvents(c.text), c.events) << '"' << c.text << '"';
}

// Only a lower-case "class:" prefix selects by class name; any other text selects by title, and
// describe() words the two kinds differently.
TEST(ScreenWords, WindowSelectors) {
    auto byTitle = WindowSelector::parse("Proof Dialog");
    EXPECT_FALSE(byTitle.byClass);
    EXPECT_EQ(byTitle.text, "Proof Dialog");
    EXPECT_EQ(byTitle.describe(), "window \"Proof Dialog\"");
    auto byClass = WindowSelector::parse("class:Dialog");
    EXPECT_TRUE(byClass.byClass);
    EXPECT_EQ(byClass.text, "Dialog");
    EXPECT_EQ(byClass.describe(), "window of class Dialog");

    // A window whose title is the text "Class:Dialog", so that the class reading and the title
    // reading can be told apart.
    platform::window::WindowInfo window;
    window.className = u"Dialog";
    window.title = u"Class:Dialog";
    EXPECT_TRUE(byClass.matches(window));
    EXPECT_TRUE(WindowSelector::parse("Class:Dialog").matches(window));  // only "class:" names a class
    // The class comparison is case-sensitive, so "dialog" does not match the class "Dialog".
    EXPECT_FALSE(WindowSelector::parse("class:dialog").matches(window));
}

}  // namespace
}  // namespace sim
