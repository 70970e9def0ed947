// Dialogs from templates: the message order of a modal dialog, its owner
// disabled while it is up, the ways it ends (Enter, Escape, the caption's OK
// and close buttons, EndDialog from another thread, WM_QUIT, nested loops),
// keyboard navigation, dialog units and the failures.
#include <atomic>

#include "dialog_test_support.h"
#include "platform/window/dialog_info.h"
#include "platform/window/window_listing.h"
#include "support/device_fixture.h"

namespace {

using namespace window_test;
using namespace dialog_test;

constexpr WORD kPlainDialog = 102;     // DIALOG: static 1007, owner-drawn button 1006, icon static
constexpr WORD kExtendedDialog = 105;  // DIALOGEX: static 202, push button IDOK

// Loads ResTest for the resource dialogs and clears the dialog handler both before and after each
// test, so no handler left from another test sees this test's messages.
class DialogBoxTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        module_ = LoadLibraryW(u"ResTest");
        ASSERT_NE(module_, nullptr) << GetLastError();
        setDialogHandler(nullptr);
    }
    void TearDown() override {
        setDialogHandler(nullptr);
        if (module_) FreeLibrary(module_);
        WindowFixture::TearDown();
    }
    // A visible popup titled "owner", used wherever a dialog needs an owner window.
    HWND makeOwner() { return makeWindow(WS_POPUP | WS_VISIBLE, nullptr, 0, 0, {0, 26, 240, 320}, u"owner"); }

    platform::testing::TemporaryStorageRoot root_{true};
    HMODULE module_ = nullptr;
};

// The centre of the caption's OK button in screen coordinates, taken from the platform's window
// info. It returns (-1, -1) when the window has no info.
POINT captionOk(HWND dialog) {
    auto info = platform::window::windowInfo(dialog);
    if (!info) return POINT{-1, -1};
    return POINT{(info->okButton.left + info->okButton.right) / 2, (info->okButton.top + info->okButton.bottom) / 2};
}

TEST_F(DialogBoxTest, ModalDialogInitialisesBeforeItsFirstSizeAndDisablesItsOwnerMeanwhile) {
    // Statics because the handler lambda is captureless and cannot capture locals.
    static HWND owner, dialog, firstTabStop;
    static bool ownerEnabledAtInit;
    dialog = owner = nullptr;
    // At WM_INITDIALOG the handler records the dialog, the first tab stop passed in wParam, and
    // the owner's enabled state, and checks the 0x1234 that DialogBoxParamW passes as lParam. Any
    // WM_COMMAND ends the dialog with 40 plus the command identifier, so IDOK (1) gives 41.
    setDialogHandler([](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<INT_PTR> {
        if (message == WM_INITDIALOG) {
            dialog = hwnd;
            firstTabStop = reinterpret_cast<HWND>(wParam);
            ownerEnabledAtInit = IsWindowEnabled(owner);
            EXPECT_EQ(lParam, 0x1234);
            return TRUE;
        }
        if (message == WM_COMMAND) {
            EndDialog(hwnd, 40 + LOWORD(wParam));
            return TRUE;
        }
        return std::nullopt;
    });
    bool disabledWhileUp = false, enabledAfter = false, ownerActiveAfter = false;
    HWND focusWhileUp = nullptr, tabStopWhileUp = nullptr;
    INT_PTR result = 0;
    // The first callback runs everything from creating the owner to destroying it. The second
    // callback inspects the dialog and sends input while it is up.
    runModal(
        [&] {
            owner = makeOwner();
            pumpMessages();
            // Cleared after the owner's creation messages, so the sequence check begins with the
            // dialog's own messages.
            messageLog().clear();
            HMODULE module = LoadLibraryW(u"ResTest");
            result = DialogBoxParamW(module, MAKEINTRESOURCEW(kPlainDialog), owner, RecordingDialogProc, 0x1234);
            // Read after DialogBoxParamW returns, by which time the owner has been enabled and
            // reactivated.
            enabledAfter = IsWindowEnabled(owner);
            ownerActiveAfter = GetActiveWindow() == owner;
            DestroyWindow(owner);
        },
        [&] {
            disabledWhileUp = !IsWindowEnabled(owner);
            tabStopWhileUp = GetDlgItem(dialog, 1006);
            auto info = platform::window::windowInfo(tabStopWhileUp);
            if (info && info->focus) focusWhileUp = info->handle;
            // 0xFFFF is the identifier the template gives its icon static. STM_GETICON returns
            // that static's icon, which is nonzero once loaded.
            EXPECT_NE(SendDlgItemMessageW(dialog, 0xFFFF, STM_GETICON, 0, 0), 0) << "the ICON statement's icon";
            // The template is wider than the screen, so its caption's OK button is off it.
            pressKey(VK_RETURN);
        });
    // Enter presses the default button, which sends IDOK, so the result is 40 + IDOK.
    EXPECT_EQ(result, 40 + IDOK);
    EXPECT_TRUE(disabledWhileUp) << "the owner is disabled while the dialog is up";
    EXPECT_TRUE(enabledAfter) << "and enabled again after";
    EXPECT_TRUE(ownerActiveAfter) << "activation passes back to the owner";
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(firstTabStop, tabStopWhileUp) << "wParam of WM_INITDIALOG: the first tab stop";
    EXPECT_EQ(focusWhileUp, firstTabStop) << "TRUE from WM_INITDIALOG puts the focus there";
    EXPECT_TRUE(ownerEnabledAtInit);

    // Only these five message types are matched, in order. The owner's WM_DESTROY comes last
    // because the first callback destroys the owner after the dialog has ended.
    EXPECT_SEQUENCE_OF((std::vector<UINT>{WM_SETFONT, WM_INITDIALOG, WM_SIZE, WM_COMMAND, WM_DESTROY}),
                       (std::vector<Expected>{{WM_SETFONT, dialog},
                                              {WM_INITDIALOG, dialog},
                                              {WM_SIZE, dialog},
                                              {WM_COMMAND, dialog, MAKEWPARAM(IDOK, BN_CLICKED)},
                                              {WM_DESTROY, dialog},
                                              {WM_DESTROY, owner}}),
                       "font, WM_INITDIALOG, then the first WM_SIZE when it shows");
}

TEST_F(DialogBoxTest, TemplateFieldsBecomeTheDialogAndItsControls) {
    // seen holds the dialog, static 202 and the OK button, as found during WM_INITDIALOG.
    static HWND seen[3];
    static RECT staticRect;
    static SIZE units;
    setDialogHandler([](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<INT_PTR> {
        if (message != WM_INITDIALOG) return std::nullopt;
        seen[0] = hwnd;
        seen[1] = GetDlgItem(hwnd, 202);
        seen[2] = GetDlgItem(hwnd, IDOK);
        // GetWindowRect gives screen coordinates. Subtracting the dialog's client origin leaves
        // the static's position within the client area, in pixels.
        GetWindowRect(seen[1], &staticRect);
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        staticRect = RECT{staticRect.left - origin.x, staticRect.top - origin.y, staticRect.right - origin.x,
                          staticRect.bottom - origin.y};
        // Mapping a 4 x 8 dialog-unit rectangle yields the pixels of 4 horizontal and 8 vertical
        // units, which are the base units baseX and baseY used in the checks below.
        RECT probe{0, 0, 4, 8};
        MapDialogRect(hwnd, &probe);
        units = SIZE{probe.right, probe.bottom};
        EXPECT_EQ(SendMessageW(hwnd, WM_GETFONT, 0, 0), SendMessageW(seen[1], WM_GETFONT, 0, 0))
            << "controls get the dialog's font";
        WCHAR text[64];
        GetWindowTextW(hwnd, text, 64);
        EXPECT_EQ(std::u16string(text), u"Padkeys 정보");
        GetClassNameW(hwnd, text, 64);
        EXPECT_EQ(std::u16string(text), u"Dialog");
        GetDlgItemTextW(hwnd, 202, text, 64);
        EXPECT_EQ(std::u16string(text), u"Padkeys 버전 1.0");
        EXPECT_EQ(GetWindowLongW(seen[2], GWL_STYLE) & (WS_CHILD | WS_TABSTOP), WS_CHILD | WS_TABSTOP);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(seen[2], GWL_EXSTYLE)) & 0x4u, 0x4u) << "the item's extended style";
        EndDialog(hwnd, 7);
        return TRUE;
    });
    EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(kExtendedDialog), nullptr, RecordingDialogProc, 0), 7);
    // The static sits at (12, 36) dialog units: x * baseX / 4, y * baseY / 8.
    ASSERT_GT(units.cx, 0);
    ASSERT_GT(units.cy, 0);
    // Positions round to the nearest pixel by adding half the divisor before dividing. With baseX
    // 8, (12 * 8 + 2) / 4 = 24; with baseY 16, (36 * 16 + 4) / 8 = 72.
    EXPECT_EQ(staticRect.left, (12 * units.cx + 2) / 4);
    EXPECT_EQ(staticRect.top, (36 * units.cy + 4) / 8);
    // The width is the difference between the two rounded edges, with 82 as the right edge in
    // dialog units, rather than the width rounded on its own.
    EXPECT_EQ(staticRect.right - staticRect.left, (82 * units.cx + 2) / 4 - (12 * units.cx + 2) / 4);
    EXPECT_NE(GetDialogBaseUnits(), 0);
}

// A dialog with two push buttons (OK default, Cancel) and a static, in memory.
TemplateBuilder twoButtons(DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE) {
    // The extended style gives the caption the OK button that captionOk locates. The controls are
    // static 300, the default OK button and Cancel.
    TemplateBuilder t(style, WS_EX_CAPTIONOKBTN, 10, 10, 100, 80, u"Two");
    t.item(WS_VISIBLE | SS_LEFT, 5, 5, 90, 10, 300, kStaticAtom, u"Text")
        .item(WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 5, 50, 40, 14, IDOK, kButtonAtom, u"OK")
        .item(WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 50, 50, 40, 14, IDCANCEL, kButtonAtom, u"Cancel");
    return t;
}

TEST_F(DialogBoxTest, KeysAndCaptionButtonsEndTheDialog) {
    static HWND dialog;
    // Each case runs a fresh modal dialog. act supplies the input while the dialog is up, and
    // result is the identifier the dialog should end with. Tapping the point from captionOk yields
    // IDOK.
    struct Case {
        const char* what;
        std::function<void()> act;
        INT_PTR result;
    } cases[] = {
        {"Enter presses the default button", [] { pressKey(VK_RETURN); }, IDOK},
        {"Escape sends IDCANCEL", [] { pressKey(VK_ESCAPE); }, IDCANCEL},
        {"the caption's OK button sends IDOK", [] { tapAt(captionOk(dialog)); }, IDOK},
        {"the close button: WM_CLOSE, then IDCANCEL",
         [] {
             // The centre of the close button, taken from the same window info.
             auto info = platform::window::windowInfo(dialog);
             tapAt((info->closeButton.left + info->closeButton.right) / 2,
                   (info->closeButton.top + info->closeButton.bottom) / 2);
         },
         IDCANCEL},
        {"a tap on Cancel", [] { tapAt(centreOf(GetDlgItem(dialog, IDCANCEL))); }, IDCANCEL},
        {"Tab to Cancel, then Enter presses it",
         [] {
             // Focus starts on OK, the first tab stop, so one Tab moves it to Cancel. Enter then
             // presses the focused button rather than the default one.
             pressKey(VK_TAB);
             pressKey(VK_RETURN);
         },
         IDCANCEL},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Any WM_COMMAND ends the dialog with its identifier, so the result shows which button or
        // key acted. Returning TRUE from WM_INITDIALOG puts the focus on the first tab stop.
        setDialogHandler([](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<INT_PTR> {
            if (message == WM_INITDIALOG) dialog = hwnd;
            if (message == WM_COMMAND) {
                EndDialog(hwnd, LOWORD(wParam));
                return TRUE;
            }
            return message == WM_INITDIALOG ? std::optional<INT_PTR>(TRUE) : std::nullopt;
        });
        TemplateBuilder t = twoButtons();
        INT_PTR result = 0;
        runModal([&] { result = DialogBoxIndirectParamW(nullptr, t.get(), nullptr, RecordingDialogProc, 0); }, c.act);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(DialogBoxTest, EndDialogFromAnotherThreadEndsTheLoop) {
    static HWND dialog;
    setDialogHandler([](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<INT_PTR> {
        if (message == WM_INITDIALOG) dialog = hwnd;
        return std::nullopt;
    });
    TemplateBuilder t = twoButtons();
    INT_PTR result = 0;
    runModal([&] { result = DialogBoxIndirectParamW(nullptr, t.get(), nullptr, RecordingDialogProc, 0); },
             [] { EXPECT_TRUE(EndDialog(dialog, 99)); });
    EXPECT_EQ(result, 99);
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(DialogBoxTest, QuitEndsTheLoopAndIsPostedAgain) {
    setDialogHandler([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<INT_PTR> {
        // A WM_QUIT posted during WM_INITDIALOG ends the modal loop with 0. The loop posts it
        // again, so the caller's own loop still receives exit code 5.
        if (message == WM_INITDIALOG) PostQuitMessage(5);
        return std::nullopt;
    });
    TemplateBuilder t = twoButtons();
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.get(), nullptr, RecordingDialogProc, 0), 0);
    MSG msg{};
    // Filtering on WM_QUIT alone finds the reposted message.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "WM_QUIT is there for the outer loop";
    EXPECT_EQ(msg.wParam, 5u);
}

TEST_F(DialogBoxTest, NestedDialogDisablesTheOuterOneAndEachLoopEndsOnItsOwn) {
    // The first dialog to receive WM_INITDIALOG becomes outer. The WM_APP it posts starts the
    // inner dialog from inside the outer dialog's loop.
    static HWND outer, inner;
    static bool outerDisabled;
    outer = inner = nullptr;
    // Static so the captureless handler can reach it; it is built once, on first use.
    static TemplateBuilder innerTemplate = twoButtons();
    setDialogHandler([](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<INT_PTR> {
        if (message == WM_INITDIALOG) {
            if (!outer) {
                outer = hwnd;
                PostMessageW(hwnd, WM_APP, 0, 0);
            } else {
                inner = hwnd;
            }
            return TRUE;
        }
        if (message == WM_APP && hwnd == outer) {
            // The inner loop ends on EndDialog(inner); the outer one goes on.
            INT_PTR innerResult = DialogBoxIndirectParamW(nullptr, innerTemplate.get(), hwnd, RecordingDialogProc, 0);
            EXPECT_EQ(innerResult, 11);
            EXPECT_TRUE(IsWindowEnabled(outer));
            // Only after the inner dialog has returned does the outer one end, with 22.
            EndDialog(hwnd, 22);
            return TRUE;
        }
        if (message == WM_COMMAND && hwnd == inner) {
            // Any command in the inner dialog records whether the outer dialog is disabled and
            // then ends the inner dialog with 11.
            outerDisabled = !IsWindowEnabled(outer);
            EndDialog(hwnd, 11);
            return TRUE;
        }
        return std::nullopt;
    });
    TemplateBuilder t = twoButtons();
    INT_PTR result = 0;
    bool ownerEnabled = false;
    runModal(
        [&] {
            HWND owner = makeOwner();
            result = DialogBoxIndirectParamW(nullptr, t.get(), owner, RecordingDialogProc, 0);
            ownerEnabled = IsWindowEnabled(owner);
            DestroyWindow(owner);
        },
        [] {
            // The first WM_INITDIALOG is the outer dialog's: the inner one follows once it is idle.
            ASSERT_NE(inner, nullptr);
            // Enter goes to the inner dialog's default button.
            pressKey(VK_RETURN);
        });
    EXPECT_EQ(result, 22);
    EXPECT_TRUE(outerDisabled);
    EXPECT_TRUE(ownerEnabled);
}

TEST_F(DialogBoxTest, ModelessDialogNavigatesWithTabThroughTabStops) {
    // Radio buttons A (tab stop, group start) and B form one group. A disabled push button and a
    // hidden one each carry a tab stop, and the check box starts its own group.
    TemplateBuilder t(WS_POPUP | WS_VISIBLE, 0, 0, 0, 150, 80, u"");
    t.item(WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 5, 5, 60, 10, 10, kButtonAtom, u"A")
        .item(WS_VISIBLE | BS_AUTORADIOBUTTON, 5, 15, 60, 10, 11, kButtonAtom, u"B")
        .item(WS_VISIBLE | WS_TABSTOP | WS_DISABLED | WS_GROUP | BS_PUSHBUTTON, 5, 30, 50, 14, 12, kButtonAtom, u"off")
        .item(WS_TABSTOP | BS_PUSHBUTTON, 5, 45, 50, 14, 13, kButtonAtom, u"hidden")
        .item(WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 5, 60, 50, 14, 14, kButtonAtom, u"check");
    setDialogHandler(nullptr);
    // Modeless, so the call returns at once. The test drives the dialog by calling the navigation
    // functions and IsDialogMessageW itself.
    HWND dialog = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, RecordingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND a = GetDlgItem(dialog, 10), b = GetDlgItem(dialog, 11), check = GetDlgItem(dialog, 14);
    // With a null start, the first enabled and visible tab stop comes back.
    EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), a);
    EXPECT_EQ(GetNextDlgTabItem(dialog, a, FALSE), check) << "disabled and hidden controls are skipped";
    EXPECT_EQ(GetNextDlgTabItem(dialog, check, FALSE), a) << "it wraps";
    // Going backwards from A wraps round to the check box.
    EXPECT_EQ(GetNextDlgTabItem(dialog, a, TRUE), check);
    // B has no WS_GROUP, so it follows A in the same group. The disabled button's WS_GROUP ends
    // that group.
    EXPECT_EQ(GetNextDlgGroupItem(dialog, a, FALSE), b);
    EXPECT_EQ(GetNextDlgGroupItem(dialog, b, FALSE), a) << "the group wraps at the next WS_GROUP";

    SetFocus(a);
    // A hand-built key-down handed to IsDialogMessageW is handled for the dialog, which returns
    // TRUE; Tab moves the focus from A to the check box.
    MSG tab{a, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageW(dialog, &tab));
    EXPECT_EQ(GetFocus(), check);
    MSG space{check, WM_KEYDOWN, VK_SPACE, 0, 0, {0, 0}};
    MSG spaceUp{check, WM_KEYUP, VK_SPACE, 0, 0, {0, 0}};
    // The key-down and key-up of space together make one click.
    IsDialogMessageW(dialog, &space);
    IsDialogMessageW(dialog, &spaceUp);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 14), (UINT)BST_CHECKED) << "space clicks the auto check box";
    CheckDlgButton(dialog, 14, BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 14), (UINT)BST_UNCHECKED);
    SendDlgItemMessageW(dialog, 11, BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 11), (UINT)BST_CHECKED);
    // Clicking A checks it and unchecks B.
    SendDlgItemMessageW(dialog, 10, BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 10), (UINT)BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 11), (UINT)BST_UNCHECKED) << "one auto radio button of a group is checked";

    MSG other{nullptr, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    // A message with a null hwnd belongs to no window of the dialog, so IsDialogMessageW leaves it
    // unhandled.
    EXPECT_FALSE(IsDialogMessageW(dialog, &other)) << "a message for no window of the dialog";
    EXPECT_TRUE(SetDlgItemTextW(dialog, 12, u"켜기"));
    WCHAR text[16] = u"sentinel";
    // Returns the number of units copied, 2 here, replacing the sentinel text.
    EXPECT_EQ(GetDlgItemTextW(dialog, 12, text, 16), 2u);
    EXPECT_EQ(std::u16string(text), u"켜기");
    EXPECT_TRUE(DestroyWindow(dialog));
}

TEST_F(DialogBoxTest, FailuresReturnThePlatformsErrorValues) {
    // gone is the handle of a window that has already been destroyed.
    HWND owner = makeOwner();
    HWND gone = makeOwner();
    DestroyWindow(gone);
    SetLastError(kSentinel);
    // A missing resource makes DialogBoxParamW return -1 and CreateDialogParamW return null, both
    // with ERROR_RESOURCE_NAME_NOT_FOUND.
    EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(999), owner, RecordingDialogProc, 0), -1);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
    SetLastError(kSentinel);
    EXPECT_EQ(CreateDialogParamW(module_, MAKEINTRESOURCEW(999), owner, RecordingDialogProc, 0), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
    SetLastError(kSentinel);
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, nullptr, owner, RecordingDialogProc, 0), -1);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    SetLastError(kSentinel);
    // With a destroyed owner, DialogBoxParamW returns 0 rather than -1, and the error is
    // ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(kPlainDialog), gone, RecordingDialogProc, 0), 0)
        << "an owner that is no window";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);

    // A control of a class nobody registered fails the whole dialog.
    TemplateBuilder bad(WS_POPUP, 0, 0, 0, 50, 50, u"");
    bad.item(WS_VISIBLE, 0, 0, 10, 10, 5, 0x99, u"");
    SetLastError(kSentinel);
    EXPECT_EQ(CreateDialogIndirectParamW(nullptr, bad.get(), nullptr, RecordingDialogProc, 0), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_EQ(FindWindowW(u"Dialog", nullptr), nullptr) << "nothing of it is left";

    SetLastError(kSentinel);
    EXPECT_FALSE(EndDialog(gone, 1));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
    RECT r{1, 2, 3, 4};
    // MapDialogRect fails on a window that is not a dialog and leaves the rectangle unchanged.
    EXPECT_FALSE(MapDialogRect(owner, &r)) << "not a dialog";
    EXPECT_EQ(r.left, 1);
    EXPECT_FALSE(IsDialogMessageW(gone, nullptr));
    // DefDlgProcW on a window that is no dialog: its extra words are its own, not a procedure.
    SetWindowLongW(owner, DWL_DLGPROC, 0x1234);
    SetWindowLongW(owner, DWL_MSGRESULT, 0x5678);
    // DefDlgProcW returns 0 and DWL_MSGRESULT keeps 0x5678, so that word is not overwritten.
    EXPECT_EQ(DefDlgProcW(owner, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetWindowLongW(owner, DWL_MSGRESULT), 0x5678);
    // A destroyed dialog handle yields no tab item.
    EXPECT_EQ(GetNextDlgTabItem(gone, nullptr, FALSE), nullptr);
}

}  // namespace
