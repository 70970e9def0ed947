// The "Button" class: push buttons, the default push button, owner-drawn
// buttons (WM_DRAWITEM to the parent), check boxes, radio buttons and group
// boxes.
//
// A tap that goes down on a button presses it (it takes the focus and the
// capture); released inside the button (its window region included) the
// button is clicked: auto check boxes and radio buttons change, and the
// parent gets WM_COMMAND with BN_CLICKED. Released outside, nothing happens.
#include <algorithm>

#include "controls.h"
#include "dialog.h"
#include "hit_test.h"

using namespace platform::window;

namespace {

// The extra words.
constexpr int kStateCell = 0;  // BST_* flags, and kTracking
// Holds the font handle that WM_SETFONT stores and WM_GETFONT returns; drawLabel selects it
// through controlFont.
constexpr int kFontCell = 4;
// Shares the state cell with the BST_* flags, but BM_GETCHECK and BM_GETSTATE mask the cell to
// BST_* bits, so this flag is never reported to callers.
constexpr LONG_PTR kTracking = 0x100;  // a tap went down on the button and is not yet released

// Masking with BS_TYPEMASK keeps other style bits, such as window styles, out of every type
// comparison.
DWORD typeOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK; }
LONG_PTR stateOf(HWND hwnd) { return GetWindowLongPtrW(hwnd, kStateCell); }
void setState(HWND hwnd, LONG_PTR state) { SetWindowLongPtrW(hwnd, kStateCell, state); }

bool isCheckType(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool isRadioType(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

COLORREF sysColor(int index) { return GetSysColor(index); }

// Shrinks all four sides by the same amount, e.g. {0,0,20,10} inset by 2 gives {2,2,18,8}.
RECT inset(RECT r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// A brush is made and deleted on each call, so no GDI object is held between draws.
void fill(HDC dc, RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The four bands lie inside r, so the frame takes up the rectangle's own edge pixels; the corners
// are painted twice.
void outline(HDC dc, RECT r, int thickness, COLORREF color) {
    fill(dc, RECT{r.left, r.top, r.right, r.top + thickness}, color);
    fill(dc, RECT{r.left, r.bottom - thickness, r.right, r.bottom}, color);
    fill(dc, RECT{r.left, r.top, r.left + thickness, r.bottom}, color);
    fill(dc, RECT{r.right - thickness, r.top, r.right, r.bottom}, color);
}

// The label is read into a 256-unit buffer, so at most 255 units are drawn; an empty title draws
// nothing and selects no font. The old font is put back, but the text colour and background mode
// stay as set here.
void drawLabel(HWND hwnd, HDC dc, RECT area, UINT format, bool enabled) {
    WCHAR text[256];
    const int length = GetWindowTextW(hwnd, text, static_cast<int>(std::size(text)));
    if (length <= 0) return;
    HGDIOBJ oldFont = SelectObject(dc, controlFont(hwnd, kFontCell));
    SetBkMode(dc, TRANSPARENT);
    if (!enabled) SetTextColor(dc, sysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text, length, &area, format);
    SelectObject(dc, oldFont);
}

// itemState comes from the state cell: BST_PUSHED gives ODS_SELECTED and BST_FOCUS gives
// ODS_FOCUS, and ODS_DISABLED is added when the window is disabled. Without a parent, only the
// background is drawn.
void ownerDraw(HWND hwnd, HDC dc, UINT action) {
    const LONG_PTR state = stateOf(hwnd);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    item.itemAction = action;
    if (state & BST_PUSHED) item.itemState |= ODS_SELECTED;
    if (state & BST_FOCUS) item.itemState |= ODS_FOCUS;
    if (!IsWindowEnabled(hwnd)) item.itemState |= ODS_DISABLED;
    item.hwndItem = hwnd;
    item.hDC = dc;
    GetClientRect(hwnd, &item.rcItem);
    // The background in the parent's colours first, as the owner may draw only a part.
    HBRUSH brush = controlColors(hwnd, dc, WM_CTLCOLORBTN);
    // Only a full draw clears the area; select and focus actions from redraw leave the old pixels
    // for the owner to draw over.
    if (action == ODA_DRAWENTIRE) FillRect(dc, &item.rcItem, brush);
    if (HWND parent = GetParent(hwnd)) SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

// A default push button gets a 2-pixel frame and other push buttons a 1-pixel frame. For a default
// button with client {0,0,80,24}, the face is {2,2,78,22} and the focus rectangle is {4,4,76,20}.
void drawPush(HWND hwnd, HDC dc, const RECT& client, DWORD style, LONG_PTR state) {
    HBRUSH brush = controlColors(hwnd, dc, WM_CTLCOLORBTN);
    FillRect(dc, &client, brush);
    const bool pushed = (state & BST_PUSHED) != 0;
    RECT face = client;
    const bool isDefault = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    outline(dc, face, isDefault ? 2 : 1, sysColor(COLOR_WINDOWFRAME));
    face = inset(face, isDefault ? 2 : 1);
    fill(dc, face, sysColor(pushed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    // The colour is saved and restored here because drawLabel may switch it to gray and does not
    // put it back.
    const COLORREF oldText = SetTextColor(dc, sysColor(pushed ? COLOR_BTNHIGHLIGHT : COLOR_BTNTEXT));
    drawLabel(hwnd, dc, face, DT_CENTER | DT_VCENTER | DT_SINGLELINE, IsWindowEnabled(hwnd) != FALSE);
    SetTextColor(dc, oldText);
    if (state & BST_FOCUS) {
        outline(dc, inset(face, 2), 1, sysColor(COLOR_BTNSHADOW));
    }
}

// Radio buttons are drawn with the same square box as check boxes. A group box's frame starts 6
// pixels down so that its caption, 14 pixels high and inset 6 pixels, sits over the top line.
void drawCheck(HWND hwnd, HDC dc, const RECT& client, DWORD type, LONG_PTR state) {
    HBRUSH brush = controlColors(hwnd, dc, type == BS_GROUPBOX ? WM_CTLCOLORSTATIC : WM_CTLCOLORBTN);
    FillRect(dc, &client, brush);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    if (type == BS_GROUPBOX) {
        RECT frame{client.left, client.top + 6, client.right, client.bottom};
        outline(dc, frame, 1, sysColor(COLOR_BTNSHADOW));
        drawLabel(hwnd, dc, RECT{client.left + 6, client.top, client.right - 6, client.top + 14},
                  DT_LEFT | DT_TOP | DT_SINGLELINE, enabled);
        return;
    }
    constexpr int kBox = 13;
    // Centres the box vertically with integer division: for a client area from 0 to 24, top is (24
    // - 13) / 2 = 5, so the box spans 5 to 18.
    const int top = (client.top + client.bottom - kBox) / 2;
    RECT box{client.left, top, client.left + kBox, top + kBox};
    fill(dc, box, sysColor(COLOR_WINDOW));
    outline(dc, box, 1, sysColor(COLOR_WINDOWFRAME));
    // A mark is a square filled 3 pixels inside the box, 7 by 7 pixels. It is gray when only
    // BST_INDETERMINATE is set and in window-text colour otherwise.
    const LONG_PTR check = state & (BST_CHECKED | BST_INDETERMINATE);
    if (check) {
        fill(dc, inset(box, 3), sysColor(check == BST_INDETERMINATE ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    }
    drawLabel(hwnd, dc, RECT{box.right + 4, client.top, client.right, client.bottom},
              DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled);
}

// Only owner-drawn buttons use action; the other types always repaint their whole client area.
// Every type that is not a check, radio or group box, push and default push included, goes to
// drawPush.
void paint(HWND hwnd, HDC dc, UINT action) {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    const DWORD type = style & BS_TYPEMASK;
    if (type == BS_OWNERDRAW) {
        ownerDraw(hwnd, dc, action);
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    const LONG_PTR state = stateOf(hwnd);
    if (isCheckType(type) || isRadioType(type) || type == BS_GROUPBOX) drawCheck(hwnd, dc, client, type, state);
    else drawPush(hwnd, dc, client, style, state);
}

// A change of the pushed or focus state shows at once.
void redraw(HWND hwnd, UINT action) {
    // Draws straight into a window DC instead of invalidating, so a press shows before the next
    // WM_PAINT; hidden windows and a failed GetDC draw nothing.
    if (!IsWindowVisible(hwnd)) return;
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    paint(hwnd, dc, action);
    ReleaseDC(hwnd, dc);
}

void setPushed(HWND hwnd, bool pushed) {
    const LONG_PTR state = stateOf(hwnd);
    // Returns early when the state is unchanged, so a stream of WM_MOUSEMOVE inside the button
    // does not redraw each time.
    if (((state & BST_PUSHED) != 0) == pushed) return;
    setState(hwnd, pushed ? state | BST_PUSHED : state & ~static_cast<LONG_PTR>(BST_PUSHED));
    redraw(hwnd, ODA_SELECT);
}

void setCheck(HWND hwnd, WPARAM check) {
    const DWORD type = typeOf(hwnd);
    // Push, owner-drawn and group buttons ignore BM_SETCHECK.
    if (!isCheckType(type) && !isRadioType(type)) return;
    // Two-state boxes cannot show indeterminate, so that request checks them instead.
    if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
    // Only the check bits of the request are kept: a wParam of BST_PUSHED masks to zero and
    // unchecks the button. The pushed, focus and tracking bits are left alone.
    const LONG_PTR state = (stateOf(hwnd) & ~static_cast<LONG_PTR>(BST_CHECKED | BST_INDETERMINATE)) |
        static_cast<LONG_PTR>(check & (BST_CHECKED | BST_INDETERMINATE));
    setState(hwnd, state);
    // Invalidates rather than redraws at once, and sends the parent no notification.
    InvalidateRect(hwnd, nullptr, FALSE);
}

// An auto radio button checked unchecks the other auto radio buttons of its group.
void checkRadioInGroup(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    setCheck(hwnd, BST_CHECKED);
    if (!parent) return;
    // GetNextDlgGroupItem wraps around the group, so the walk stops once it comes back to hwnd or
    // gets null. Only auto radio buttons are unchecked; plain radio buttons keep their state.
    for (HWND other = GetNextDlgGroupItem(parent, hwnd, FALSE); other && other != hwnd;
         other = GetNextDlgGroupItem(parent, other, FALSE)) {
        if (typeOf(other) == BS_AUTORADIOBUTTON) setCheck(other, BST_UNCHECKED);
    }
}

void click(HWND hwnd) {
    // An auto three-state box cycles from unchecked to checked to indeterminate and back to
    // unchecked. Other types change nothing but still notify.
    switch (typeOf(hwnd)) {
        case BS_AUTOCHECKBOX: setCheck(hwnd, (stateOf(hwnd) & BST_CHECKED) ? BST_UNCHECKED : BST_CHECKED); break;
        case BS_AUTO3STATE: {
            const LONG_PTR check = stateOf(hwnd) & (BST_CHECKED | BST_INDETERMINATE);
            setCheck(hwnd,
                     check == BST_UNCHECKED     ? BST_CHECKED
                         : check == BST_CHECKED ? BST_INDETERMINATE
                                                : BST_UNCHECKED);
            break;
        }
        case BS_AUTORADIOBUTTON: checkRadioInGroup(hwnd); break;
        default: break;
    }
    // The parent is told after the check state changes, so BM_GETCHECK sent from its handler
    // already sees the new value.
    if (HWND parent = GetParent(hwnd))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

// Whether a point in client coordinates is on the button: inside its
// rectangle and its window region.
bool onButton(HWND hwnd, POINT p) {
    // The window record is read under the window lock.
    WindowLock lock(windowLock());
    auto window = findWindow(hwnd);
    if (!window) return false;
    const RECT client = clientAreaInWindow(*window);
    // Adds the client origin to turn client coordinates into window coordinates, e.g. with the
    // client area starting at (4,20), the point (0,0) becomes (4,20). A point outside the client
    // rectangle is off the button even if the region covers it, and without a region the rectangle
    // alone decides.
    const POINT at{p.x + client.left, p.y + client.top};  // window coordinates
    if (at.x < client.left || at.y < client.top || at.x >= client.right || at.y >= client.bottom) return false;
    return !window->region || window->region->contains(at.x, at.y);
}

void release(HWND hwnd, bool clicked) {
    const LONG_PTR state = stateOf(hwnd);
    if (!(state & kTracking)) return;
    // Tracking is cleared before ReleaseCapture, so if that delivers WM_CAPTURECHANGED here, the
    // nested release finds no tracking and returns.
    setState(hwnd, state & ~kTracking);
    if (GetCapture() == hwnd) ReleaseCapture();
    setPushed(hwnd, false);
    if (clicked && IsWindow(hwnd)) click(hwnd);
}

// Tells dialog code what kind of control this is: group boxes count as static, and check boxes and
// owner-drawn buttons as plain buttons.
LRESULT dialogCode(HWND hwnd) {
    switch (typeOf(hwnd)) {
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
    }
}

}  // namespace

namespace platform::window {

LRESULT CALLBACK buttonProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // Checked only at creation, so a later BM_SETSTYLE to or from BS_GROUPBOX keeps the
            // setting made here.
            if (typeOf(hwnd) == BS_GROUPBOX) setHitTransparent(hwnd, true);
            return 0;
        case WM_GETDLGCODE: return dialogCode(hwnd);
        case WM_LBUTTONDOWN:
            // Tracking is set first, so the WM_MOUSEMOVE and WM_LBUTTONUP that follow under the
            // capture are handled.
            setState(hwnd, stateOf(hwnd) | kTracking);
            SetCapture(hwnd);
            if (GetFocus() != hwnd) SetFocus(hwnd);
            setPushed(hwnd, true);
            return 0;
        case WM_MOUSEMOVE:
            // Moves under capture push the button in or out as the pointer crosses it. The SHORT
            // casts keep positions left of or above the client area negative, e.g. a low word of
            // 0xFFFB becomes -5.
            if (stateOf(hwnd) & kTracking)
                setPushed(hwnd,
                          onButton(hwnd,
                                   POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))}));
            return 0;
        case WM_LBUTTONUP:
            release(hwnd,
                    onButton(hwnd, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))}));
            return 0;
        case WM_CAPTURECHANGED:
        // Losing the capture or a cancel ends the press without a click.
        case WM_CANCELMODE: release(hwnd, false); return 0;
        case WM_KEYDOWN:
            // The space key presses without capturing; key repeats leave the state as it is.
            if (wParam == VK_SPACE) {
                setState(hwnd, stateOf(hwnd) | kTracking);
                setPushed(hwnd, true);
            }
            return 0;
        case WM_KEYUP:
            // The click happens wherever the pointer is, but only if tracking was started, so a
            // space release without its press does nothing.
            if (wParam == VK_SPACE) release(hwnd, true);
            return 0;
        case WM_SETFOCUS:
            // Records this button as the focus in the parent's dialog state, when the parent has
            // one, under the window lock.
            setState(hwnd, stateOf(hwnd) | BST_FOCUS);
            if (auto state = dialogStateOf(GetParent(hwnd))) {
                WindowLock lock(windowLock());
                state->focus = hwnd;
            }
            redraw(hwnd, ODA_FOCUS);
            return 0;
        case WM_KILLFOCUS:
            setState(hwnd, stateOf(hwnd) & ~static_cast<LONG_PTR>(BST_FOCUS));
            // Focus moving away in the middle of a press ends it without a click.
            release(hwnd, false);
            redraw(hwnd, ODA_FOCUS);
            return 0;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
        case WM_SETTEXT: {
            // The default procedure stores the text first, so the repaint draws the new label.
            const LRESULT done = DefWindowProcW(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return done;
        }
        case WM_SETFONT:
            SetWindowLongPtrW(hwnd, kFontCell, static_cast<LONG_PTR>(wParam));
            if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_GETFONT: return GetWindowLongPtrW(hwnd, kFontCell);
        case BM_GETCHECK: return stateOf(hwnd) & (BST_CHECKED | BST_INDETERMINATE);
        case BM_SETCHECK: setCheck(hwnd, wParam); return 0;
        // Reports the check, pushed and focus bits, never kTracking.
        case BM_GETSTATE: return stateOf(hwnd) & (BST_CHECKED | BST_INDETERMINATE | BST_PUSHED | BST_FOCUS);
        // Changes only the pushed look; no tracking starts, so no click follows.
        case BM_SETSTATE: setPushed(hwnd, wParam != 0); return 0;
        case BM_SETSTYLE: {
            const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
            // Replaces only the type bits: other style bits are kept and extra bits in wParam are
            // dropped.
            SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>((style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
            if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case BM_CLICK:
            // Clicks at once with no pressed look; disabled buttons ignore it.
            if (IsWindowEnabled(hwnd)) click(hwnd);
            return 0;
        case WM_ERASEBKGND: return 1;  // the whole button is drawn on WM_PAINT
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (dc) paint(hwnd, dc, ODA_DRAWENTIRE);
            EndPaint(hwnd, &ps);
            return 0;
        }
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::window
