// GetWindowLongW, SetWindowLongW and their pointer-wide forms; procedure tokens.
#include <algorithm>
#include <vector>

#include "messaging.h"
#include "paint.h"
#include "platform/kernel/current.h"
#include "platform/kernel/last_error.h"
#include "screen_changes.h"
#include "window.h"
#include "window_procedures.h"

namespace platform::window {

namespace {

// Tokens are LONG values whose upper 16 bits are all set. The low 16 bits hold an index plus 1.
constexpr uint32_t kTokenBase = 0xFFFF0000u;
// Tokens are used only when a pointer cannot fit in a LONG. Otherwise the procedure pointer itself
// is the value.
constexpr bool kWidePointers = sizeof(void*) > sizeof(LONG);

std::vector<WNDPROC>& tokens() {
    // The token table only grows, so a token handed out earlier keeps naming the same procedure.
    static auto* list = new std::vector<WNDPROC>;
    return *list;
}

}  // namespace

bool isProcedureToken(LONG_PTR value) {
    if (!kWidePointers) return false;
    const auto raw = static_cast<uint64_t>(value);
    const uint32_t high = static_cast<uint32_t>(raw >> 32);
    const uint32_t low = static_cast<uint32_t>(raw);
    // A token stored as a LONG is negative, so it arrives sign-extended. 0xFFFF0001 becomes
    // 0xFFFFFFFFFFFF0001: the high half is all ones and the low half starts with 0xFFFF, so it
    // counts as a token.
    return (high == 0 || high == 0xFFFFFFFFu) && (low & 0xFFFF0000u) == kTokenBase;
}

LONG procedureToLong(WNDPROC proc) {
    if (!kWidePointers) return static_cast<LONG>(reinterpret_cast<LONG_PTR>(proc));
    if (!proc) return 0;
    WindowLock lock(windowLock());
    auto& list = tokens();
    // The same procedure always gets the same token. A new procedure is appended.
    auto it = std::find(list.begin(), list.end(), proc);
    size_t index = static_cast<size_t>(it - list.begin());
    if (it == list.end()) {
        // At most 0xFFFF procedures get tokens, so index + 1 fits in 16 bits. Once the table is
        // full, a new procedure is reported as 0.
        if (list.size() >= 0xFFFF) return 0;
        list.push_back(proc);
    }
    // Indexes start at 1, so the first procedure's token is 0xFFFF0001 and a token's low bits are
    // never 0.
    return static_cast<LONG>(kTokenBase | static_cast<uint32_t>(index + 1));
}

WNDPROC procedureFromValue(LONG_PTR value) {
    if (!isProcedureToken(value)) return reinterpret_cast<WNDPROC>(value);
    WindowLock lock(windowLock());
    const uint32_t index = static_cast<uint32_t>(value) & 0xFFFFu;
    // An index of 0, or one beyond the table, names no procedure and yields null.
    if (index == 0 || index > tokens().size()) return nullptr;
    return tokens()[index - 1];
}

}  // namespace platform::window

using namespace platform::window;
using platform::kernel::setLastError;

namespace {

// The cell behind a non-negative index: 4-aligned and inside the extra bytes.
LONG_PTR* extraCell(Window& window, int index) {
    // With cbWndExtra 8, indexes 0 and 4 are valid, 8 fails because 12 exceeds 8, and 2 fails
    // alignment. Each cell answers to one 4-byte index.
    if (index < 0 || index % 4 != 0 || index + 4 > window.windowClass->windowExtra) return nullptr;
    return &window.extra[static_cast<size_t>(index / 4)];
}

bool readLong(HWND hwnd, int index, bool wide, LONG_PTR& value) {
    WindowLock lock(windowLock());
    auto window = resolveWindow(hwnd);
    if (!window) return false;
    switch (index) {
        case GWL_WNDPROC:
            // The narrow read of a procedure gives a token that SetWindowLongW and CallWindowProcW
            // turn back into the pointer.
            value = wide ? reinterpret_cast<LONG_PTR>(window->proc) : procedureToLong(window->proc);
            return true;
        // Styles are read through LONG, so the pointer-wide form returns high-bit styles
        // sign-extended.
        case GWL_STYLE: value = static_cast<LONG>(window->style); return true;
        case GWL_EXSTYLE: value = static_cast<LONG>(window->exStyle); return true;
        case GWL_ID: value = static_cast<LONG_PTR>(window->id); return true;
        case GWL_USERDATA: value = window->userData; return true;
        default:
            // Named indexes are negative and are handled above. Any other negative index fails
            // inside extraCell.
            if (LONG_PTR* cell = extraCell(*window, index)) {
                value = *cell;
                return true;
            }
            setLastError(ERROR_INVALID_INDEX);
            return false;
    }
}

// A new style: the frame and the client area may have moved, so the window
// repaints and its DCs follow (window lock held).
void styleChanged(Window& window) {
    // The old area is recorded before repainting and before the DCs are moved.
    noteWindowArea(window);  // it may show, hide or change its frame
    if (!window.parent) fitSurface(window);
    if (isShowing(window)) invalidateSubtree(window);
    else validateSubtree(window);
    // DCs handed out earlier are retargeted, so they follow the new frame.
    retargetDcs(window);
}

LONG_PTR writeLong(HWND hwnd, int index, LONG_PTR value, bool wide) {
    DWORD oldStyle = 0;
    DWORD newStyle = 0;
    bool own = false;
    {
        WindowLock lock(windowLock());
        auto window = resolveWindow(hwnd);
        if (!window) return 0;
        // Style messages go only to the window's own thread. Any other thread's change is stored
        // silently.
        own = window->threadId == platform::kernel::currentThreadId();
        if (index == GWL_STYLE || index == GWL_EXSTYLE) {
            oldStyle = index == GWL_STYLE ? window->style : window->exStyle;
            newStyle = static_cast<DWORD>(value);
        }
    }
    // WM_STYLECHANGING may edit styleNew. The edited value, not the caller's, is what gets stored
    // below.
    STYLESTRUCT styles{oldStyle, newStyle};
    const bool styleIndex = index == GWL_STYLE || index == GWL_EXSTYLE;
    if (styleIndex && own)
        callWindowProcedure(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&styles));

    LONG_PTR previous = 0;
    {
        WindowLock lock(windowLock());
        // The window is looked up again because WM_STYLECHANGING ran without the lock and may have
        // destroyed it.
        auto window = resolveWindow(hwnd);
        if (!window) return 0;
        switch (index) {
            case GWL_WNDPROC: {
                // Only a window of the calling process can have its procedure replaced.
                if (window->processId != platform::kernel::currentProcessId()) {
                    setLastError(ERROR_ACCESS_DENIED);
                    return 0;
                }
                // A LONG on a host with wider pointers can only be a token handed out before.
                WNDPROC proc = wide                                              ? reinterpret_cast<WNDPROC>(value)
                    : (sizeof(void*) > sizeof(LONG) && !isProcedureToken(value)) ? nullptr
                                                                                 : procedureFromValue(value);
                if (!proc) {
                    setLastError(ERROR_INVALID_PARAMETER);
                    return 0;
                }
                // The old procedure is returned in the same form the caller used: a pointer for
                // the wide call, a token for the narrow one.
                previous = wide ? reinterpret_cast<LONG_PTR>(window->proc) : procedureToLong(window->proc);
                window->proc = proc;
                // Procedure, id, user-data and extra-byte writes return early. Only style writes
                // reach the WM_STYLECHANGED send below.
                return previous;
            }
            case GWL_STYLE:
                previous = static_cast<LONG>(window->style);
                window->style = styles.styleNew;
                styleChanged(*window);
                break;
            case GWL_EXSTYLE:
                previous = static_cast<LONG>(window->exStyle);
                window->exStyle = styles.styleNew;
                styleChanged(*window);
                break;
            case GWL_ID:
                previous = static_cast<LONG_PTR>(window->id);
                window->id = static_cast<UINT_PTR>(value);
                return previous;
            case GWL_USERDATA:
                previous = window->userData;
                window->userData = value;
                return previous;
            default: {
                LONG_PTR* cell = extraCell(*window, index);
                if (!cell) {
                    setLastError(ERROR_INVALID_INDEX);
                    return 0;
                }
                previous = *cell;
                *cell = value;
                return previous;
            }
        }
    }
    // The window procedure receives the same STYLESTRUCT that was offered in WM_STYLECHANGING.
    if (own) callWindowProcedure(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&styles));
    return previous;
}

}  // namespace

extern "C" {

LONG WINAPI GetWindowLongW(HWND hWnd, int nIndex) {
    LONG_PTR value = 0;
    // A failed read returns 0, which matches a stored 0. Only the last error tells them apart.
    return readLong(hWnd, nIndex, false, value) ? static_cast<LONG>(value) : 0;
}

LONG WINAPI SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
    // The LONG is sign-extended into writeLong, which lets a token pass isProcedureToken.
    return static_cast<LONG>(writeLong(hWnd, nIndex, dwNewLong, false));
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex) {
    LONG_PTR value = 0;
    return readLong(hWnd, nIndex, true, value) ? value : 0;
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    return writeLong(hWnd, nIndex, dwNewLong, true);
}

LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // Accepts either a real procedure pointer or a token from GetWindowLongW. The procedure is
    // called directly, with no window lock and no message dispatch.
    WNDPROC proc = procedureFromValue(reinterpret_cast<LONG_PTR>(lpPrevWndFunc));
    if (!proc) {
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return proc(hWnd, Msg, wParam, lParam);
}

}  // extern "C"
