// MessageBoxW: the buttons and ids of each type, the default caption, the
// default button and Escape, the owner disabled while the box is up, and the
// boxes listed for the simulator top-most first.
#include <atomic>
#include <cstdlib>

#include "dialog_test_support.h"
#include "platform/window/dialog_info.h"

namespace {

using namespace window_test;
using namespace dialog_test;
using platform::window::messageBoxes;

class MessageBoxTest : public WindowFixture {};

// Runs MessageBoxW in a device process; the driver sees the box listed first.
int showBox(UINT type, const WCHAR* caption, const std::function<void(const platform::window::MessageBoxInfo&)>& act,
            bool withOwner = false, bool* ownerDisabled = nullptr) {
    static std::atomic<HWND> owner;
    // Reset on every call, so a box shown without an owner passes null, and IsWindowEnabled checks
    // only the owner made for this call.
    owner = nullptr;
    // Stays -5 if the device process never assigns MessageBoxW's result.
    int result = -5;
    // A message box has a dialog procedure of its own, so its appearance is awaited here.
    window_test::DeviceProcess process([&] {
        WNDCLASSW cls{};
        cls.lpfnWndProc = RecordingProc;
        cls.lpszClassName = kRecordingClass;
        RegisterClassW(&cls);
        if (withOwner) owner = makeWindow(WS_POPUP | WS_VISIBLE, nullptr, 0, 0, {0, 26, 240, 320}, u"owner");
        result = MessageBoxW(owner, u"첫째 줄\r\nsecond line that is long enough to wrap on the small screen", caption,
                             type);
    });
    // Polls for up to 200 settles, because the box's own dialog procedure never raises the
    // recording ready signal.
    for (int i = 0; i < 200 && messageBoxes().empty(); ++i) settle();
    auto boxes = messageBoxes();
    EXPECT_FALSE(boxes.empty());
    if (!boxes.empty()) {
        settle();
        // Read before act, while the box is still up and the owner should be disabled.
        if (ownerDisabled) *ownerDisabled = !IsWindowEnabled(owner);
        act(boxes.front());
        settle();
        // A box still listed is ended so that MessageBoxW returns and waitForExit does not time
        // out.
        if (!messageBoxes().empty()) {
            ADD_FAILURE() << "the box is still up";
            EndDialog(messageBoxes().front().handle, -1);
        }
    }
    EXPECT_TRUE(process.waitForExit(20000));
    return result;
}

TEST_F(MessageBoxTest, EachTypeHasItsButtonsAndTheDefaultOneAnswersEnter) {
    struct Case {
        UINT type;
        std::vector<int> buttons;
        int onEnter;
        // onEscape 0 means Escape leaves the box up.
        int onEscape;  // 0: Escape does nothing
    } cases[] = {
        {MB_OK, {IDOK}, IDOK, IDOK},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, 0},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES, 0},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL}, IDNO, IDCANCEL},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, {IDRETRY, IDCANCEL}, IDCANCEL, IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        int result = showBox(c.type, u"제목", [&](const platform::window::MessageBoxInfo& box) {
            EXPECT_EQ(box.buttons, c.buttons);
            EXPECT_EQ(box.type, c.type);
            EXPECT_EQ(box.caption, u"제목");
            WCHAR cls[16];
            GetClassNameW(box.handle, cls, 16);
            // Message boxes use the platform's "Dialog" class, not the recording class.
            EXPECT_EQ(std::u16string(cls), u"Dialog");
            RECT r;
            GetWindowRect(box.handle, &r);
            EXPECT_GE(r.left, 0);
            EXPECT_LE(r.right, 240) << "fits the screen";
            // left + right within 1 of 240 means the box's midpoint is the screen's midpoint at
            // 120, with one pixel allowed for an odd width.
            EXPECT_LE(std::abs(r.left + r.right - 240), 1) << "centred";
            pressKey(VK_RETURN);
        });
        EXPECT_EQ(result, c.onEnter);
        if (c.onEscape) {
            // A second box is needed because Enter ended the first one.
            result = showBox(c.type, u"t", [](const platform::window::MessageBoxInfo&) { pressKey(VK_ESCAPE); });
            EXPECT_EQ(result, c.onEscape);
        } else {
            result = showBox(c.type, u"t", [&](const platform::window::MessageBoxInfo& box) {
                pressKey(VK_ESCAPE);
                EXPECT_FALSE(messageBoxes().empty()) << "Escape does nothing without a Cancel button";
                // Sent from another thread while the box's loop waits for messages.
                SendMessageW(GetDlgItem(box.handle, c.buttons.back()), BM_CLICK, 0, 0);
            });
            // Without a Cancel button, the last button is clicked instead, and its id becomes the
            // result.
            EXPECT_EQ(result, c.buttons.back());
        }
    }
}

TEST_F(MessageBoxTest, DefaultCaptionOwnerDisabledAndTapsOnButtons) {
    bool ownerDisabled = false;
    int result = showBox(
        MB_OKCANCEL, nullptr,
        [](const platform::window::MessageBoxInfo& box) {
            EXPECT_EQ(box.caption, u"Error") << "the platform's default caption";
            EXPECT_NE(box.owner, nullptr);
            EXPECT_EQ(GetWindow(box.handle, GW_OWNER), box.owner);
            WCHAR text[128];
            GetWindowTextW(box.handle, text, 128);
            EXPECT_EQ(std::u16string(text), u"Error");
            // Taps the centre of Cancel in screen coordinates, which ends the box with IDCANCEL.
            tapAt(centreOf(GetDlgItem(box.handle, IDCANCEL)));
        },
        true, &ownerDisabled);
    EXPECT_EQ(result, IDCANCEL);
    // Recorded by showBox while the box was up. The owner is not checked after the box ends.
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(messageBoxes().empty());
}

// The buttons' words as the box shows them, in the order of its buttons.
std::vector<std::u16string> buttonWords(UINT type) {
    std::vector<std::u16string> words;
    showBox(type, u"words", [&](const platform::window::MessageBoxInfo& box) {
        for (int id : box.buttons) {
            WCHAR text[32] = {};
            GetWindowTextW(GetDlgItem(box.handle, id), text, 32);
            words.emplace_back(text);
        }
        // Ends the box with its first button so that showBox finds no box left up.
        EndDialog(box.handle, box.buttons.front());
    });
    return words;
}

// A language value under "MUI" of the root; 0 removes the key.
void setLanguage(HKEY root, const WCHAR* name, DWORD language) {
    if (!language) {
        // Zero deletes the whole MUI key under root, taking with it any value stored there.
        RegDeleteKeyW(root, u"MUI");
        return;
    }
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(root, u"MUI", 0, nullptr, 0, 0, nullptr, &key, &disposition), ERROR_SUCCESS);
    // Stored as a REG_DWORD of sizeof(DWORD) bytes.
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&language), sizeof language),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// The terminal is Korean: the buttons read in Korean unless the registry
// chooses English (the user's language first, then the system's).
TEST_F(MessageBoxTest, ButtonsSpeakTheLanguageTheRegistryChooses) {
    using Words = std::vector<std::u16string>;
    struct Case {
        const char* what;
        DWORD userLanguage, systemLanguage;
        Words okCancel, abortRetryIgnore, yesNo;
    } cases[] = {
        {"no language set", 0, 0, {u"확인", u"취소"}, {u"중단", u"다시 시도", u"무시"}, {u"예", u"아니요"}},
        {"the user's English", 0x0409, 0, {u"OK", u"Cancel"}, {u"Abort", u"Retry", u"Ignore"}, {u"Yes", u"No"}},
        {"the system's English", 0, 0x0409, {u"OK", u"Cancel"}, {u"Abort", u"Retry", u"Ignore"}, {u"Yes", u"No"}},
        {"the user's Korean before the system's English",
         0x0412,
         0x0409,
         {u"확인", u"취소"},
         {u"중단", u"다시 시도", u"무시"},
         {u"예", u"아니요"}},
        {"a language the table lacks",
         0x0407,
         0,
         {u"확인", u"취소"},
         {u"중단", u"다시 시도", u"무시"},
         {u"예", u"아니요"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The user's value is consulted before the system's. The fourth case sets user 0x0412 and
        // system 0x0409 and still reads Korean.
        setLanguage(HKEY_CURRENT_USER, u"CurLang", c.userLanguage);
        setLanguage(HKEY_LOCAL_MACHINE, u"SysLang", c.systemLanguage);
        EXPECT_EQ(buttonWords(MB_OKCANCEL), c.okCancel);
        EXPECT_EQ(buttonWords(MB_ABORTRETRYIGNORE), c.abortRetryIgnore);
        EXPECT_EQ(buttonWords(MB_YESNO), c.yesNo);
    }
    // Both keys are removed so that later tests start with no language set.
    setLanguage(HKEY_CURRENT_USER, u"CurLang", 0);
    setLanguage(HKEY_LOCAL_MACHINE, u"SysLang", 0);
}

TEST_F(MessageBoxTest, AnOwnerThatIsNoWindowFails) {
    HWND gone = makeWindow(WS_POPUP);
    DestroyWindow(gone);
    // kSentinel proves that MessageBoxW itself set ERROR_INVALID_WINDOW_HANDLE when it returned 0.
    SetLastError(kSentinel);
    EXPECT_EQ(MessageBoxW(gone, u"x", u"y", MB_OK), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace
