// TranslateAcceleratorW: a key message that matches an entry of the table
// becomes WM_COMMAND (the entry's command, 1 in the high word) sent to the
// window. Virtual-key entries match WM_KEYDOWN and WM_SYSKEYDOWN with the
// modifiers held exactly as the entry asks (Alt only through
// WM_SYSKEYDOWN's path or FALT); character entries match WM_CHAR and
// WM_SYSCHAR by character.
#include "platform/kernel/last_error.h"
#include "platform/resources/accelerator_table.h"

namespace {

bool held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

bool matches(const ACCEL& entry, const MSG& msg) {
    const bool virtualKey = (entry.fVirt & FVIRTKEY) != 0;
    if (virtualKey) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
        if (entry.key != static_cast<WORD>(msg.wParam)) return false;
        return held(VK_CONTROL) == ((entry.fVirt & FCONTROL) != 0) && held(VK_SHIFT) == ((entry.fVirt & FSHIFT) != 0) &&
            held(VK_MENU) == ((entry.fVirt & FALT) != 0);
    }
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
    if (entry.key != static_cast<WORD>(msg.wParam)) return false;
    // A character entry with FALT wants the character typed with Alt.
    return ((entry.fVirt & FALT) != 0) == (msg.message == WM_SYSCHAR);
}

}  // namespace

extern "C" int WINAPI TranslateAcceleratorW(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto table = platform::resources::acceleratorTableFromHandle(hAccTable);
    if (!table) return 0;
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    for (const ACCEL& entry : table->entries) {
        if (!matches(entry, *lpMsg)) continue;
        SendMessageW(hWnd, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return 1;
    }
    return 0;
}
