// Message queues: the order messages come in, filters, posting and its bad
// input, WM_QUIT, and timers on the device clock.
#include "platform/window/input.h"
#include "support/device_fixture.h"
#include "window_test_support.h"

namespace {

using namespace window_test;

// Checks that the thread message queue hands out messages in a fixed order by kind, honours window
// and range filters, refuses bad posts and bad handles, caps an unread queue, ends a loop with
// WM_QUIT, and fires timers against the device clock. Each test builds windows through the
// WindowFixture, posts or queues messages, then reads them back with PeekMessageW or GetMessageW
// and compares kinds, fields and last-error codes. Tests that leave messages behind drain the
// queue themselves so the next step or case starts empty. SetLastError(kSentinel) comes before
// each refused call, so the error read afterwards can only have been set by that call.
class Messages : public WindowFixture {};

// Removes every queued message and returns their kinds in retrieval order; only the window passed
// in is validated, so a WM_PAINT from any other invalid window would keep the loop going.
std::vector<UINT> drain(HWND validate) {
    std::vector<UINT> order;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        if (msg.message == WM_PAINT) ValidateRect(validate, nullptr);  // else it comes again
    }
    return order;
}

// The message kinds are queued in a different order from the one expected back, so the result
// shows the queue's ordering rule and not plain arrival order.
TEST_F(Messages, RetrievalOrderIsPostedInputQuitPaintTimer) {
    platform::testing::FastClock fast(50);
    HWND hwnd = makeWindow(WS_POPUP | WS_VISIBLE);
    // The key below goes to the focus window, so this window must have focus for WM_KEYDOWN to
    // reach this thread's queue.
    ASSERT_EQ(GetFocus(), hwnd);
    pumpMessages();
    // Clears the update region left after the first paint, so the only WM_PAINT drained later
    // comes from the InvalidateRect below.
    ValidateRect(hwnd, nullptr);
    SetTimer(hwnd, 1, 10, nullptr);
    // Lets the 10 ms timer come due before anything else is queued, yet WM_TIMER is still expected
    // last.
    Sleep(30);
    InvalidateRect(hwnd, nullptr, FALSE);
    PostQuitMessage(3);
    platform::window::deviceKey('A', true);
    PostMessageW(hwnd, WM_USER, 0, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 1, 0, 0);
    EXPECT_EQ(drain(hwnd), (std::vector<UINT>{WM_USER, WM_USER + 1, WM_KEYDOWN, WM_QUIT, WM_PAINT, WM_TIMER}));
    // Stops the timer, releases the key and pumps, so no timer, key-up or paint is left for the
    // next test.
    KillTimer(hwnd, 1);
    platform::window::deviceKey('A', false);
    pumpMessages();
}

TEST_F(Messages, FiltersTakeOnlyWhatTheyAllow) {
    HWND a = makeWindow(WS_POPUP);
    HWND b = makeWindow(WS_POPUP);
    struct Case {
        const char* what;
        HWND hwnd;
        UINT first, last;
        std::vector<UINT> taken;  // in order, from the posts below
    } cases[] = {
        {"everything", nullptr, 0, 0, {WM_USER, WM_USER + 1, WM_USER + 2, WM_APP}},
        {"one window", b, 0, 0, {WM_USER + 1}},
        {"a range", nullptr, WM_USER + 1, WM_USER + 2, {WM_USER + 1, WM_USER + 2}},
        {"a reversed range takes what lies outside the gap",
         nullptr,
         WM_USER + 2,
         WM_USER,
         {WM_USER, WM_USER + 2, WM_APP}},
        {"window and range", a, WM_USER, WM_USER + 5, {WM_USER, WM_USER + 2}},
    };
    // Each case gets the same four posts: WM_USER and WM_USER + 2 to a, WM_USER + 1 to b, and
    // WM_APP to the thread with no window.
    for (auto& c : cases) {
        PostMessageW(a, WM_USER, 0, 0);
        PostMessageW(b, WM_USER + 1, 0, 0);
        PostMessageW(a, WM_USER + 2, 0, 0);
        PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
        std::vector<UINT> taken;
        MSG msg;
        // PM_NOREMOVE shows the same message again.
        ASSERT_TRUE(PeekMessageW(&msg, c.hwnd, c.first, c.last, PM_NOREMOVE)) << c.what;
        MSG again;
        ASSERT_TRUE(PeekMessageW(&again, c.hwnd, c.first, c.last, PM_NOREMOVE)) << c.what;
        EXPECT_EQ(msg.message, again.message) << c.what;
        while (PeekMessageW(&msg, c.hwnd, c.first, c.last, PM_REMOVE)) taken.push_back(msg.message);
        EXPECT_EQ(taken, c.taken) << c.what;
        // Drains whatever the filter left, so the next case starts from only its own four posts.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
}

// WM_QUIT is posted first but is expected after WM_USER, because a quit comes only once no posted
// message is waiting.
TEST_F(Messages, QuitEndsTheLoopWithItsCode) {
    PostQuitMessage(17);
    PostMessageW(nullptr, WM_USER, 0, 0);
    MSG msg;
    EXPECT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, (UINT)WM_USER);
    // Fills msg with a byte pattern, so the checks below show that GetMessageW itself wrote
    // message, wParam and hwnd.
    std::memset(&msg, 0xEF, sizeof msg);
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, 17u);
    EXPECT_EQ(msg.hwnd, nullptr);
    // After WM_QUIT has been retrieved once, nothing is left in the queue.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "WM_QUIT comes once";
}

TEST_F(Messages, BadPostsAndFiltersAreRefused) {
    HWND hwnd = makeWindow(WS_POPUP);
    // These messages carry pointers in their parameters, so they may only be sent; posting each
    // must fail with ERROR_MESSAGE_SYNC_ONLY.
    for (UINT message : {(UINT)WM_SETTEXT, (UINT)WM_GETTEXT, (UINT)WM_CREATE, (UINT)WM_WINDOWPOSCHANGED}) {
        SetLastError(kSentinel);
        EXPECT_FALSE(PostMessageW(hwnd, message, 0, 0)) << message;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_MESSAGE_SYNC_ONLY) << message;
    }
    SetLastError(kSentinel);
    // The test expects this thread id to belong to no thread, so the post is refused with
    // ERROR_INVALID_THREAD_ID.
    EXPECT_FALSE(PostThreadMessageW(0x7FFFFFF0, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_THREAD_ID);

    MSG msg;
    std::memset(&msg, 0xEF, sizeof msg);
    const MSG before = msg;
    SetLastError(kSentinel);
    // A handle the test never created; the call returns -1 and, as the memcmp below checks, leaves
    // msg exactly as it was.
    EXPECT_EQ(GetMessageW(&msg, reinterpret_cast<HWND>(0x12340), 0, 0), -1);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(std::memcmp(&msg, &before, sizeof msg), 0);
    SetLastError(kSentinel);
    EXPECT_EQ(GetMessageW(nullptr, nullptr, 0, 0), -1);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

    ForeignWindow other(false);
    HWND theirs = other.hwnd();
    SetLastError(kSentinel);
    EXPECT_EQ(GetMessageW(&msg, theirs, 0, 0), -1) << "another thread's window can never have messages here";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_WINDOW_OF_OTHER_THREAD);
    SetLastError(kSentinel);
    // A hand-built message aimed at the other thread's window; dispatching it here returns 0 and
    // sets the same error as GetMessageW.
    msg = MSG{theirs, WM_USER, 0, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageW(&msg), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_WINDOW_OF_OTHER_THREAD);
}

TEST_F(Messages, AQueueThatIsNeverReadStopsTakingPosts) {
    HWND hwnd = makeWindow(WS_POPUP);
    int accepted = 0;
    while (accepted < 20000 && PostMessageW(hwnd, WM_USER, 0, 0)) ++accepted;
    EXPECT_EQ(accepted, 10000);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_QUOTA);
    MSG msg;
    // Reading a single message is enough to make room for one more post.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(PostMessageW(hwnd, WM_USER, 0, 0)) << "room again after one was read";
}

// ---- timers -----------------------------------------------------------------

UINT procTimerId;
// procTimerId and procCalls record what TimerProc last saw, so the test can check them after
// DispatchMessageW returns.
DWORD procCalls;
// The timer is set with no window, so the callback must get a null hwnd and WM_TIMER.
void CALLBACK TimerProc(HWND hwnd, UINT message, UINT id, DWORD) {
    EXPECT_EQ(hwnd, nullptr);
    EXPECT_EQ(message, (UINT)WM_TIMER);
    procTimerId = id;
    ++procCalls;
}
// Must never run: a WM_TIMER posted with a procedure pointer in lParam is dispatched below, and
// that pointer must not be called.
void CALLBACK ForgedProc(HWND, UINT, UINT, DWORD) { ADD_FAILURE() << "a posted WM_TIMER pointer was called"; }

TEST_F(Messages, TimersComeDueOnTheDeviceClock) {
    platform::testing::FastClock fast(100);
    HWND hwnd = makeWindow(WS_POPUP);
    // A timer on a window keeps the id it was given, so SetTimer returns 5.
    EXPECT_EQ(SetTimer(hwnd, 5, 2000, nullptr), 5u);
    const DWORD start = GetTickCount();
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, (UINT)WM_TIMER);
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(msg.wParam, 5u);
    // GetMessageW blocked until the timer came due, so at least 2000 ms of GetTickCount time must
    // have passed since start.
    EXPECT_GE(GetTickCount() - start, 2000u);
    EXPECT_TRUE(KillTimer(hwnd, 5));
    SetLastError(kSentinel);
    // A second KillTimer for the same id fails with ERROR_INVALID_PARAMETER, since the timer no
    // longer exists.
    EXPECT_FALSE(KillTimer(hwnd, 5));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

    procCalls = 0;
    // With no window, id 0 asks for a new id, which must be nonzero and is what the callback later
    // receives.
    UINT id = SetTimer(nullptr, 0, 50, TimerProc);
    EXPECT_NE(id, 0u);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, (UINT)WM_TIMER);
    // A thread timer's WM_TIMER carries its callback in lParam; DispatchMessageW calls it once
    // with the timer id.
    EXPECT_EQ(msg.lParam, reinterpret_cast<LPARAM>(TimerProc));
    DispatchMessageW(&msg);
    EXPECT_EQ(procCalls, 1u);
    EXPECT_EQ(procTimerId, id);
    EXPECT_TRUE(KillTimer(nullptr, id));

    PostMessageW(hwnd, WM_TIMER, 9, reinterpret_cast<LPARAM>(ForgedProc));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageW(&msg);

    DWORD error = 0;
    UINT other = 1;
    {
        // The inner block closes the DeviceThread's scope before other and error are read below.
        DeviceThread thread([&] {
            SetLastError(kSentinel);
            other = SetTimer(hwnd, 1, 10, nullptr);
            error = GetLastError();
        });
    }
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(error, (DWORD)ERROR_WINDOW_OF_OTHER_THREAD);
}

}  // namespace

namespace {

// MsgWaitForMultipleObjectsEx with one handle returns WAIT_OBJECT_0 for the event and
// WAIT_OBJECT_0 + 1 for a queued input matching the mask.
TEST_F(Messages, WaitingForObjectsAndMessagesTogether) {
    platform::testing::FastClock fast(50);
    HWND hwnd = makeWindow(WS_POPUP);
    // Auto-reset event: the wait that sees it signalled also resets it, so it cannot satisfy a
    // later case.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    struct Case {
        const char* what;
        std::function<void()> prepare;
        DWORD mask;
        DWORD expected;
    } cases[] = {
        {"the object", [&] { SetEvent(event); }, QS_ALLINPUT, WAIT_OBJECT_0},
        {"a posted message", [&] { PostMessageW(hwnd, WM_USER, 0, 0); }, QS_POSTMESSAGE, WAIT_OBJECT_0 + 1},
        {"a posted message outside the mask", [&] { PostMessageW(hwnd, WM_USER, 0, 0); }, QS_KEY, WAIT_TIMEOUT},
        {"a timer", [&] { SetTimer(hwnd, 1, 20, nullptr); }, QS_TIMER, WAIT_OBJECT_0 + 1},
        {"nothing", [] {}, QS_ALLINPUT, WAIT_TIMEOUT},
    };
    for (auto& c : cases) {
        c.prepare();
        EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 200, c.mask, 0), c.expected) << c.what;
        // Kills the timer and drains the queue after every case, so the next one starts with no
        // timer and no messages.
        KillTimer(hwnd, 1);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    SetLastError(kSentinel);
    // The test expects MWMO_WAITALL to be refused with ERROR_INVALID_PARAMETER; the 0 timeout
    // keeps the call from waiting.
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 0, QS_ALLINPUT, MWMO_WAITALL), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    HANDLE bogus = reinterpret_cast<HANDLE>(0x12340);
    SetLastError(kSentinel);
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &bogus, 0, QS_ALLINPUT, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    CloseHandle(event);
}

}  // namespace
