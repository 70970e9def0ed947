/*
 * Provides the shared tools for dialog tests. A recording dialog procedure logs each message and
 * then asks a replaceable handler for an answer. runModal starts a dialog side in a device process
 * of its own and runs the driver on the calling thread once a WM_INITDIALOG has been seen and the
 * device is idle. The input helpers wait for idle after each step, and TemplateBuilder lays out a
 * DLGTEMPLATE as a vector of 16-bit words. The dialog procedure and runModal share the
 * ready-signal pointer, guarded by readyMutex, and the lastDialog atomic, so runModal has to
 * install the signal before the dialog side starts.
 */
#include "dialog_test_support.h"

#include <atomic>
#include <mutex>

#include "platform/kernel/process_control.h"
#include "platform/window/input.h"

namespace dialog_test {

namespace {

// A function-local static, so the handler is constructed on first use whatever the order of static
// initialisation across translation units.
DialogHandler& handler() {
    static DialogHandler h;
    return h;
}

// Null whenever no runModal is waiting. It is read and written only under readyMutex, so the
// Signal on runModal's stack is never touched after runModal clears the pointer.
window_test::Signal*& readySignal() {
    static window_test::Signal* signal = nullptr;
    return signal;
}
std::mutex readyMutex;
// The latest dialog to get WM_INITDIALOG. runModal resets it before starting and takes it
// afterwards to end a dialog that was left up.
std::atomic<HWND> lastDialog{nullptr};

}  // namespace

void setDialogHandler(DialogHandler h) { handler() = std::move(h); }

INT_PTR CALLBACK RecordingDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    window_test::messageLog().add(window_test::Seen{hwnd, message, wParam, lParam, GetCurrentThreadId()});
    std::optional<INT_PTR> answer;
    // With no handler set, answer stays empty and the procedure returns FALSE, meaning the message
    // was not handled.
    if (handler()) answer = handler()(hwnd, message, wParam, lParam);
    // The handler has already run here, so whatever it does for WM_INITDIALOG is done before the
    // driver is released.
    if (message == WM_INITDIALOG) {
        lastDialog = hwnd;
        std::lock_guard lock(readyMutex);
        if (readySignal()) readySignal()->set();
    }
    return answer.value_or(FALSE);
}

DialogHandler endOnCommand() {
    return [](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<INT_PTR> {
        if (message != WM_COMMAND) return std::nullopt;
        EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
    };
}

void runModal(const std::function<void()>& dialogSide, const std::function<void()>& driver) {
    window_test::Signal ready;
    {
        std::lock_guard lock(readyMutex);
        readySignal() = &ready;
    }
    // Reset before the process starts, so a handle from an earlier run cannot be mistaken for this
    // run's dialog.
    lastDialog = nullptr;
    window_test::DeviceProcess process([&] {
        // A process of its own, so that the device counts its thread when it waits for idle.
        WNDCLASSW cls{};
        cls.lpfnWndProc = window_test::RecordingProc;
        cls.lpszClassName = window_test::kRecordingClass;
        cls.cbWndExtra = window_test::kRecordingExtraBytes;
        cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        RegisterClassW(&cls);
        dialogSide();
    });
    // Generous: a sanitizer build takes long to load the fonts the first time.
    const bool started = ready.wait(60000);
    {
        std::lock_guard lock(readyMutex);
        // Cleared before the driver runs, so any later WM_INITDIALOG finds null instead of a
        // Signal whose scope has ended.
        readySignal() = nullptr;
    }
    if (!started) {
        ADD_FAILURE() << "no dialog started";
    } else {
        settle();
        driver();
        settle();
        // exchange takes the handle only once, and IsWindow skips a dialog that has already been
        // destroyed. Ending the dialog lets the device thread leave its modal loop, so waitForExit
        // can return.
        if (HWND left = lastDialog.exchange(nullptr); left && IsWindow(left)) {
            ADD_FAILURE() << "the dialog is still up";
            EndDialog(left, -2);
        }
    }
    // This runs even when no dialog started, so the device process is still waited for.
    EXPECT_TRUE(process.waitForExit(20000));
}

void settle() { EXPECT_TRUE(platform::kernel::waitUntilIdle(std::chrono::seconds(10))); }

void tapAt(POINT p) { tapAt(p.x, p.y); }

void tapAt(int x, int y) {
    platform::window::tapDown(x, y);
    settle();
    platform::window::tapUp(x, y);
    settle();
}

void pressKey(BYTE vk) {
    platform::window::deviceKey(vk, true);

    platform::window::deviceKey(vk, false);
    settle();
}

POINT centreOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    // Integer midpoint of the screen rectangle. For example, left 10 and right 41 give x 25.
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TemplateBuilder::TemplateBuilder(DWORD style, DWORD exStyle, short x, short y, short cx, short cy,
                                 const std::u16string& title) {
    // Header words in order: style low and high, extended style low and high, the item count at
    // index 4, position and size, a zero for no menu, a zero for the default class, then the
    // null-terminated title.
    word(LOWORD(style));
    word(HIWORD(style));
    word(LOWORD(exStyle));
    word(HIWORD(exStyle));
    word(0);  // item count, counted up by item()
    word(static_cast<WORD>(x));
    word(static_cast<WORD>(y));
    word(static_cast<WORD>(cx));
    word(static_cast<WORD>(cy));
    word(0);  // no menu
    word(0);  // the dialog class
    text(title);
}

TemplateBuilder& TemplateBuilder::item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom,
                                       const std::u16string& title) {
    align();
    // Index 4 is the count word written by the constructor, so each item bumps it in place.
    ++words_[4];
    word(LOWORD(style));
    word(HIWORD(style));
    word(0);
    word(0);
    word(static_cast<WORD>(x));
    word(static_cast<WORD>(y));
    word(static_cast<WORD>(cx));
    word(static_cast<WORD>(cy));
    word(id);
    // 0xFFFF says the next word is a predefined class atom such as kButtonAtom, not a class name
    // string.
    word(0xFFFF);
    word(classAtom);
    text(title);
    word(0);  // no creation data
    return *this;
}

// Points into words_, so a later item() call may reallocate the vector and invalidate this
// pointer.
LPCDLGTEMPLATEW TemplateBuilder::get() { return reinterpret_cast<LPCDLGTEMPLATEW>(words_.data()); }

void TemplateBuilder::word(WORD w) { words_.push_back(w); }

void TemplateBuilder::text(const std::u16string& s) {
    for (char16_t c : s) word(c);
    word(0);
}

// Items start on four-byte boundaries; the vector's storage is 4-aligned.
void TemplateBuilder::align() {
    // An odd word count would put the next item at 2 mod 4 bytes, and one padding word fixes that.
    // For example, 11 header words plus the title "Hi" (3 words) make 14 words, which is even, so
    // no padding is added.
    if (words_.size() % 2) word(0);
}

}  // namespace dialog_test
