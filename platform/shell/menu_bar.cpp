// SHCreateMenuBar and the menu bar window.
#include <aygshell.h>

#include <memory>
#include <mutex>

#include "menu_windows.h"
#include "platform/kernel/last_error.h"
#include "platform/resources/menu.h"
#include "platform/window/window_class.h"
#include "shell_layout.h"
#include "window_states.h"

namespace platform::shell {

namespace {

// Buttons share the bar in slots of a third of its width (fewer buttons leave
// the rest of the bar empty, as auto-sized buttons do).
constexpr int kButtonSlots = 3;

// A button as drawn and hit-tested. Its rect is set by layOut only while the button is visible,
// and paint, buttonAt and menuBarButtons all skip hidden buttons.
struct BarButton {
    std::u16string caption;
    UINT command = 0;
    bool enabled = true;
    bool hidden = false;
    HMENU popup = nullptr;
    RECT rect{0, 0, 0, 0};  // client coordinates
};

// The bar's state, found by window handle. menu is destroyed with the window, and the button
// pop-ups are sub-menus inside it. pressed is the index of the button under the last button-down,
// or -1 when there is none.
struct BarState {
    std::vector<BarButton> buttons;
    HMENU menu = nullptr;  // the loaded menu resource that holds the pop-ups
    int pressed = -1;
};

// Allocated once and never destroyed, so the table can still be used during static destruction.
WindowStates<BarState>& barStates() {
    static auto* states = new WindowStates<BarState>;
    return *states;
}

// Returns a shared pointer, so a handler that holds it keeps the state alive even after
// WM_NCDESTROY has removed the entry.
std::shared_ptr<BarState> stateOf(HWND hwnd) { return barStates().find(hwnd); }

// PtInRect excludes the right and bottom edges, so adjacent slots never both claim a point. Hidden
// buttons keep stale rects and are skipped.
int buttonAt(const BarState& state, POINT point) {
    for (size_t i = 0; i < state.buttons.size(); ++i) {
        const BarButton& b = state.buttons[i];
        if (!b.hidden && PtInRect(&b.rect, point)) return static_cast<int>(i);
    }
    return -1;
}

void layOut(HWND hwnd, BarState& state) {
    RECT client;
    GetClientRect(hwnd, &client);
    // Example: a client width of 241 gives slots of 80 pixels, with visible buttons at 0..80,
    // 80..160 and 160..240. The leftover pixel stays empty.
    const int slot = (client.right - client.left) / kButtonSlots;
    int x = 0;
    for (BarButton& button : state.buttons) {
        // Hidden buttons take no slot, so the visible ones close up toward the left.
        if (button.hidden) continue;
        button.rect = RECT{x, 0, x + slot, client.bottom};
        x += slot;
    }
}

void paint(HWND hwnd, const BarState& state) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RECT topLine{client.left, client.top, client.right, client.top + 1};
    // A one-pixel shadow line along the top edge separates the bar from the window above it.
    FillRect(dc, &topLine, GetSysColorBrush(COLOR_BTNSHADOW));
    SetBkMode(dc, TRANSPARENT);
    for (const BarButton& button : state.buttons) {
        if (button.hidden) continue;
        SetTextColor(dc, GetSysColor(button.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        RECT text = button.rect;
        DrawTextW(dc, button.caption.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    EndPaint(hwnd, &ps);
}

// A disabled button does nothing. A button with a pop-up opens it above itself, with the owner as
// the command target. Any other button posts its command with notification code 0 and the bar as
// lParam, so the owner handles it after this tap has returned.
void pressButton(HWND hwnd, const BarState& state, int index) {
    const BarButton& button = state.buttons[static_cast<size_t>(index)];
    if (!button.enabled) return;
    HWND owner = GetWindow(hwnd, GW_OWNER);
    if (button.popup) {
        RECT anchor = button.rect;
        // A null target maps to screen coordinates, and the RECT is treated as two POINTs, its
        // corners.
        MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&anchor), 2);
        openPopupMenu(button.popup, anchor, hwnd, owner);
        return;
    }
    PostMessageW(owner, WM_COMMAND, MAKEWPARAM(button.command, 0), reinterpret_cast<LPARAM>(hwnd));
}

LRESULT CALLBACK menuBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages sent during CreateWindowEx, such as the first WM_SIZE, arrive before createBar
    // registers the state, so state is null for them and they fall through to DefWindowProcW.
    const auto state = stateOf(hwnd);
    switch (message) {
        case WM_PAINT:
            if (state) {
                paint(hwnd, *state);
                return 0;
            }
            break;
        case WM_SIZE:
            if (state) layOut(hwnd, *state);
            break;
        case WM_LBUTTONDOWN:
            if (state) {
                // The casts to short keep coordinates signed, so a point left of or above the
                // client area comes out negative and hits no button.
                state->pressed =
                    buttonAt(*state, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
                // With the capture, the button-up still reaches the bar when the tap is released
                // outside it.
                if (state->pressed >= 0) SetCapture(hwnd);
            }
            return 0;
        case WM_LBUTTONUP:
            if (state) {
                const int pressed = state->pressed;
                state->pressed = -1;
                if (GetCapture() == hwnd) ReleaseCapture();
                const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                // A command goes out only when the tap is released over the same button it
                // pressed. Sliding off the button cancels the tap.
                if (pressed >= 0 && buttonAt(*state, at) == pressed) pressButton(hwnd, *state, pressed);
            }
            return 0;
        case WM_SETTINGCHANGE:
            // The screen turned: the bar takes the bottom strip of the new work area.
            if (wParam == SETTINGCHANGE_RESET) {
                // Resized as well as moved, because the strip's width follows the new screen
                // width.
                const RECT strip = menuBarStrip();
                SetWindowPos(hwnd, nullptr, strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
            }
            break;
        case WM_NCDESTROY:
            // The pop-ups are sub-menus of this menu and are not destroyed separately.
            if (state && state->menu) DestroyMenu(state->menu);
            barStates().remove(hwnd);
            break;
        default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// call_once registers the class a single time, even when bars are first created on several threads
// at once.
void registerMenuBarClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSW cls{};
        cls.lpfnWndProc = menuBarProc;
        // A system colour index plus one is the class-brush convention for that colour's brush.
        cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
        cls.lpszClassName = kMenuBarClass;
        window::registerSystemClass(cls);
    });
}

// Loads the pop-up menu only when some button needs it. If the menu fails to load, those buttons
// get no pop-up and send their command instead.
std::unique_ptr<BarState> stateFromRecord(const MenuBarRecord& record, HINSTANCE resources) {
    auto state = std::make_unique<BarState>();
    bool anyPopup = false;
    for (const auto& b : record.buttons) anyPopup = anyPopup || b.popupIndex != NOMENU;
    if (anyPopup) state->menu = LoadMenuW(resources, MAKEINTRESOURCEW(record.menuId));
    for (const auto& b : record.buttons) {
        BarButton button;
        button.command = b.command;
        button.enabled = (b.state & TBSTATE_ENABLED) != 0;
        // Separators become hidden buttons, so they take no slot.
        button.hidden = (b.state & TBSTATE_HIDDEN) != 0 || (b.style & TBSTYLE_SEP) != 0;
        if (b.captionId) {
            WCHAR text[128] = {};
            // Captions are cut at 127 characters. A missing string leaves the caption empty.
            if (LoadStringW(resources, b.captionId, text, 128) > 0) button.caption = text;
        }
        if (b.popupIndex != NOMENU && state->menu) button.popup = GetSubMenu(state->menu, b.popupIndex);
        state->buttons.push_back(std::move(button));
    }
    return state;
}

// A menu resource as a bar: each top-level item is a button, a pop-up item
// opening its pop-up, any other sending its command.
std::unique_ptr<BarState> stateFromMenu(HMENU menu) {
    // On null the menu is not taken, and the caller destroys it.
    auto source = resources::menuFromHandle(menu);
    if (!source) return nullptr;
    auto state = std::make_unique<BarState>();
    // The state now owns the menu, and WM_NCDESTROY or a failed createBar destroys it.
    state->menu = menu;
    for (size_t i = 0; i < source->items.size(); ++i) {
        const auto& item = source->items[i];
        BarButton button;
        button.caption = item.text;
        button.command = item.id;
        button.enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
        button.hidden = (item.flags & MF_SEPARATOR) != 0;
        // Item i of the parsed menu is position i in the handle, so GetSubMenu finds the matching
        // pop-up.
        if (item.popup) button.popup = GetSubMenu(menu, static_cast<int>(i));
        state->buttons.push_back(std::move(button));
    }
    return state;
}

// Takes the state, and with it the loaded menu, also when it fails.
HWND createBar(HWND owner, std::unique_ptr<BarState> state, bool hidden) {
    if (!state) return nullptr;
    registerMenuBarClass();
    const RECT strip = menuBarStrip();
    // WS_EX_NOACTIVATE keeps taps on the bar from taking activation from the owner. WS_POPUP with
    // an owner makes the bar an owned top-level window.
    HWND bar = CreateWindowExW(WS_EX_NOACTIVATE, kMenuBarClass, u"", WS_POPUP, strip.left, strip.top,
                               strip.right - strip.left, strip.bottom - strip.top, owner, nullptr, nullptr, nullptr);
    if (!bar) {
        if (state->menu) DestroyMenu(state->menu);
        return nullptr;
    }
    // The state becomes shared only after creation succeeds. It is added before layOut and
    // ShowWindow so that WM_PAINT can find it.
    std::shared_ptr<BarState> shared = std::move(state);
    barStates().add(bar, shared);
    // The WM_SIZE sent during creation came before the state existed, so the first layout is done
    // here.
    layOut(bar, *shared);
    if (!hidden) ShowWindow(bar, SW_SHOWNOACTIVATE);
    return bar;
}

}  // namespace

HWND createMenuBarWindow(HWND owner, const MenuBarRecord* record, HINSTANCE resources, bool hidden) {
    // A null record gives a bar with no buttons.
    return createBar(owner, record ? stateFromRecord(*record, resources) : std::make_unique<BarState>(), hidden);
}

std::vector<MenuBarButton> menuBarButtons(HWND bar) {
    std::vector<MenuBarButton> result;
    WCHAR name[32] = {};
    // A handle of another class, or an invalid one, yields an empty list before any state lookup.
    if (!GetClassNameW(bar, name, 32) || std::u16string_view(name) != kMenuBarClass) return result;
    const auto state = stateOf(bar);
    if (!state) return result;
    POINT origin{0, 0};
    // The client origin in screen coordinates is added to each client rect. Example: an origin of
    // (0, 294) turns 80,0,160,26 into 80,294,160,320.
    ClientToScreen(bar, &origin);
    for (const BarButton& b : state->buttons) {
        if (b.hidden) continue;
        result.push_back(MenuBarButton{RECT{b.rect.left + origin.x, b.rect.top + origin.y, b.rect.right + origin.x,
                                            b.rect.bottom + origin.y},
                                       b.caption, b.command, b.enabled, b.popup});
    }
    return result;
}

}  // namespace platform::shell

using namespace platform::shell;
using platform::kernel::setLastError;

// Builds the bar in one of three ways: empty, from a menu resource whose top-level items become
// buttons, or from a menu-bar record. hwndMB is written only on success.
extern "C" BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* pmb) {
    if (!pmb || pmb->cbSize != sizeof(SHMENUBARINFO)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsWindow(pmb->hwndParent)) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const bool hidden = (pmb->dwFlags & SHCMBF_HIDDEN) != 0;
    HWND bar = nullptr;
    if (pmb->dwFlags & SHCMBF_EMPTYBAR) {
        bar = createMenuBarWindow(pmb->hwndParent, nullptr, pmb->hInstRes, hidden);
    } else if (pmb->dwFlags & SHCMBF_HMENU) {
        HMENU menu = LoadMenuW(pmb->hInstRes, MAKEINTRESOURCEW(pmb->nToolBarId));
        // Returns FALSE with LoadMenuW's own last error.
        if (!menu) return FALSE;
        auto state = stateFromMenu(menu);
        // createBar returns null for a null state without touching the menu, so the menu is
        // destroyed here.
        if (!state) DestroyMenu(menu);
        bar = createBar(pmb->hwndParent, std::move(state), hidden);
    } else {
        auto record = loadMenuBarRecord(pmb->hInstRes, pmb->nToolBarId);
        if (!record) return FALSE;
        bar = createMenuBarWindow(pmb->hwndParent, &*record, pmb->hInstRes, hidden);
    }
    if (!bar) return FALSE;
    pmb->hwndMB = bar;
    return TRUE;
}
