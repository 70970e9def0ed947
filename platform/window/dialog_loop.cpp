// The modal loop of DialogBoxParamW and MessageBoxW, and EndDialog.
//
// The loop runs on the dialog's thread and ends when EndDialog has been
// called (by the dialog's procedure, or by another thread, which wakes it),
// when WM_QUIT arrives (posted again for the loop outside), or when the
// dialog is destroyed. The owner is enabled again before the dialog goes, so
// that activation passes back to it.
#include <deque>
#include <mutex>

#include "dialog.h"
#include "dialog_info.h"
#include "modal.h"
#include "platform/kernel/last_error.h"

namespace platform::window {

namespace {

struct EndedRecord {
    std::mutex mutex;
    std::deque<EndedDialog> dialogs;
};
EndedRecord& endedRecord() {
    static auto* record = new EndedRecord;
    return *record;
}

// What a modal call returns is seen by its caller only; the simulator reads it here.
void recordEnded(HWND dialog, INT_PTR result) {
    EndedDialog ended;
    ended.result = result;
    {
        WindowLock lock(windowLock());
        if (auto window = findWindow(dialog)) {
            ended.title = window->text;
            ended.processId = window->processId;
        }
    }
    auto& record = endedRecord();
    std::lock_guard lock(record.mutex);
    if (record.dialogs.size() == kEndedDialogsKept) record.dialogs.pop_front();
    record.dialogs.push_back(std::move(ended));
}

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
    recordEnded(dialog, result);
    ownerScope.end();
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
    return result;
}

std::vector<EndedDialog> endedDialogs() {
    auto& record = endedRecord();
    std::lock_guard lock(record.mutex);
    return {record.dialogs.begin(), record.dialogs.end()};
}

void clearEndedDialogs() {
    auto& record = endedRecord();
    std::lock_guard lock(record.mutex);
    record.dialogs.clear();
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
