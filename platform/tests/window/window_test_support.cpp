/*
 * Records every message of the recording window class and compares it with the tests' tables.
 * RecordingProc appends each message, from any thread, to one mutex-guarded log, then lets the
 * optional test handler answer before DefWindowProcW. checkSequence drains the log, drops ignored
 * messages and, given a filter, all others, then matches entry by entry, where unset fields of an
 * expected entry match anything, and prints both columns on a mismatch. WindowFixture registers
 * the class and clears handler and log before a test, and destroys the thread's top-level windows
 * after. DeviceProcess, DeviceThread, ForeignWindow and Signal run bodies on other threads or in
 * another process.
 */
#include "window_test_support.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>

#include "platform/kernel/process.h"
#include "platform/kernel/process_control.h"
#include "platform/kernel/thread.h"
#include "platform/window/screen.h"

namespace window_test {

namespace {

// A function-local static, so the one handler exists on first use and RecordingProc on every
// thread sees the same one.
Handler& handler() {
    static Handler h;
    return h;
}

// Messages whose presence depends on nothing a test looks at.
bool ignored(UINT message) {
    // checkSequence drops these before comparing, so tables never list them and their count never
    // fails a check.
    switch (message) {
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
        case WM_GETICON:
        case WM_NCHITTEST:
        case WM_NCPAINT: return true;
        default: return false;
    }
}

// Shows every field of a logged message. snprintf truncates anything past the 128-unit buffer.
std::string describe(const Seen& seen) {
    char text[128];
    std::snprintf(text, sizeof text, "%s hwnd=%p wParam=%#lx lParam=%#lx", messageName(seen.message).c_str(),
                  static_cast<void*>(seen.hwnd), static_cast<unsigned long>(seen.wParam),
                  static_cast<unsigned long>(seen.lParam));
    return text;
}

// Shows only the fields the entry sets, which are the same fields matches compares.
std::string describe(const Expected& expected) {
    std::string text = messageName(expected.message);
    char part[64];
    if (expected.hwnd) {
        std::snprintf(part, sizeof part, " hwnd=%p", static_cast<void*>(expected.hwnd));
        text += part;
    }
    // Tests whether the optional holds a value, so an expected wParam of 0 is still printed and
    // compared.
    if (expected.wParam) {
        std::snprintf(part, sizeof part, " wParam=%#lx", static_cast<unsigned long>(*expected.wParam));
        text += part;
    }
    if (expected.lParam) {
        std::snprintf(part, sizeof part, " lParam=%#lx", static_cast<unsigned long>(*expected.lParam));
        text += part;
    }
    return text;
}

bool matches(const Expected& expected, const Seen& seen) {
    if (expected.message != seen.message) return false;
    // A null hwnd in the table matches any window, so a table cannot demand a null window.
    if (expected.hwnd && expected.hwnd != seen.hwnd) return false;
    if (expected.wParam && *expected.wParam != seen.wParam) return false;
    if (expected.lParam && *expected.lParam != seen.lParam) return false;
    return true;
}

}  // namespace

// Messages can arrive from several threads at once, hence the lock.
void MessageLog::add(const Seen& seen) {
    std::lock_guard lock(mutex_);
    seen_.push_back(seen);
}

// Swapping under the lock returns everything logged so far, in arrival order, and leaves the log
// empty in one step.
std::vector<Seen> MessageLog::take() {
    std::lock_guard lock(mutex_);
    std::vector<Seen> taken;
    taken.swap(seen_);
    return taken;
}

// Discards what take returns.
void MessageLog::clear() { take(); }

MessageLog& messageLog() {
    static MessageLog log;
    return log;
}

void setHandler(Handler h) { handler() = std::move(h); }

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logging comes before the handler, so a message the handler answers or refuses still appears
    // in the log.
    messageLog().add(Seen{hwnd, message, wParam, lParam, GetCurrentThreadId()});
    // An empty handler, or an answer of nullopt, falls through to DefWindowProcW.
    if (handler())
        if (auto result = handler()(hwnd, message, wParam, lParam)) return *result;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::string messageName(UINT message) {
    static const struct {
        UINT value;
        const char* name;
    } names[] = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_QUIT, "WM_QUIT"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_SETTINGCHANGE, "WM_SETTINGCHANGE"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_STYLECHANGING, "WM_STYLECHANGING"},
        {WM_STYLECHANGED, "WM_STYLECHANGED"},
        {WM_SETICON, "WM_SETICON"},
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCPAINT, "WM_NCPAINT"},
        {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
        {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
        {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {WM_SYSCHAR, "WM_SYSCHAR"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_TIMER, "WM_TIMER"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
        {WM_HOTKEY, "WM_HOTKEY"},
        {WM_INITDIALOG, "WM_INITDIALOG"},
        {WM_SETFONT, "WM_SETFONT"},
        {WM_DRAWITEM, "WM_DRAWITEM"},
        {WM_CTLCOLORSTATIC, "WM_CTLCOLORSTATIC"},
        {WM_CTLCOLORBTN, "WM_CTLCOLORBTN"},
        {WM_CTLCOLORDLG, "WM_CTLCOLORDLG"},
        {WM_GETDLGCODE, "WM_GETDLGCODE"},
    };
    for (const auto& n : names)
        if (n.value == message) return n.name;
    // The longest fallback, such as msg 0xffffffff, is 14 characters plus the terminator, which
    // fits in 16.
    char text[16];
    std::snprintf(text, sizeof text, "msg %#x", message);
    return text;
}

void checkSequence(const std::vector<Expected>& expected, const char* context, const char* file, int line,
                   const std::vector<UINT>& only) {
    std::vector<Seen> seen;
    // take empties the log, so each check sees only what came after the previous check or clear.
    for (const Seen& s : messageLog().take()) {
        if (ignored(s.message)) continue;
        if (!only.empty() && std::find(only.begin(), only.end(), s.message) == only.end()) continue;
        seen.push_back(s);
    }
    // The counts must agree first: a log that matches the table but has extra messages still
    // fails.
    bool same = seen.size() == expected.size();
    for (size_t i = 0; same && i < seen.size(); ++i) same = matches(expected[i], seen[i]);
    if (same) return;
    std::string report = std::string(context) + ": message sequence differs\n";
    // The report has as many rows as the longer side, and the shorter side shows (nothing) in its
    // missing rows.
    const size_t rows = std::max(seen.size(), expected.size());
    for (size_t i = 0; i < rows; ++i) {
        std::string want = i < expected.size() ? describe(expected[i]) : "(nothing)";
        std::string got = i < seen.size() ? describe(seen[i]) : "(nothing)";
        // Rows that differ are marked with an asterisk.
        const bool ok = i < expected.size() && i < seen.size() && matches(expected[i], seen[i]);
        report += (ok ? "    " : "  * ") + std::string("expected ") + want + "\n         got      " + got + "\n";
    }
    // Reported at the caller's file and line, which the macros pass in. The failure is not fatal,
    // so the test goes on.
    ADD_FAILURE_AT(file, line) << report;
}

void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Translation before dispatch turns key messages into character messages, as a normal
        // message loop would.
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

HWND makeWindow(DWORD style, HWND parent, int id, DWORD exStyle, RECT rect, const WCHAR* title) {
    // The rectangle becomes origin and size. The default {10, 40, 110, 140} gives a 100 by 100
    // window at 10,40. The id goes in as the menu handle, where a child keeps it as its control
    // ID.
    return CreateWindowExW(exStyle, kRecordingClass, title, style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                           nullptr);
}

void WindowFixture::SetUp() {
    // The screen is booted before anything creates a window.
    platform::window::bootScreen();
    // A handler left by an earlier test would otherwise answer this test's messages.
    setHandler(nullptr);
    WNDCLASSW cls{};
    cls.lpfnWndProc = RecordingProc;
    cls.lpszClassName = kRecordingClass;
    cls.cbWndExtra = kRecordingExtraBytes;
    // A system colour index plus one, the Win32 convention for naming a system brush in a class.
    cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    // Stops the test if registration fails, reporting the error code.
    ASSERT_NE(RegisterClassW(&cls), 0) << GetLastError();
    // Drops whatever earlier setup produced, so the first check sees only the test's messages.
    messageLog().clear();
}

void WindowFixture::TearDown() {
    // Cleared first, so destruction below runs through DefWindowProcW alone.
    setHandler(nullptr);
    // Every top-level window of this thread goes, children and owned ones with it.
    struct Collect {
        // Keeps only this thread's windows, since DestroyWindow from another thread is refused
        // with ERROR_ACCESS_DENIED.
        static BOOL CALLBACK proc(HWND hwnd, LPARAM list) {
            if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        }
    };
    std::vector<HWND> mine;
    // Handles are collected during enumeration and destroyed only afterwards.
    EnumWindows(Collect::proc, reinterpret_cast<LPARAM>(&mine));
    for (HWND hwnd : mine) DestroyWindow(hwnd);
    MSG msg;
    // Leftover queued messages are removed without being dispatched, so they cannot reach the next
    // test.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    // Unregistering lets the next SetUp register the class again, since Win32 refuses a class name
    // that is already registered.
    UnregisterClassW(kRecordingClass, nullptr);
    messageLog().clear();
}

// ---- processes and threads ---------------------------------------------------

DeviceProcess::DeviceProcess(std::function<void()> body) {
    // A process object plus one thread object. The thread runs the body and exits with 0, and the
    // stored id is all later calls need.
    auto process = platform::kernel::createProcessObject(u"\\Windows\\windowtest.exe", u"");
    id_ = process->id();
    auto thread = platform::kernel::createThreadObject(process);
    platform::kernel::startThread(thread, [body = std::move(body)] {
        body();
        return DWORD{0};
    });
}

DeviceProcess::~DeviceProcess() {
    // Terminating first makes the wait succeed even if the body has not returned.
    terminate();
    waitForExit();
}

// Returns whether the process ended within the given device time.
bool DeviceProcess::waitForExit(DWORD deviceMs) { return platform::kernel::waitForProcessExit(id_, deviceMs); }

void DeviceProcess::terminate() { platform::kernel::terminateProcess(id_, 0); }

DeviceThread::DeviceThread(std::function<void()> body) : body_(std::move(body)) {
    // The object's address is the thread's argument. body_ is set in the initializer list before
    // CreateThread, so the new thread can call it at once.
    handle_ = CreateThread(
        nullptr, 0,
        [](LPVOID self) -> DWORD {
            static_cast<DeviceThread*>(self)->body_();
            return 0;
        },
        this, 0, &id_);
}

DeviceThread::~DeviceThread() {
    // Waits up to join's default 5000 ms, then releases the handle.
    join();
    CloseHandle(handle_);
}

// True only if the thread ended within ms.
bool DeviceThread::join(DWORD ms) { return WaitForSingleObject(handle_, ms) == WAIT_OBJECT_0; }

ForeignWindow::ForeignWindow(bool pump)
    : pump_(pump), ready_(std::make_unique<Signal>()), done_(std::make_unique<Signal>()) {
    // The thread makes the window itself, so the window belongs to that thread. ready_ and done_
    // are built before thread_, in declaration order, so the body can use them.
    thread_ = std::make_unique<DeviceThread>([this] {
        hwnd_ = makeWindow(WS_POPUP);
        // The constructor waits for this, so hwnd() is valid once construction returns.
        ready_->set();
        if (pump_) {
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        } else {
            // done_->wait returns when set or after its default 5000 ms.
            done_->wait();
        }
        // Destroyed on its own thread, the only thread allowed to destroy it.
        DestroyWindow(hwnd_);
    });
    ready_->wait();
}

ForeignWindow::~ForeignWindow() {
    // A pumping thread stops on WM_QUIT, and a waiting one stops when done_ is set.
    if (pump_) PostThreadMessageW(thread_->id(), WM_QUIT, 0, 0);
    else done_->set();
    // Joins the thread before the Signals it uses are destroyed.
    thread_.reset();
}

void Signal::set() {
    std::lock_guard lock(mutex_);
    set_ = true;
    // The flag stays set, so later waits return at once.
    cv_.notify_all();
}

bool Signal::wait(int ms) {
    std::unique_lock lock(mutex_);
    // The predicate covers a set that came before the wait and spurious wakeups. The wait returns
    // false if the time runs out unset.
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return set_; });
}

}  // namespace window_test
