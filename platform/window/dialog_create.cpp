// Dialogs from templates: CreateDialogParamW, CreateDialogIndirectParamW and
// the creation half of DialogBoxParamW. The template's font gives the base
// units; its rectangle (the client area, in dialog units) is placed relative
// to the owner's client area (the screen's with DS_ABSALIGN, centred with
// DS_CENTER) and kept on the work area; controls are made in template order.
#include <algorithm>
#include <cstring>

#include "controls.h"
#include "dialog.h"
#include "platform/kernel/last_error.h"
#include "platform/resources/resource_lookup.h"
#include "screen.h"
#include "window_class.h"
#include "window_pos.h"

namespace platform::window {

namespace {

using kernel::setLastError;

// Indirect templates come without a size: the reader stops where the
// template ends, so it is given room for the largest one.
constexpr size_t kIndirectTemplateLimit = 0x10000;
// Point sizes become pixels at 96 per inch against 72 points per inch. For 9 points, scale(9, 96,
// 72) gives 12, so lfHeight -12 asks for a character height of 12 pixels.
constexpr int kPixelsPerInch = 96;  // the display's LOGPIXELSY

// value*base is taken in 64 bits, so it cannot overflow int before the division. For example,
// scale(-2, 6, 8): -12 minus 4 is -16, and -16 / 8 = -2, which rounds -1.5 away from zero.
int scale(int value, int base, int divisor) {
    // MulDiv's rounding: half away from zero.
    const long long product = static_cast<long long>(value) * base;
    const long long half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

HFONT fontOfTemplate(const DialogTemplate& t) {
    LOGFONTW logFont{};
    logFont.lfHeight = -scale(t.pointSize, kPixelsPerInch, 72);
    // A weight of 0 in the template means normal. The face is cut short so the zeroed LOGFONTW
    // keeps its terminator.
    logFont.lfWeight = t.weight ? t.weight : FW_NORMAL;
    logFont.lfItalic = t.italic ? 1 : 0;
    logFont.lfCharSet = t.charset;
    const size_t length = std::min(t.face.size(), std::size(logFont.lfFaceName) - 1);
    std::memcpy(logFont.lfFaceName, t.face.data(), length * sizeof(WCHAR));
    return CreateFontIndirectW(&logFont);
}

// A numbered class goes to predefinedClassName, which may give null; createControls reports that
// as ERROR_CANNOT_FIND_WND_CLASS. A name that is neither number nor text gives "Dialog".
const WCHAR* classNameOf(const TemplateName& name) {
    if (name.kind == TemplateName::Kind::Number) return predefinedClassName(name.number);
    if (name.kind == TemplateName::Kind::Text) return name.text.c_str();
    return u"Dialog";
}

// The dialog's window rectangle in screen coordinates.
RECT placeDialog(const DialogTemplate& t, SIZE units, HWND owner) {
    // The template's rectangle is the client area. AdjustWindowRectEx grows it to the window's
    // size, and its negative left and top move the origin out past the border: -4 and -24 turn a
    // client origin of 30,40 into a window origin of 26,16.
    RECT client = dialogUnitsToPixels(RECT{t.x, t.y, t.x + t.cx, t.y + t.cy}, units);
    RECT frame{0, 0, client.right - client.left, client.bottom - client.top};
    AdjustWindowRectEx(&frame, t.style, FALSE, t.exStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const RECT area = workArea();
    POINT at{client.left + frame.left, client.top + frame.top};
    // DS_CENTER centres the dialog on the work area and ignores the template position. Without
    // DS_ABSALIGN, the position is offset by the owner's client origin. With no owner, it stays in
    // screen coordinates.
    if (t.style & DS_CENTER) {
        at = POINT{area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2};
    } else if (!(t.style & DS_ABSALIGN) && owner) {
        POINT origin{0, 0};
        ClientToScreen(owner, &origin);
        at.x += origin.x;
        at.y += origin.y;
    }
    // Kept on the work area as far as it fits.
    at.x = std::max<LONG>(area.left, std::min<LONG>(at.x, area.right - width));
    at.y = std::max<LONG>(area.top, std::min<LONG>(at.y, area.bottom - height));
    return RECT{at.x, at.y, at.x + width, at.y + height};
}

// An image a static control names by resource id (ICON and bitmap statements).
void loadStaticImage(HWND control, const DialogItemTemplate& item, HINSTANCE instance) {
    // The numbered title is the resource id. Only SS_ICON and SS_BITMAP statics load anything, and
    // a failed load leaves the control without an image.
    const DWORD type = item.style & SS_TYPEMASK;
    LPCWSTR id = MAKEINTRESOURCEW(item.title.number);
    if (type == SS_ICON) {
        if (HICON icon = LoadIconW(instance, id)) SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    } else if (type == SS_BITMAP) {
        if (HBITMAP bitmap = LoadBitmapW(instance, id))
            SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    }
}

bool createControls(HWND dialog, const DialogTemplate& t, HINSTANCE instance, SIZE units, HFONT font,
                    DialogState& state) {
    // Creation stops at the first control that cannot be made. Controls already made stay children
    // of the dialog, which the caller then destroys.
    for (const DialogItemTemplate& item : t.items) {
        const WCHAR* className = classNameOf(item.windowClass);
        if (!className) {
            setLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return false;
        }
        RECT r = dialogUnitsToPixels(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}, units);
        const bool numberedTitle = item.title.kind == TemplateName::Kind::Number;
        LPCWSTR title = item.title.kind == TemplateName::Kind::Text ? item.title.text.c_str() : u"";
        LPVOID data = item.creationData.empty() ? nullptr : const_cast<uint8_t*>(item.creationData.data());
        // Each control is forced to WS_CHILD without WS_POPUP and gets WS_EX_NOPARENTNOTIFY. Its
        // child id is the low 16 bits of the template id.
        HWND control =
            CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, className, title, (item.style | WS_CHILD) & ~WS_POPUP,
                            r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id & 0xFFFF)), instance, data);
        if (!control) return false;
        // The template font reaches each control through WM_SETFONT without a redraw.
        if (font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (numberedTitle && sameClassName(className, u"Static")) loadStaticImage(control, item, instance);
        // The first BS_DEFPUSHBUTTON in template order becomes the default id. Later ones leave it
        // unchanged.
        if (sameClassName(className, u"Button") && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && !state.defaultId)
            state.defaultId = static_cast<WORD>(item.id);
    }
    return true;
}

}  // namespace

// Horizontal units are quarters of the base width, and vertical ones eighths of the base height.
// With base units 7 by 16, x 10 becomes (70 + 2) / 4 = 18 and y 20 becomes (320 + 4) / 8 = 40.
RECT dialogUnitsToPixels(const RECT& units, SIZE baseUnits) {
    return RECT{scale(units.left, baseUnits.cx, 4), scale(units.top, baseUnits.cy, 8),
                scale(units.right, baseUnits.cx, 4), scale(units.bottom, baseUnits.cy, 8)};
}

HWND createDialogFromTemplate(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM initParam,
                              bool modal, bool showLater) {
    // An owner handle that resolves to no window fails before anything is made.
    if (owner && !resolveWindow(owner)) return nullptr;
    auto state = std::make_shared<DialogState>();
    state->modal = modal;
    state->proc = proc;
    if (t.hasFont) {
        state->font = fontOfTemplate(t);
        // ownsFont is set only when the font was actually made. If CreateFontIndirectW fails, the
        // system font's base units are used and nothing is deleted later.
        state->ownsFont = state->font != nullptr;
    }
    state->baseUnits = state->font ? baseUnitsOfFont(state->font) : systemBaseUnits();

    // A dialog's owner is a top-level window; a child given as the owner stands for its top-level window.
    HWND ownerTop = owner;
    // A child dialog keeps the given window as its parent. A top-level dialog is owned by the
    // owner's top-level window.
    if (owner && !(t.style & WS_CHILD)) {
        WindowLock lock(windowLock());
        if (auto window = findWindow(owner)) ownerTop = topLevelOf(*window).handle;
    }
    // A child dialog's template rectangle is converted as it stands, relative to its parent, with
    // no frame, centring or work-area clamping.
    const RECT place = (t.style & WS_CHILD)
        ? dialogUnitsToPixels(RECT{t.x, t.y, t.x + t.cx, t.y + t.cy}, state->baseUnits)
        : placeDialog(t, state->baseUnits, ownerTop);
    // WS_VISIBLE is removed so the dialog stays hidden while its controls are made and
    // WM_INITDIALOG runs; it is shown at the end only if the template had it. Top-level dialogs
    // always get WS_POPUP.
    DWORD style = t.style & ~WS_VISIBLE;
    if (!(style & WS_CHILD)) style |= WS_POPUP;
    HWND dialog =
        CreateWindowExW(t.exStyle, classNameOf(t.windowClass), t.title.c_str(), style, place.left, place.top,
                        place.right - place.left, place.bottom - place.top, ownerTop, nullptr, instance, nullptr);
    if (!dialog) {
        if (state->ownsFont) DeleteObject(state->font);
        return nullptr;
    }
    {
        WindowLock lock(windowLock());
        auto window = findWindow(dialog);
        if (!window) return nullptr;
        window->dialog = state;
        // The procedure goes into the DWL_DLGPROC word when the class has the dialog's extra
        // bytes. Otherwise dialogProcedureOf reads state->proc, which is set either way.
        if (window->windowClass->windowExtra >= DLGWINDOWEXTRA)
            window->extra[DWL_DLGPROC / 4] = reinterpret_cast<LONG_PTR>(proc);
    }
    // This is sent after window->dialog is attached, so DefDlgProcW finds the record. With
    // ownsFont set, it leaves the template font in place.
    if (state->font) SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    if (!createControls(dialog, t, instance, state->baseUnits, state->font, *state)) {
        // The error is saved before DestroyWindow, whose messages could overwrite it, and restored
        // for the caller.
        const DWORD error = GetLastError();
        DestroyWindow(dialog);
        setLastError(error);
        return nullptr;
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // WM_INITDIALOG gets the first tab stop as wParam. Its return value decides below whether that
    // default focus is used.
    const LRESULT setFocus = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    if (!IsWindow(dialog)) return nullptr;  // the procedure destroyed it
    // TRUE asks for the default focus: the first tab stop that can take it now,
    // after the procedure has shown, hidden, enabled or disabled controls.
    // FALSE, or no such control: whatever the procedure focused keeps it.
    if (setFocus) first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    {
        HWND focused = GetFocus();
        WindowLock lock(windowLock());
        auto window = findWindow(dialog);
        auto focusWindow = focused ? findWindow(focused) : nullptr;
        // Otherwise a focused descendant of the dialog is recorded. With neither, the record stays
        // null, and restoreFocus then falls back to the first tab stop.
        if (setFocus && first) state->focus = first;
        else if (window && focusWindow && isAncestor(*window, *focusWindow)) state->focus = focused;
    }
    if ((t.style & WS_VISIBLE) && !showLater) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        // The focus is moved only if showing made the dialog the active window and the control
        // still exists.
        if (setFocus && first && IsWindow(first) && GetActiveWindow() == dialog) SetFocus(first);
    }
    // Null if showing the dialog destroyed it.
    return IsWindow(dialog) ? dialog : nullptr;
}

std::shared_ptr<DialogState> dialogStateOf(HWND hwnd) {
    WindowLock lock(windowLock());
    auto window = findWindow(hwnd);
    return window ? window->dialog : nullptr;
}

DLGPROC dialogProcedureOf(HWND hwnd) {
    WindowLock lock(windowLock());
    auto window = findWindow(hwnd);
    // A window that is no dialog has no dialog procedure, whatever its extra bytes hold.
    if (!window || !window->dialog) return nullptr;
    // The DWL_DLGPROC word wins over the record, so a SetWindowLongPtr on that word replaces the
    // procedure.
    if (window->windowClass->windowExtra >= DLGWINDOWEXTRA)
        return reinterpret_cast<DLGPROC>(window->extra[DWL_DLGPROC / 4]);
    return window->dialog->proc;
}

SIZE baseUnitsOfFont(HFONT font) {
    SIZE units{0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    // Without a DC, the result is 0,0, which is raised to 1,1 below.
    if (!dc) return units;
    // A null font measures the stock system font; systemBaseUnits relies on this.
    HGDIOBJ previous = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics{};
    SIZE extent{0, 0};
    static constexpr WCHAR kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (GetTextMetricsW(dc, &metrics) && GetTextExtentPoint32W(dc, kLetters, 52, &extent)) {
        // The width of the 52 letters divided by 26 is twice the average letter width, and halving
        // it rounds up. 364 pixels gives 14, then (14 + 1) / 2 = 7. The height is the font's
        // tmHeight.
        units.cx = (extent.cx / 26 + 1) / 2;
        units.cy = metrics.tmHeight;
    }
    if (previous) SelectObject(dc, previous);
    DeleteDC(dc);
    // Each unit is at least 1, so a failed measurement still gives a nonzero scale.
    if (units.cx <= 0) units.cx = 1;
    if (units.cy <= 0) units.cy = 1;
    return units;
}

SIZE systemBaseUnits() { return baseUnitsOfFont(nullptr); }

}  // namespace platform::window

using namespace platform::window;
using platform::kernel::setLastError;

namespace {

std::optional<DialogTemplate> templateFromResource(HINSTANCE instance, LPCWSTR name) {
    auto bytes = platform::resources::findResourceData(instance, RT_DIALOG, name);
    // A missing resource returns nullopt without setting an error here. A resource that fails to
    // parse sets ERROR_INVALID_DATA.
    if (!bytes) return std::nullopt;
    auto parsed = parseDialogTemplate(*bytes);
    if (!parsed) setLastError(ERROR_INVALID_DATA);
    return parsed;
}

std::optional<DialogTemplate> templateFromMemory(LPCDLGTEMPLATEW data) {
    if (!data) {
        setLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    // The pointer is read as a span of kIndirectTemplateLimit bytes, and the parser stops at the
    // template's own end.
    auto parsed =
        parseDialogTemplate(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data), kIndirectTemplateLimit));
    if (!parsed) setLastError(ERROR_INVALID_DATA);
    return parsed;
}

INT_PTR dialogBox(const std::optional<DialogTemplate>& t, HINSTANCE instance, HWND owner, DLGPROC proc,
                  LPARAM initParam) {
    // As documented: 0 for an owner that is no window, -1 for any other failure.
    if (owner && !resolveWindow(owner)) return 0;
    // A template that could not be read or parsed, or a dialog that could not be made, gives -1.
    if (!t) return -1;
    HWND dialog = createDialogFromTemplate(*t, instance, owner, proc, initParam, true, false);
    if (!dialog) return -1;
    // The call blocks until EndDialog or WM_QUIT, and the dialog is destroyed before it returns.
    return runModalLoop(dialog, owner);
}

}  // namespace

extern "C" {

INT_PTR WINAPI DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
    return dialogBox(templateFromResource(hInstance, lpTemplateName), hInstance, hWndParent, lpDialogFunc, dwInitParam);
}

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    return dialogBox(templateFromMemory(hDialogTemplate), hInstance, hWndParent, lpDialogFunc, dwInitParam);
}

// The modeless form returns as soon as the dialog is made. No loop runs here.
HWND WINAPI CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
    auto t = templateFromResource(hInstance, lpTemplateName);
    return t ? createDialogFromTemplate(*t, hInstance, hWndParent, lpDialogFunc, dwInitParam, false, false) : nullptr;
}

HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    auto t = templateFromMemory(lpTemplate);
    return t ? createDialogFromTemplate(*t, hInstance, hWndParent, lpDialogFunc, dwInitParam, false, false) : nullptr;
}

}  // extern "C"
