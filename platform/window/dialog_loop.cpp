// The modal loop of DialogBoxParamW and MessageBoxW, and EndDialog.
//
// The loop runs on the dialog's thread and ends when EndDialog has been
// called (by the dialog's procedure, or by another thread, which wakes it),
// when WM_QUIT arrives (posted again for the loop outside), or when the
// dialog is destroyed. The owner is enabled again before the dialog goes, so
// that activation passes back to it.
#include "dialog.h"
#include "modal.h"
#include "platform/kernel/last_error.h"

namespace platform::window {

namespace {

bool loopEnded(const DialogState& state) {
    WindowLock lock(windowLock());
    return state.ended;
}

}  // namespace

INT_PTR runModalLoop(HWND dialog, HWND owner) {
    auto state = dialogStateOf(dialog);
    if (!state) return -1;
    ModalOwnerScope ownerScope(owner);
    bool quit = false;
    WPARAM quitCode = 0;
    MSG msg{};
    while (!loopEnded(*state) && IsWindow(dialog)) {
        // A template without WS_VISIBLE shows once the queue has nothing left to do.
        if (!IsWindowVisible(dialog) && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            ShowWindow(dialog, SW_SHOWNORMAL);
            if (auto s = dialogStateOf(dialog); s && s->focus && IsWindow(s->focus)) SetFocus(s->focus);
            continue;
        }
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            quit = true;
            quitCode = msg.wParam;
            break;
        }
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    INT_PTR result;
    {
        WindowLock lock(windowLock());
        result = state->ended ? state->result : (quit ? 0 : -1);
    }
    ownerScope.end();
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
    return result;
}

}  // namespace platform::window

using namespace platform::window;

extern "C" BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
    bool modal;
    {
        WindowLock lock(windowLock());
        auto window = resolveWindow(hDlg);
        if (!window) return FALSE;
        if (!window->dialog) {
            platform::kernel::setLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        window->dialog->ended = true;
        window->dialog->result = nResult;
        modal = window->dialog->modal;
    }
    // The loop may be waiting for messages: from another thread, or on its own
    // thread inside a message sent to it while it waits. This wakes it.
    if (modal) PostMessageW(hDlg, WM_NULL, 0, 0);
    else ShowWindow(hDlg, SW_HIDE);
    return TRUE;
}
