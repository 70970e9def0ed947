// The pop-up menu window of a menu-bar button.
#include <algorithm>
#include <memory>
#include <mutex>

#include "menu_windows.h"
#include "platform/resources/menu.h"
#include "platform/window/window_class.h"
#include "window_states.h"

namespace platform::shell {

namespace {

// Pixel sizes. A separator row is shorter than an item row, and the width is at least
// kMinimumWidth.
constexpr int kItemHeight = 22;
constexpr int kSeparatorHeight = 8;
constexpr int kMinimumWidth = 120;
constexpr int kTextInset = 8;

struct PopupItem {
    std::u16string text;
    UINT id = 0;
    bool separator = false;
    bool enabled = true;
    // Rows are stacked from the top of the client area, and each spans the full popup width.
    RECT rect{0, 0, 0, 0};  // client coordinates
};

struct PopupState {
    std::vector<PopupItem> items;
    HWND commandTarget = nullptr;
    // The window that was in the foreground before the popup opened. Closing gives the foreground
    // back to it.
    HWND previousForeground = nullptr;
    // Set by the first close, so that later closes do nothing and the WM_ACTIVATE caused by the
    // close posts no WM_CLOSE.
    bool closing = false;
};

WindowStates<PopupState>& popupStates() {
    static auto* states = new WindowStates<PopupState>;
    return *states;
}

std::shared_ptr<PopupState> stateOf(HWND hwnd) { return popupStates().find(hwnd); }

// Separators match too, and the caller filters them out.
int itemAt(const PopupState& state, POINT point) {
    for (size_t i = 0; i < state.items.size(); ++i) {
        if (PtInRect(&state.items[i].rect, point)) return static_cast<int>(i);
    }
    return -1;
}

// Under capture, taps outside the window still arrive here, in client coordinates that lie outside
// this rectangle.
bool insideClient(HWND hwnd, POINT point) {
    RECT client;
    GetClientRect(hwnd, &client);
    return PtInRect(&client, point);
}

// Closes the menu: gives the capture and the foreground back, then goes.
void closePopup(HWND hwnd, UINT command) {
    const auto state = stateOf(hwnd);
    if (!state || state->closing) return;
    state->closing = true;
    // Read before DestroyWindow, which removes the state from the table.
    const HWND target = state->commandTarget;
    const HWND previous = state->previousForeground;
    if (GetCapture() == hwnd) ReleaseCapture();
    // Handing the foreground back deactivates the popup synchronously, and the closing flag keeps
    // WM_ACTIVATE from posting another close.
    if (previous && IsWindow(previous)) SetForegroundWindow(previous);
    DestroyWindow(hwnd);
    // Posted after the window is gone, with lParam 0. An item whose id is 0 closes the menu
    // without a command.
    if (command) PostMessageW(target, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

void paint(HWND hwnd, const PopupState& state) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    SetBkMode(dc, TRANSPARENT);
    for (const PopupItem& item : state.items) {
        if (item.separator) {
            // A one-pixel line in the vertical middle, inset 2 pixels. Example: a row from 22 to
            // 30 draws at y = 26.
            RECT line{item.rect.left + 2, (item.rect.top + item.rect.bottom) / 2, item.rect.right - 2,
                      (item.rect.top + item.rect.bottom) / 2 + 1};
            FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
            continue;
        }
        SetTextColor(dc, GetSysColor(item.enabled ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
        RECT text = item.rect;
        text.left += kTextInset;
        DrawTextW(dc, item.text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK popupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto state = stateOf(hwnd);
    switch (message) {
        case WM_PAINT:
            if (state) {
                paint(hwnd, *state);
                return 0;
            }
            break;
        case WM_LBUTTONDOWN: {
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // A press outside the client area closes the menu, while a press inside waits for the
            // release.
            if (state && !insideClient(hwnd, at)) closePopup(hwnd, 0);
            return 0;
        }
        case WM_LBUTTONUP: {
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (!state) return 0;
            if (!insideClient(hwnd, at)) {
                closePopup(hwnd, 0);
                return 0;
            }
            const int index = itemAt(*state, at);
            // A release on a separator, on a disabled item or between items leaves the menu open.
            if (index >= 0 && !state->items[index].separator && state->items[index].enabled)
                closePopup(hwnd, state->items[index].id);
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) closePopup(hwnd, 0);
            return 0;
        case WM_ACTIVATE:
            // Another window took over: the menu is done.
            if (LOWORD(wParam) == WA_INACTIVE && state && !state->closing) PostMessageW(hwnd, WM_CLOSE, 0, 0);
            break;  // the default handling gives an activated menu the focus, for Escape
        case WM_CLOSE: closePopup(hwnd, 0); return 0;
        case WM_NCDESTROY: popupStates().remove(hwnd); break;
        default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void registerPopupClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSW cls{};
        cls.lpfnWndProc = popupProc;
        cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_MENU + 1));
        cls.lpszClassName = kPopupMenuClass;
        window::registerSystemClass(cls);
    });
}

}  // namespace

// Builds the item list from the menu, sizes the window, places it, then shows it and takes the
// foreground and the capture. Returns null when the menu cannot be read or the window cannot be
// created.
HWND openPopupMenu(HMENU menu, const RECT& anchor, HWND owner, HWND commandTarget) {
    auto source = resources::menuFromHandle(menu);
    if (!source) return nullptr;
    registerPopupClass();
    auto state = std::make_shared<PopupState>();
    state->commandTarget = commandTarget;
    // Taken before the popup is shown, while the program's window still has the foreground.
    state->previousForeground = GetForegroundWindow();
    int height = 0;
    for (const auto& entry : source->items) {
        PopupItem item;
        item.text = entry.text;
        item.id = entry.id;
        item.separator = (entry.flags & MF_SEPARATOR) != 0;
        // A nested pop-up has no command of its own; it shows as a disabled line.
        item.enabled = !(entry.flags & (MF_GRAYED | MF_DISABLED)) && !entry.popup;
        const int itemHeight = item.separator ? kSeparatorHeight : kItemHeight;
        item.rect = RECT{0, height, 0, height + itemHeight};
        height += itemHeight;
        state->items.push_back(std::move(item));
    }
    // Example: an 80-pixel button gives a width of 120, the minimum.
    const int width = std::max<int>(kMinimumWidth, anchor.right - anchor.left);
    for (PopupItem& item : state->items) item.rect.right = width;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    // Keeps the menu on screen horizontally. Example: with a screen width of 240 and a width of
    // 120, an anchor at x = 160 is moved to 120.
    const int left = std::clamp<int>(anchor.left, 0, std::max(0, screenWidth - width));
    const int outerHeight = height + 2;  // the border
    // The bottom edge meets the anchor's top edge. Example: three items are 66 + 2 = 68 pixels
    // tall, so an anchor top of 294 gives a top of 226. A taller menu is clamped to 0.
    const int top = std::max<int>(0, anchor.top - outerHeight);
    HWND popup = CreateWindowExW(WS_EX_TOPMOST, kPopupMenuClass, u"", WS_POPUP | WS_BORDER, left, top, width + 2,
                                 outerHeight, owner, nullptr, nullptr, nullptr);
    if (!popup) return nullptr;
    // Added before ShowWindow so that the first WM_PAINT finds the items.
    popupStates().add(popup, state);
    ShowWindow(popup, SW_SHOW);
    SetForegroundWindow(popup);
    // The capture brings taps outside the menu here, where they close it.
    SetCapture(popup);
    UpdateWindow(popup);
    return popup;
}

std::vector<RECT> popupMenuItemRects(HWND popup) {
    std::vector<RECT> rects;
    WCHAR name[32] = {};
    // A handle of another class yields an empty list.
    if (!GetClassNameW(popup, name, 32) || std::u16string_view(name) != kPopupMenuClass) return rects;
    const auto state = stateOf(popup);
    if (!state) return rects;
    POINT origin{0, 0};
    ClientToScreen(popup, &origin);
    for (const PopupItem& item : state->items)
        rects.push_back(RECT{item.rect.left + origin.x, item.rect.top + origin.y, item.rect.right + origin.x,
                             item.rect.bottom + origin.y});
    return rects;
}

}  // namespace platform::shell
