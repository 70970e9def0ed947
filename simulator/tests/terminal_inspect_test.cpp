// Looking inside the device through the automation API: texts, what lies under
// a point, waiting for a control, messages posted and sent as another program
// would, hotkeys, registry listings, the log's filters, typed text and the
// terminal's key names. ProofWindow (a window with a focused pad 100, a
// disabled pad 101 and a hidden pad 102) is the program on the screen.
#include <windows.h>

#include <algorithm>
#include <sstream>

#include "simulator/automation/key_names.h"
#include "simulator/automation/message_names.h"
#include "simulator/automation/screen_words.h"
#include "simulator/termsim/script_runner.h"
#include "test_support.h"

namespace sim {
namespace {

using testing::BootedTerminal;
using testing::TempFolder;

// The window is picked by its title text.
const WindowSelector kProofWindow = WindowSelector::parse("Proof Window");
// Control ids of ProofWindow's three pads.
constexpr UINT_PTR kPad = 100;
constexpr UINT_PTR kDisabledPad = 101;
constexpr UINT_PTR kHiddenPad = 102;

class ProofWindowInside : public BootedTerminal {
protected:
    // Each test starts ProofWindow and waits until its window exists, so the window can be
    // addressed at once.
    void SetUp() override {
        ASSERT_OK(terminal.start("ProofWindow"));
        ASSERT_OK(terminal.waitWindow(kProofWindow));
    }
};

TEST_F(ProofWindowInside, TextsOfWindowsAndControls) {
    struct Case {
        const char* what;
        Result result;
        bool ok;
        std::string said;  // the output line, or the failure
    };
    // Every call runs while the array is built, in the listed order and before any check. said
    // holds the single output line on success or the exact message on failure.
    const Case cases[] = {
        {"a window's title", terminal.text(kProofWindow), true, "Proof Window"},
        {"a control's text", terminal.text(kProofWindow, kDisabledPad), true, "disabled pad"},
        {"a hidden control's text", terminal.text(kProofWindow, kHiddenPad), true, "hidden pad"},
        {"no such window", terminal.text(WindowSelector::parse("Nowhere")), false, "no window \"Nowhere\""},
        {"no such control", terminal.text(kProofWindow, 999), false, "window \"Proof Window\" has no control 999"},
        {"the text holds", terminal.expectText(kProofWindow, kPad, "pad"), true, ""},
        {"the text differs", terminal.expectText(kProofWindow, kPad, "Pad"), false,
         "expected control 100 of window \"Proof Window\" with the text \"Pad\", found \"pad\""},
        {"a window's text differs", terminal.expectText(kProofWindow, std::nullopt, "Proof"), false,
         "expected window \"Proof Window\" with the text \"Proof\", found \"Proof Window\""},
        {"no control to read", terminal.expectText(kProofWindow, 999, "x"), false,
         "expected control 999 of window \"Proof Window\" with the text \"x\", found no such control"},
    };
    // Hidden controls still give their text. expectText compares the whole text with case, so
    // "Pad" fails against "pad" and "Proof" fails against "Proof Window". std::nullopt as the
    // control means the window's own title.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.ok, c.ok) << c.result.message;
        // An empty said on success skips the output check.
        if (c.ok && !c.said.empty()) {
            EXPECT_EQ(c.result.output, std::vector<std::string>{c.said});
        }
        if (!c.ok) {
            EXPECT_EQ(c.result.message, c.said);
        }
    }
}

TEST_F(ProofWindowInside, WaitControlWaitsForTheStateOrSaysWhatItFound) {
    // waitControl succeeds once the state holds. On timeout the message gives the wanted state,
    // the wait in ms and what was found, such as "hidden, enabled" or "no such control".
    EXPECT_OK(terminal.waitControl(kProofWindow, kPad, ControlState::Focus, 100));
    EXPECT_OK(terminal.waitControl(kProofWindow, kDisabledPad, ControlState::Disabled, 100));
    Result hidden = terminal.waitControl(kProofWindow, kHiddenPad, ControlState::Visible, 200);
    EXPECT_EQ(hidden.message,
              "control 102 of window \"Proof Window\" was not visible within 200 ms (it hidden, enabled)");
    Result missing = terminal.waitControl(kProofWindow, 999, ControlState::Visible, 50);
    EXPECT_EQ(missing.message, "control 999 of window \"Proof Window\" was not visible within 50 ms (no such control)");
}

TEST_F(ProofWindowInside, AtNamesTheWindowAndTheControlUnderAPoint) {
    auto window = findTopLevel(kProofWindow);
    ASSERT_TRUE(window);
    auto pad = findControl(window->handle, kPad);
    ASSERT_TRUE(pad);
    // A point one pixel inside the pad's top-left corner gives two lines. The first is the window
    // with its title, process and program file; the second is the indented control line with id,
    // class and text.
    Result onPad = terminal.at(static_cast<int>(pad->rect.left + 1), static_cast<int>(pad->rect.top + 1));
    ASSERT_OK(onPad);
    ASSERT_EQ(onPad.output.size(), 2u);
    EXPECT_TRUE(onPad.output[0].starts_with("window ")) << onPad.output[0];
    EXPECT_NE(onPad.output[0].find(" \"Proof Window\" process "), std::string::npos) << onPad.output[0];
    EXPECT_TRUE(onPad.output[0].ends_with(" ProofWindow.exe")) << onPad.output[0];
    EXPECT_TRUE(onPad.output[1].starts_with("  control id 100 ")) << onPad.output[1];
    EXPECT_NE(onPad.output[1].find(" ProofPad \"pad\" "), std::string::npos) << onPad.output[1];

    // Beside the pads, the window itself takes the point.
    Result beside =
        terminal.at(static_cast<int>(window->client.right - 2), static_cast<int>(window->client.bottom - 2));
    ASSERT_OK(beside);
    EXPECT_EQ(beside.output.size(), 1u);
}

TEST_F(ProofWindowInside, PostAndSendReachTheWindowAsAnotherProgramWould) {
    // Posting carries only numbers, so a message whose parameter is a pointer, such as WM_SETTEXT,
    // is refused as a bad request. A missing window gives "no window" and its name.
    Result refused = terminal.post(kProofWindow, WM_SETTEXT, 0, 1234);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.badRequest);
    EXPECT_EQ(refused.message, "WM_SETTEXT carries a pointer; it cannot be posted with numbers");
    EXPECT_EQ(terminal.post(WindowSelector::parse("Nowhere"), WM_CLOSE, 0, 0).message, "no window \"Nowhere\"");

    // The window's own command: ProofWindow ends on IDOK.
    Result sent = terminal.send(kProofWindow, WM_COMMAND, IDOK, 0);
    ASSERT_OK(sent);
    EXPECT_EQ(sent.output, std::vector<std::string>{"WM_COMMAND = 0"});
    EXPECT_OK(terminal.expectLog("ProofWindow: ok"));
    EXPECT_OK(terminal.waitExit("ProofWindow"));

    // A second run is ended by a posted WM_CLOSE, after which its window must be gone.
    ASSERT_OK(terminal.start("ProofWindow"));
    ASSERT_OK(terminal.waitWindow(kProofWindow));
    EXPECT_OK(terminal.post(kProofWindow, WM_CLOSE, 0, 0));
    EXPECT_OK(terminal.waitExit("ProofWindow"));
    EXPECT_OK(terminal.expectWindow(kProofWindow, WindowState::Absent));
}

TEST_F(ProofWindowInside, WindowsWritesLineBreaksInTitlesOut) {
    auto window = findTopLevel(kProofWindow);
    ASSERT_TRUE(window);
    auto pad = findControl(window->handle, kPad);
    ASSERT_TRUE(pad);
    // The pad's text gets CR, LF, a tab and the control character 0x01.
    ASSERT_TRUE(SetWindowTextW(pad->handle, u"two\r\nlines\tand\x01"));
    Result listing = terminal.windows();
    ASSERT_OK(listing);
    auto line = std::find_if(listing.output.begin(), listing.output.end(),
                             [](const std::string& l) { return l.find(" id 100 ") != std::string::npos; });
    ASSERT_NE(line, listing.output.end());
    // windows() writes such characters as escapes inside the quoted text, so every window stays on
    // one output line.
    EXPECT_NE(line->find("ProofPad \"two\\r\\nlines\\tand\\x01\" id 100"), std::string::npos) << *line;
    for (const auto& each : listing.output) EXPECT_EQ(each.find_first_of("\r\n"), std::string::npos) << each;
}

TEST_F(ProofWindowInside, AScreenshotIsAPngOrNothingAndAFailureKeepsTheOldFile) {
    TempFolder host;
    // A name not ending in .png is refused as a bad request before anything is written. The ending
    // ignores case, since UPPER.PNG passes.
    Result wrongName = terminal.screenshot(host / "shot.bmp");
    EXPECT_TRUE(wrongName.badRequest);
    EXPECT_EQ(wrongName.message, "screenshots are PNG files: name the file .png (not \"shot.bmp\")");
    EXPECT_FALSE(std::filesystem::exists(host / "shot.bmp"));
    EXPECT_OK(terminal.screenshot(host / "UPPER.PNG"));

    // What cannot be replaced stays as it was, and nothing is left beside it.
    std::filesystem::create_directories(host / "taken.png" / "inside");
    EXPECT_FALSE(terminal.screenshot(host / "taken.png").ok);
    EXPECT_TRUE(std::filesystem::is_directory(host / "taken.png" / "inside"));
    testing::writeFile(host / "old.png", "old picture");
    // A screenshot of a missing window fails and keeps the old file. A successful one replaces it
    // with PNG data, which begins with the byte 0x89 and "PNG".
    EXPECT_FALSE(terminal.screenshot(host / "old.png", WindowSelector::parse("Nowhere")).ok);
    EXPECT_EQ(testing::readFile(host / "old.png"), "old picture");
    ASSERT_OK(terminal.screenshot(host / "old.png"));
    EXPECT_TRUE(testing::readFile(host / "old.png").starts_with("\x89PNG"));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(host.path())) {
        (void)entry;
        ++files;
    }
    // Only three entries remain, so neither the failed nor the successful writes left scratch
    // files.
    EXPECT_EQ(files, 3u) << "UPPER.PNG, taken.png and old.png only";
}

TEST(MessageNames, ReadNamesNumbersAndOffsets) {
    struct Case {
        const char* text;
        std::optional<UINT> message;
    };
    // Names ignore case, and numbers may be hex or decimal. WM_USER and WM_APP take a +offset in
    // either base. A missing or bad offset, a name without WM_, an unknown name, an empty text or
    // a number too large for 32 bits gives no message.
    const Case cases[] = {
        {"WM_CLOSE", WM_CLOSE},
        {"wm_command", WM_COMMAND},
        {"0x10", 0x10},
        {"273", 273},
        {"WM_USER+1", WM_USER + 1},
        {"WM_APP+0x20", WM_APP + 0x20},
        {"CLOSE", std::nullopt},
        {"WM_NOPE", std::nullopt},
        {"WM_USER+", std::nullopt},
        {"WM_USER+x", std::nullopt},
        {"", std::nullopt},
        {"0x100000000", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseMessage(c.text), c.message) << c.text;
    // messageName falls back to hex for numbers without a name. carriesPointer tells which
    // messages take a pointer parameter.
    EXPECT_EQ(messageName(WM_HOTKEY), "WM_HOTKEY");
    EXPECT_EQ(messageName(0x8001), "0x8001");
    EXPECT_TRUE(carriesPointer(WM_GETTEXT));
    EXPECT_FALSE(carriesPointer(WM_COMMAND));
}

// A booted terminal whose fixture starts no program.
class Inside : public BootedTerminal {};

TEST_F(Inside, ExpectNoHotkeysNamesWhatIsRegistered) {
    // Before ShellProof runs, it has no hotkeys. Its "hotkey" arguments make it register one,
    // after which the check fails, naming ShellProof.exe and putting the key code in found.
    EXPECT_OK(terminal.expectNoHotkeys("ShellProof"));
    ASSERT_OK(terminal.start("ShellProof", {"hotkey", "0xC1", "0x1001"}));
    EXPECT_OK(terminal.waitIdle());
    Result byShellProof = terminal.expectNoHotkeys("ShellProof");
    EXPECT_FALSE(byShellProof.ok);
    EXPECT_TRUE(byShellProof.message.starts_with("expected no hotkey registered by ShellProof.exe, found "))
        << byShellProof.message;
    EXPECT_NE(byShellProof.found.find("C1"), std::string::npos) << byShellProof.found;
    // Another program's check still passes. With no program named, every registered hotkey counts,
    // so that check fails.
    EXPECT_OK(terminal.expectNoHotkeys("KeyView"));
    EXPECT_FALSE(terminal.expectNoHotkeys().ok);
}

TEST_F(Inside, RegListShowsValuesAndSubkeysAndGoesDownWithS) {
    // Values spread over three keys: a dword, the default value (empty name), a multi_sz and
    // binary bytes.
    ASSERT_OK(terminal.regSet("HKLM\\Ls", "Count", RegValue::dword(16)));
    ASSERT_OK(terminal.regSet("HKLM\\Ls", "", RegValue::sz("default")));
    ASSERT_OK(terminal.regSet("HKLM\\Ls\\Sub", "Names", RegValue::multiSz({"a", "b"})));
    ASSERT_OK(terminal.regSet("HKLM\\Ls\\Sub\\Deeper", "Raw", RegValue{REG_BINARY, {0x01, 0xFF}}));

    Result flat = terminal.regList("HKLM\\Ls");
    ASSERT_OK(flat);
    // The flat listing gives the key under its full root name, the default value as @, a dword in
    // hex and decimal, and each subkey name with a trailing backslash.
    EXPECT_EQ(flat.output,
              (std::vector<std::string>{"HKEY_LOCAL_MACHINE\\Ls", "  @ = sz \"default\"",
                                        "  \"Count\" = dword 0x00000010 (16)", "  Sub\\"}));
    // The key as it was named, the keys below as they were made.
    Result deep = terminal.regList("hklm\\ls", true);
    ASSERT_OK(deep);
    EXPECT_EQ(deep.output,
              (std::vector<std::string>{"HKEY_LOCAL_MACHINE\\ls", "  @ = sz \"default\"",
                                        "  \"Count\" = dword 0x00000010 (16)", "HKEY_LOCAL_MACHINE\\ls\\Sub",
                                        "  \"Names\" = multi_sz \"a\" \"b\"", "HKEY_LOCAL_MACHINE\\ls\\Sub\\Deeper",
                                        "  \"Raw\" = binary 01 ff"}));
    EXPECT_FALSE(terminal.regList("HKLM\\Missing").ok);
}

TEST_F(Inside, RegExportWritesUtf8WhenAskedAndTheSameRegistryEitherWay) {
    TempFolder host;
    ASSERT_OK(terminal.regSet("HKLM\\Export", "Name", RegValue::sz("무선랜 on")));
    // The UTF-8 export keeps the non-ASCII text as is after the version header line ending in
    // CRLF. The default export is UTF-16 little-endian and starts with the byte order mark FF FE.
    ASSERT_OK(terminal.regExport("HKLM\\Export", host / "utf8.reg", Terminal::RegFileEncoding::Utf8));
    ASSERT_OK(terminal.regExport("HKLM\\Export", host / "utf16.reg"));
    const std::string utf8 = testing::readFile(host / "utf8.reg");
    EXPECT_TRUE(utf8.starts_with("Windows Registry Editor Version 5.00\r\n")) << utf8;
    EXPECT_NE(utf8.find("\"Name\"=\"무선랜 on\""), std::string::npos) << utf8;
    EXPECT_TRUE(testing::readFile(host / "utf16.reg").starts_with("\xFF\xFE"));
    // Read back, the UTF-8 file gives the same value.
    ASSERT_OK(terminal.regDelete("HKLM\\Export"));
    ASSERT_OK(terminal.regImport(host / "utf8.reg"));
    EXPECT_OK(terminal.expectReg("HKLM\\Export", "Name", "무선랜 on"));
}

TEST_F(Inside, ExpectRegOnUnquotedTextSaysToQuoteIt) {
    // A text value given as two separate words is refused as a bad request. Its message shows the
    // value quoted as one word.
    Result result = terminal.expectReg("HKLM\\Norvane", "ModelName", std::vector<std::string>{"Tern", "70"});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.badRequest);
    EXPECT_EQ(result.message,
              "HKEY_LOCAL_MACHINE\\Norvane \"ModelName\" holds a text: give it as one word, quoted when it has "
              "blanks (\"Tern 70\"), not 2 words");
}

TEST_F(Inside, LogFiltersByProcessPatternAndCount) {
    // The first ProofApp run with "mutex" logs "mutex first", and the second logs "mutex exists".
    // KeyView adds a line from another process.
    ASSERT_OK(terminal.start("ProofApp", {"mutex"}));
    ASSERT_OK(terminal.start("ProofApp", {"mutex"}));
    ASSERT_OK(terminal.start("KeyView"));
    ASSERT_OK(terminal.waitIdle());
    // Strips each line through its first "] ", leaving the program file and the text.
    auto texts = [](const Result& result) {
        std::vector<std::string> lines;
        for (const auto& line : result.output) lines.push_back(line.substr(line.find("] ") + 2));
        return lines;
    };
    LogQuery byProcess;
    // The process filter ignores case, so "keyview" picks KeyView.exe's single line.
    byProcess.process = "keyview";
    auto keyView = texts(terminal.log(byProcess));
    ASSERT_EQ(keyView.size(), 1u);
    EXPECT_TRUE(keyView[0].starts_with("KeyView.exe: KeyView: started")) << keyView[0];
    LogQuery pattern;
    // The pattern need only match part of a line; its $ ties it to the line's end. Matches come
    // back in log order.
    pattern.pattern = std::regex("mutex (first|exists)$");
    EXPECT_EQ(texts(terminal.log(pattern)),
              (std::vector<std::string>{"ProofApp.exe: ProofApp: mutex first",
                                        "ProofApp.exe: ProofApp: mutex exists"}));
    LogQuery last;
    // text filters by substring, and last = 1 keeps only the newest match.
    last.text = "ProofApp: mutex";
    last.last = 1;
    EXPECT_EQ(texts(terminal.log(last)), std::vector<std::string>{"ProofApp.exe: ProofApp: mutex exists"});
}

TEST_F(Inside, TypeSendsTheKeysOfEachCharacter) {
    ASSERT_OK(terminal.start("KeyView"));
    ASSERT_OK(terminal.waitWindow(WindowSelector::parse("KeyView")));
    ASSERT_OK(terminal.logClear());
    // Each character goes out as its key strokes, with Shift held for Z and ?. The window gets
    // WM_CHAR with codes 0x61, 0x5A, 0x20 and 0x3F, in that order.
    Result typed = terminal.type("aZ ?");
    ASSERT_OK(typed);
    EXPECT_EQ(typed.message, "typed 4 character(s)");
    EXPECT_OK(terminal.expectLogOrder(
        {"KeyView: WM_CHAR 0x61", "KeyView: WM_CHAR 0x5A", "KeyView: WM_CHAR 0x20", "KeyView: WM_CHAR 0x3F"}));
    EXPECT_OK(terminal.expectLog("KeyView: WM_KEYDOWN 0x10"));  // Shift for Z and ?

    ASSERT_OK(terminal.logClear());
    // One untypeable character refuses the whole text before any key goes out, so even "ok "
    // produces no WM_CHAR.
    Result refused = terminal.type("ok 무");
    EXPECT_EQ(refused.message, "no key types \"무\"; nothing was typed");
    EXPECT_OK(terminal.expectNoLog("WM_CHAR"));
}

TEST(KeyNames, TheTerminalsOwnKeysByName) {
    struct Case {
        const char* name;
        std::optional<BYTE> vk;
    };
    // Names ignore case and accept a VK_ prefix. The terminal's keys have their own names, and
    // SCAN and APP6 share one code. APP7 and OEM_8 give nothing.
    const Case cases[] = {
        {"HOMEKEY", 0xD8},       {"vk_homekey", 0xD8},   {"SCAN", 0xC6},     {"APP1", 0xC1},
        {"APP6", 0xC6},          {"F24", VK_F24},        {"OEM_PLUS", 0xBB}, {"OEM_7", 0xDE},
        {"OEM_8", std::nullopt}, {"APP7", std::nullopt}, {"HOME", VK_HOME},
    };
    for (const Case& c : cases) EXPECT_EQ(parseVirtualKey(c.name), c.vk) << c.name;
    EXPECT_EQ(virtualKeyName(0xD8), "HOMEKEY");
    // The shared code reads back as SCAN, not APP6.
    EXPECT_EQ(virtualKeyName(0xC6), "SCAN");
    EXPECT_EQ(virtualKeyName(0xC2), "APP2");
    // Every name in the list reads back as its key.
    for (const auto& entry : keyNameList()) EXPECT_EQ(parseVirtualKey(entry.name), entry.vk) << entry.name;

    // expect injected takes names too; one or two hex digits stay a code.
    auto events = parseKeyEvents("SHIFT down silent, 41 down, HOMEKEY up, d8 up");
    ASSERT_TRUE(events);
    EXPECT_EQ(*events,
              (std::vector<KeyEvent>{
                  {VK_SHIFT, true, true}, {0x41, true, false}, {0xD8, false, false}, {0xD8, false, false}}));
    // An unknown key name makes the whole list fail.
    EXPECT_FALSE(parseKeyEvents("NOKEY down"));
}

TEST(KeyNames, CharactersMapToTheKeysThatTypeThem) {
    struct Case {
        char16_t character;
        std::optional<BYTE> vk;
        bool shift;
    };
    // Letters map to their upper-case key, with Shift for capitals. Shifted punctuation maps to
    // the key that carries it, such as ! on '1'. Space and carriage return have their own keys,
    // while é and ESC have no key that types them.
    const Case cases[] = {
        {u'a', 'A', false},
        {u'A', 'A', true},
        {u'1', '1', false},
        {u'!', '1', true},
        {u'?', VK_OEM_2, true},
        {u'"', VK_OEM_7, true},
        {u' ', VK_SPACE, false},
        {u'\r', VK_RETURN, false},
        {u'\u00E9', std::nullopt, false},
        {u'\x1B', std::nullopt, false},
    };
    for (const Case& c : cases) {
        auto stroke = keyForCharacter(c.character);
        ASSERT_EQ(stroke.has_value(), c.vk.has_value()) << static_cast<int>(c.character);
        if (!stroke) continue;
        EXPECT_EQ(stroke->vk, *c.vk) << static_cast<int>(c.character);
        EXPECT_EQ(stroke->shift, c.shift) << static_cast<int>(c.character);
    }
}

}  // namespace
}  // namespace sim
