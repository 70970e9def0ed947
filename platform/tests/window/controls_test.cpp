// The predefined controls in a dialog: an owner-drawn button with a window
// region (WM_DRAWITEM with its states, BN_CLICKED only for a tap released
// inside the region), push buttons, and the colours a dialog procedure
// answers for its background and its static text.
#include <mutex>

#include "dialog_test_support.h"
#include "platform/gdi/surface.h"
#include "platform/window/input.h"
#include "platform/window/screen.h"

namespace {

using namespace window_test;
using namespace dialog_test;

// Adds nothing of its own, so each test uses WindowFixture's setup and teardown.
class Controls : public WindowFixture {};

// Control identifiers placed in the templates below and checked against wParam and GetDlgItem.
constexpr WORD kDrawn = 50;
constexpr WORD kLabel = 51;

// One WM_DRAWITEM as the dialog handler records it: the action, the state bits, the control type
// and the control identifier.
struct Drawn {
    UINT action;
    UINT state;
    UINT type;
    UINT id;
};

// Reads a single pixel as a 16-bit value from a freshly composed screenshot, for comparison with
// toRgb565 of the expected colour. Every call composes a whole screenshot, so scans over many
// pixels repeat that work.
uint16_t pixelAt(POINT p) {
    auto shot = platform::window::composeScreenshot();
    return shot->row(p.y)[p.x];
}

TEST_F(Controls, OwnerDrawnButtonWithARegionDrawsItsStatesAndClicksOnlyInsideIt) {
    // These are statics because the handler passed to setDialogHandler is a captureless lambda.
    // The mutex guards drawn between the handler, which appends to it, and take, which empties it.
    static std::mutex mutex;
    static std::vector<Drawn> drawn;
    static int clicks;
    static HWND dialog, button;
    static bool regionDeleted;
    // Statics keep their values from any earlier run, so the record and the click count are reset
    // first.
    drawn.clear();
    clicks = 0;
    setDialogHandler([](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<INT_PTR> {
        switch (message) {
            case WM_INITDIALOG: {
                dialog = hwnd;
                button = GetDlgItem(hwnd, kDrawn);
                RECT r;
                GetClientRect(button, &r);
                // The left half only; the caller lets go of the region at once, as the platform allows.
                HRGN half = CreateRectRgn(0, 0, r.right / 2, r.bottom);
                // SetWindowRgn returns nonzero on success. The region spans only the left half of
                // the client width, so the later taps at a quarter and at three quarters of the
                // width fall on either side of its edge.
                EXPECT_EQ(SetWindowRgn(button, half, TRUE), 1);
                regionDeleted = DeleteObject(half) != FALSE;
                return TRUE;
            }
            case WM_DRAWITEM: {
                // For WM_DRAWITEM, lParam points at the DRAWITEMSTRUCT and wParam holds the
                // control identifier.
                const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
                EXPECT_EQ(wParam, kDrawn);
                EXPECT_EQ(item->hwndItem, button);
                EXPECT_NE(item->hDC, nullptr);
                std::lock_guard lock(mutex);
                // Only the fields the checks need are copied out, under the lock, because the
                // struct is read only while the message is being handled.
                drawn.push_back(Drawn{item->itemAction, item->itemState, item->CtlType, item->CtlID});
                return TRUE;
            }
            case WM_COMMAND:
                // Counts only BN_CLICKED from this button. wParam packs the identifier in its low
                // word and the notification code in its high word, and lParam holds the sending
                // control.
                if (wParam == MAKEWPARAM(kDrawn, BN_CLICKED) && reinterpret_cast<HWND>(lParam) == button) ++clicks;
                return TRUE;
            default: return std::nullopt;
        }
    });
    // A visible 100 x 100 popup with no caption, holding only the owner-drawn button.
    TemplateBuilder t(WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 100, u"");
    t.item(WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 10, 10, 80, 40, kDrawn, kButtonAtom, u"");
    INT_PTR result = 0;
    // Returns the draws recorded so far and empties the list, so each step below sees only the
    // draws that its own input caused.
    auto take = [] {
        std::lock_guard lock(mutex);
        auto copy = drawn;
        drawn.clear();
        return copy;
    };
    runModal([&] { result = DialogBoxIndirectParamW(nullptr, t.get(), nullptr, RecordingDialogProc, 0); },
             [&] {
                 // The first paint draws the whole item, so the last record must be ODA_DRAWENTIRE
                 // for this button and identifier.
                 auto shown = take();
                 ASSERT_FALSE(shown.empty());
                 EXPECT_EQ(shown.back().action, (UINT)ODA_DRAWENTIRE);
                 EXPECT_EQ(shown.back().type, (UINT)ODT_BUTTON);
                 EXPECT_EQ(shown.back().id, kDrawn);

                 RECT r;
                 GetWindowRect(button, &r);
                 // The vertical middle of the button in screen coordinates. inside sits a quarter
                 // of the way across and outsideRegion three quarters across. For a button
                 // spanning x 20 to 180, those are 60 and 140, against a region that ends at about
                 // 100.
                 const int y = (r.top + r.bottom) / 2;
                 const POINT inside{r.left + (r.right - r.left) / 4, y};
                 const POINT outsideRegion{r.right - (r.right - r.left) / 4, y};

                 // Pressing inside the region selects and focuses the button. The redraw is
                 // ODA_SELECT with both state bits set, and BM_GETSTATE reports the button pushed.
                 platform::window::tapDown(inside.x, inside.y);
                 settle();
                 auto pressed = take();
                 ASSERT_FALSE(pressed.empty());
                 EXPECT_EQ(pressed.back().action, (UINT)ODA_SELECT);
                 EXPECT_EQ(pressed.back().state & (ODS_SELECTED | ODS_FOCUS), (UINT)(ODS_SELECTED | ODS_FOCUS));
                 EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
                 platform::window::tapUp(inside.x, inside.y);
                 settle();
                 auto released = take();
                 ASSERT_FALSE(released.empty());
                 // Releasing inside clears the selected state and sends exactly one BN_CLICKED.
                 EXPECT_EQ(released.back().state & ODS_SELECTED, 0u);
                 EXPECT_EQ(clicks, 1) << "released inside the region";

                 // tapAt presses and releases in one call. Outside the region, nothing is redrawn
                 // and no click is counted.
                 tapAt(outsideRegion);
                 EXPECT_TRUE(take().empty()) << "a tap outside the region does not press it";
                 EXPECT_EQ(clicks, 1);

                 // Pressed inside but released outside the region: no click is counted, yet the
                 // pushed state is still cleared.
                 platform::window::tapDown(inside.x, inside.y);
                 settle();
                 platform::window::tapUp(outsideRegion.x, outsideRegion.y);
                 settle();
                 EXPECT_EQ(clicks, 1) << "pressed inside, released outside the region";
                 EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);

                 // Disabling the button redraws it with ODS_DISABLED. EndDialog's value 3 then
                 // comes back as DialogBoxIndirectParamW's result, which is checked after runModal
                 // returns.
                 EnableWindow(button, FALSE);
                 settle();
                 auto disabled = take();
                 ASSERT_FALSE(disabled.empty());
                 EXPECT_EQ(disabled.back().state & ODS_DISABLED, (UINT)ODS_DISABLED);
                 EXPECT_TRUE(EndDialog(dialog, 3));
             });
    EXPECT_EQ(result, 3);
    (void)regionDeleted;  // whether DeleteObject succeeds is the caller's business; the button keeps its copy
}

TEST_F(Controls, BmClickSendsBnClickedAndButtonStatesChange) {
    // The class names differ only in case and both are accepted. The identifiers 7 and 8 travel in
    // the HMENU argument, as they do for child windows.
    HWND parent = makeWindow(WS_POPUP | WS_VISIBLE);
    HWND push = CreateWindowExW(0, u"Button", u"Push", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, 5, 60, 20, parent,
                                reinterpret_cast<HMENU>(7), nullptr, nullptr);
    HWND check = CreateWindowExW(0, u"button", u"Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 5, 30, 60, 20, parent,
                                 reinterpret_cast<HMENU>(8), nullptr, nullptr);
    ASSERT_NE(push, nullptr);
    ASSERT_NE(check, nullptr);
    // The creation messages are pumped before the log is cleared, so that only what the two
    // BM_CLICKs cause gets matched.
    pumpMessages();
    messageLog().clear();
    SendMessageW(push, BM_CLICK, 0, 0);
    SendMessageW(check, BM_CLICK, 0, 0);
    // Only WM_COMMAND messages are compared: one BN_CLICKED for each button, sent to the parent
    // with the button as lParam, in the order the clicks were sent.
    EXPECT_SEQUENCE_OF(
        (std::vector<UINT>{WM_COMMAND}),
        (std::vector<Expected>{{WM_COMMAND, parent, MAKEWPARAM(7, BN_CLICKED), reinterpret_cast<LPARAM>(push)},
                               {WM_COMMAND, parent, MAKEWPARAM(8, BN_CLICKED), reinterpret_cast<LPARAM>(check)}}),
        "BM_CLICK");
    // BM_CLICK on an auto check box also toggles it, from unchecked to checked.
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    // BM_SETSTATE sets and clears the pushed highlight that BM_GETSTATE reports.
    SendMessageW(push, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(SendMessageW(push, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    SendMessageW(push, BM_SETSTATE, FALSE, 0);
    EXPECT_EQ(SendMessageW(push, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    // A plain push button answers WM_GETDLGCODE as a button that is not the default.
    EXPECT_EQ(SendMessageW(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);

    EnableWindow(push, FALSE);
    messageLog().clear();
    SendMessageW(push, BM_CLICK, 0, 0);
    // The empty expected list means a disabled button sends no WM_COMMAND at all.
    EXPECT_SEQUENCE_OF((std::vector<UINT>{WM_COMMAND}), (std::vector<Expected>{}), "a disabled button is not clicked");

    // A button whose region was given and deleted by the caller, then the button destroyed.
    HRGN region = CreateRectRgn(0, 0, 10, 10);
    // SetWindowRgn returns 1. The caller then deletes its own region handle, and destroying the
    // button afterwards must still succeed.
    EXPECT_EQ(SetWindowRgn(check, region, FALSE), 1);
    DeleteObject(region);
    EXPECT_TRUE(DestroyWindow(check));
    // BM_CLICK sent to the destroyed window returns 0.
    EXPECT_EQ(SendMessageW(check, BM_CLICK, 0, 0), 0);
}

TEST_F(Controls, DialogProcedureBrushesPaintTheDialogAndItsStaticText) {
    // Statics, again because the handler is captureless. The brushes must outlive the dialog, so
    // they are deleted only after it has ended.
    static HBRUSH red, green;
    static HWND dialog, label;
    red = CreateSolidBrush(RGB(255, 0, 0));
    green = CreateSolidBrush(RGB(0, 255, 0));
    setDialogHandler([](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<INT_PTR> {
        switch (message) {
            case WM_INITDIALOG:
                dialog = hwnd;
                label = GetDlgItem(hwnd, kLabel);
                return TRUE;
            // wParam is the static's device context. Transparent mode and the blue text colour
            // apply to its text, and the returned red brush fills the rest of the control.
            case WM_CTLCOLORSTATIC:
                SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
                SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
                return reinterpret_cast<INT_PTR>(red);
            // Returning the green handle as the INT_PTR result makes it the dialog's background
            // brush.
            case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(green);
            default: return std::nullopt;
        }
    });
    TemplateBuilder t(WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 100, u"");
    t.item(WS_VISIBLE | SS_LEFT, 10, 10, 80, 40, kLabel, kStaticAtom, u"무선랜 on");
    INT_PTR result = 0;
    runModal([&] { result = DialogBoxIndirectParamW(nullptr, t.get(), nullptr, RecordingDialogProc, 0); },
             [&] {
                 RECT r;
                 GetWindowRect(label, &r);
                 // Below the one line of text: the static's own background.
                 EXPECT_EQ(pixelAt(POINT{r.right - 2, r.bottom - 2}), platform::gdi::toRgb565(RGB(255, 0, 0)));
                 // Somewhere with some text in it: blue text on red.
                 bool blue = false;
                 // Scans at most a 40 x 16 block at the label's top left and stops at the first
                 // blue pixel.
                 for (int y = r.top; y < r.top + 16 && !blue; ++y)
                     for (int x = r.left; x < r.left + 40 && !blue; ++x)
                         blue = pixelAt(POINT{x, y}) == platform::gdi::toRgb565(RGB(0, 0, 255));
                 EXPECT_TRUE(blue) << "the text in the colour the dialog set";
                 RECT d;
                 GetWindowRect(dialog, &d);
                 // Two pixels in from the dialog's bottom-left corner, a point outside the label,
                 // which begins at 10 dialog units.
                 EXPECT_EQ(pixelAt(POINT{d.left + 2, d.bottom - 2}), platform::gdi::toRgb565(RGB(0, 255, 0)))
                     << "WM_CTLCOLORDLG's brush fills the dialog";
                 EndDialog(dialog, 1);
             });
    EXPECT_EQ(result, 1);
    // Deleted only once the dialog is gone and nothing can paint with them any more.
    DeleteObject(red);
    DeleteObject(green);
}

}  // namespace
