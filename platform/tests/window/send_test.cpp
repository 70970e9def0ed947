// Sending across threads: the receiver's thread runs the procedure, the
// sender handles what is sent to it meanwhile, and a receiver that has ended
// answers 0. Windows go with the thread and the process that made them.
#include <atomic>

#include "platform/kernel/process_control.h"
#include "platform/kernel/thread.h"
#include "platform/window/hotkeys.h"
#include "support/device_fixture.h"
#include "window_test_support.h"

namespace {

using namespace window_test;

class Sending : public WindowFixture {};

TEST_F(Sending, TheReceiversThreadRunsTheProcedure) {
    // These are statics because the handler lambda captures nothing and runs on the receiver's
    // thread.
    static std::atomic<DWORD> ranOn;
    static std::atomic<BOOL> inSend;
    setHandler([](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER) return std::nullopt;
        ranOn = GetCurrentThreadId();
        inSend = InSendMessage();
        return static_cast<LRESULT>(wParam * 2);
    });
    ForeignWindow receiver(true);
    // 21 doubled is 42, computed on the receiver's thread, where InSendMessage reports TRUE.
    EXPECT_EQ(SendMessageW(receiver.hwnd(), WM_USER, 21, 0), 42);
    EXPECT_EQ(ranOn.load(), receiver.threadId());
    EXPECT_TRUE(inSend.load());

    HWND mine = makeWindow(WS_POPUP);
    // The same handler run for a window of this thread gives 5 doubled, which is 10.
    EXPECT_EQ(SendMessageW(mine, WM_USER, 5, 0), 10);
    EXPECT_EQ(ranOn.load(), GetCurrentThreadId());
    EXPECT_FALSE(inSend.load()) << "a send within the thread is a plain call";
}

// The receiver answers WM_USER by sending WM_USER+1 back to this thread's window. The blocked
// sender must run that incoming send while it waits, or the two threads would wait on each other
// forever. The result is the 100 from the callback plus one, which is 101.
TEST_F(Sending, TheSenderAnswersSendsWhileItWaits) {
    static HWND mine;
    mine = makeWindow(WS_POPUP);
    static std::atomic<DWORD> callbackRanOn;
    setHandler([](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // The hwnd check makes only the foreign window's WM_USER trigger the send back.
        if (message == WM_USER && hwnd != mine) return SendMessageW(mine, WM_USER + 1, 0, 0) + 1;
        if (message == WM_USER + 1) {
            callbackRanOn = GetCurrentThreadId();
            return 100;
        }
        return std::nullopt;
    });
    ForeignWindow receiver(true);
    EXPECT_EQ(SendMessageW(receiver.hwnd(), WM_USER, 0, 0), 101);
    EXPECT_EQ(callbackRanOn.load(), GetCurrentThreadId());
}

TEST_F(Sending, AReceiverThatEndsAnswersZero) {
    // The receiver never reads its queue and ends while the send waits.
    static std::atomic<bool> ran;
    ran = false;
    setHandler([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) ran = true;
        return std::nullopt;
    });
    platform::testing::FastClock fast(20);
    HWND theirs = nullptr;
    Signal made;
    // The receiver thread makes a window and sleeps without ever reading its queue, so the send
    // can only end because the thread ends.
    DeviceThread receiver([&] {
        theirs = makeWindow(WS_POPUP);
        made.set();
        Sleep(500);
    });
    // Waits until the window exists, because theirs is still null until the receiver thread sets
    // it.
    ASSERT_TRUE(made.wait());
    EXPECT_EQ(SendMessageW(theirs, WM_USER, 0, 0), 0);
    EXPECT_FALSE(ran.load());
    ASSERT_TRUE(receiver.join());

    // Its windows went with it.
    SetLastError(kSentinel);
    EXPECT_FALSE(IsWindow(theirs));
    // Once the thread has ended, the handle is invalid: the send returns 0 and sets
    // ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_EQ(SendMessageW(theirs, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(Sending, NotificationsDoNotWaitForTheReceiver) {
    Signal made, proceed;
    static std::atomic<int> seen;
    seen = 0;
    setHandler([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) ++seen;
        return std::nullopt;
    });
    HWND theirs = nullptr;
    DeviceThread receiver([&] {
        theirs = makeWindow(WS_POPUP);
        made.set();
        proceed.wait();
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // runs what was sent
        DestroyWindow(theirs);
    });
    ASSERT_TRUE(made.wait());
    // SendNotifyMessageW returns at once, while the receiver is still blocked on proceed.
    EXPECT_TRUE(SendNotifyMessageW(theirs, WM_USER, 0, 0));
    EXPECT_EQ(seen.load(), 0);
    proceed.set();
    ASSERT_TRUE(receiver.join());
    // The handler ran exactly once, during the receiver's PeekMessageW.
    EXPECT_EQ(seen.load(), 1);
}

TEST_F(Sending, WindowsAndHotkeysGoWithTheirProcess) {
    static HWND made;
    static std::atomic<LONG> windowCountSeen;
    Signal created;
    // This is a static pointer because the process lambda captures nothing and must still reach
    // the test's signal.
    static Signal* createdSignal;
    createdSignal = &created;
    made = nullptr;
    DeviceProcess process([] {
        WNDCLASSW cls{};
        cls.lpfnWndProc = DefWindowProcW;
        cls.lpszClassName = u"ProcessWindow";
        RegisterClassW(&cls);
        made = CreateWindowExW(0, u"ProcessWindow", u"Theirs", WS_POPUP | WS_VISIBLE, 0, 40, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
        // A child window also counts, so the thread owns two windows: the popup and this child.
        CreateWindowExW(0, u"ProcessWindow", u"", WS_CHILD, 0, 0, 5, 5, made, nullptr, nullptr, nullptr);
        // The process holds the hotkey, Ctrl with 'Q', on its window until it ends.
        RegisterHotKey(made, 7, MOD_CONTROL, 'Q');
        windowCountSeen = platform::kernel::currentThread().windowCount.load();
        createdSignal->set();
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    });
    ASSERT_TRUE(created.wait());
    EXPECT_EQ(windowCountSeen.load(), 2);
    EXPECT_EQ(FindWindowW(u"ProcessWindow", u"Theirs"), made);
    // The owner is blocked in GetMessageW, which counts as idle.
    EXPECT_TRUE(platform::kernel::waitUntilIdle(std::chrono::seconds(5)))
        << "a window owner waiting for messages is idle";

    // Terminating the process removes its windows and frees its hotkey, as the checks below and
    // the successful RegisterHotKey show.
    process.terminate();
    ASSERT_TRUE(process.waitForExit());
    EXPECT_FALSE(IsWindow(made));
    EXPECT_EQ(FindWindowW(u"ProcessWindow", nullptr), nullptr);
    // The combination is free again.
    HWND mine = makeWindow(WS_POPUP);
    EXPECT_TRUE(RegisterHotKey(mine, 1, MOD_CONTROL, 'Q'));
    EXPECT_TRUE(UnregisterHotKey(mine, 1));
}

TEST_F(Sending, AWindowOwnerThatSleepsIsBusy) {
    platform::testing::FastClock fast(10);
    Signal made;
    static Signal* madeSignal;
    madeSignal = &made;
    DeviceProcess process([] {
        WNDCLASSW cls{};
        cls.lpfnWndProc = DefWindowProcW;
        cls.lpszClassName = u"Sleeper";
        RegisterClassW(&cls);
        CreateWindowExW(0, u"Sleeper", u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
        madeSignal->set();
        // The owner sleeps instead of waiting for messages, so waitUntilIdle gives up after 100 ms
        // and returns false.
        Sleep(60000);
    });
    ASSERT_TRUE(made.wait());
    EXPECT_FALSE(platform::kernel::waitUntilIdle(std::chrono::milliseconds(100)));
    process.terminate();
    ASSERT_TRUE(process.waitForExit());
}

}  // namespace
