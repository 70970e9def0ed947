// Windows from creation to destruction: the messages on the way, CREATESTRUCTW,
// CW_USEDEFAULT, parents and owners, and handles that no longer name a window.
#include "window_test_support.h"

namespace {

using namespace window_test;

// Adds nothing to WindowFixture, so each test starts with the recording class registered, no
// handler and an empty message log, and ends with its thread's top-level windows destroyed.
class WindowLife : public WindowFixture {};

TEST_F(WindowLife, VisiblePopupIsCreatedShownAndActivated) {
    HWND hwnd = makeWindow(WS_POPUP | WS_CAPTION | WS_VISIBLE);
    ASSERT_NE(hwnd, nullptr);
    // The table must match the whole log since SetUp cleared it, minus the ignored messages.
    // WM_ACTIVATE's lParam 0 and WM_SETFOCUS's wParam 0 say no window was active or focused before
    // this one.
    EXPECT_SEQUENCE((std::vector<Expected>{{WM_NCCREATE, hwnd},
                                           {WM_CREATE, hwnd},
                                           {WM_SHOWWINDOW, hwnd, TRUE},
                                           {WM_WINDOWPOSCHANGING, hwnd},
                                           {WM_WINDOWPOSCHANGED, hwnd},
                                           {WM_MOVE, hwnd},
                                           {WM_SIZE, hwnd, SIZE_RESTORED},
                                           {WM_ACTIVATE, hwnd, MAKEWPARAM(WA_ACTIVE, 0), 0},
                                           {WM_SETFOCUS, hwnd, 0}}),
                    "visible pop-up");
    // The new window should hold activation, keyboard focus and the foreground at once.
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_EQ(GetFocus(), hwnd);
    EXPECT_EQ(GetForegroundWindow(), hwnd);
}

TEST_F(WindowLife, FirstSizeNotificationComesWithTheFirstShow) {
    HWND hwnd = makeWindow(WS_POPUP);
    ASSERT_NE(hwnd, nullptr);
    // A hidden creation logs only the two creation messages, with no WM_MOVE or WM_SIZE.
    EXPECT_SEQUENCE((std::vector<Expected>{{WM_NCCREATE}, {WM_CREATE}}), "hidden creation");

    // A resize while hidden notifies at once; the program must cope with it.
    ASSERT_TRUE(MoveWindow(hwnd, 10, 40, 50, 60, TRUE));
    // No WM_MOVE is expected here, only WM_SIZE, whose lParam packs the new width 50 and height
    // 60.
    EXPECT_SEQUENCE((std::vector<Expected>{{WM_WINDOWPOSCHANGING, hwnd},
                                           {WM_WINDOWPOSCHANGED, hwnd},
                                           {WM_SIZE, hwnd, SIZE_RESTORED, MAKELPARAM(50, 60)}}),
                    "resized while hidden");

    // ShowWindow returns the previous visibility, so FALSE here means the window was hidden.
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOWNA));
    // The first show brings the WM_MOVE held back so far, with the 10,40 given to MoveWindow, and
    // repeats the 50 by 60 WM_SIZE.
    EXPECT_SEQUENCE((std::vector<Expected>{{WM_SHOWWINDOW, hwnd, TRUE},
                                           {WM_WINDOWPOSCHANGING, hwnd},
                                           {WM_WINDOWPOSCHANGED, hwnd},
                                           {WM_MOVE, hwnd, 0, MAKELPARAM(10, 40)},
                                           {WM_SIZE, hwnd, SIZE_RESTORED, MAKELPARAM(50, 60)}}),
                    "first show");

    // Hiding and showing again changes neither place nor size.
    EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
    // SW_HIDE returned TRUE because the window was visible; after it, this show again starts from
    // hidden.
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOWNA));
    // Only WM_MOVE and WM_SIZE are compared, over the hide and the show together, and the empty
    // table requires that neither appears.
    EXPECT_SEQUENCE_OF((std::vector<UINT>{WM_MOVE, WM_SIZE}), (std::vector<Expected>{}), "second show");
}

TEST_F(WindowLife, CreationMessagesCarryTheCreateStruct) {
    // Statics let the capture-less handler hand its results back to the test body.
    static CREATESTRUCTW seen;
    static int calls;
    // Reset on every run, since a static keeps its value when the test is repeated in the same
    // process.
    calls = 0;
    // Answering nullopt for every message lets DefWindowProcW handle creation normally, so only
    // observation is added.
    setHandler([](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_CREATE) {
            // The structure is copied so the checks after CreateWindowExW returns do not rely on
            // the pointer outliving the message.
            seen = *reinterpret_cast<CREATESTRUCTW*>(lParam);
            ++calls;
        }
        return std::nullopt;
    });
    int cookie = 0;
    HWND parent = makeWindow(WS_POPUP);
    HWND child = CreateWindowExW(WS_EX_CLIENTEDGE, kRecordingClass, u"child", WS_CHILD, 5, 6, 70, 80, parent,
                                 reinterpret_cast<HMENU>(42), nullptr, &cookie);
    ASSERT_NE(child, nullptr);
    // Two creations reach the handler, the parent made by makeWindow and then the child, so seen
    // holds the child's structure.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen.lpCreateParams, &cookie);
    EXPECT_EQ(seen.hwndParent, parent);
    EXPECT_EQ(seen.hMenu, reinterpret_cast<HMENU>(42));
    EXPECT_EQ((seen.x), 5);
    EXPECT_EQ((seen.y), 6);
    EXPECT_EQ((seen.cx), 70);
    EXPECT_EQ((seen.cy), 80);
    // The style in the structure is exactly WS_CHILD: nothing is added to what the caller passed.
    EXPECT_EQ(seen.style, (LONG)WS_CHILD);
    EXPECT_EQ(seen.dwExStyle, (DWORD)WS_EX_CLIENTEDGE);
    EXPECT_EQ(std::u16string(seen.lpszName), u"child");
    // For a child the menu argument is its control ID, so 42 comes back from GetDlgCtrlID.
    EXPECT_EQ(GetDlgCtrlID(child), 42);
}

TEST_F(WindowLife, RefusedCreationLeavesNoWindow) {
    struct Case {
        const char* what;
        UINT refused;
        LRESULT answer;
        std::vector<Expected> sequence;
    } cases[] = {
        {"WM_NCCREATE answers FALSE", WM_NCCREATE, FALSE, {{WM_NCCREATE}, {WM_NCDESTROY}}},
        {"WM_CREATE answers -1", WM_CREATE, -1, {{WM_NCCREATE}, {WM_CREATE}, {WM_DESTROY}, {WM_NCDESTROY}}},
    };
    for (auto& c : cases) {
        // Statics again, so the capture-less handler reads the current case and reports the last
        // window it saw.
        static UINT refused;
        static LRESULT answer;
        static HWND made;
        refused = c.refused;
        answer = c.answer;
        // made keeps the handle of the last message, which is the window being refused even though
        // creation returns null.
        setHandler([](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            made = hwnd;
            if (message == refused) return answer;
            return std::nullopt;
        });
        // Even with WS_VISIBLE, a refused creation returns null. Refusing WM_NCCREATE skips
        // WM_CREATE and WM_DESTROY and ends with WM_NCDESTROY alone. Refusing WM_CREATE runs both
        // destruction messages.
        EXPECT_EQ(makeWindow(WS_POPUP | WS_VISIBLE), nullptr) << c.what;
        EXPECT_SEQUENCE(c.sequence, c.what);
        // The handle seen during the failed creation must no longer name a window.
        EXPECT_FALSE(IsWindow(made)) << c.what;
    }
}

TEST_F(WindowLife, DefaultPlacementFillsTheWorkAreaForTopLevelWindowsOnly) {
    // CW_USEDEFAULT in x and in cx makes the system choose both position and size.
    HWND top = CreateWindowExW(0, kRecordingClass, u"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, kRecordingClass, u"", WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, top, nullptr, nullptr, nullptr);
    HWND corner = CreateWindowExW(0, kRecordingClass, u"", WS_POPUP, 20, 50, CW_USEDEFAULT, 0, nullptr, nullptr,
                                  nullptr, nullptr);
    struct Case {
        HWND hwnd;
        RECT expected;
    } cases[] = {{top, {0, 26, 240, 320}}, {child, {0, 26, 0, 26}}, {corner, {20, 50, 240, 320}}};
    for (auto& c : cases) {
        // Seeded with values that no case expects, so each field proves GetWindowRect wrote it.
        RECT rect{1, 2, 3, 4};
        ASSERT_TRUE(GetWindowRect(c.hwnd, &rect));
        EXPECT_EQ(rect.left, c.expected.left);
        EXPECT_EQ(rect.top, c.expected.top);
        EXPECT_EQ(rect.right, c.expected.right);
        EXPECT_EQ(rect.bottom, c.expected.bottom);
    }
}

TEST_F(WindowLife, ParentsOwnersAndTheirRelations) {
    HWND owner = makeWindow(WS_POPUP);
    HWND child = makeWindow(WS_CHILD, owner, 7);
    HWND second = makeWindow(WS_CHILD, owner, 8);
    HWND popup = makeWindow(WS_POPUP, child);               // a child as owner means its top-level window
    HWND overlapped = makeWindow(WS_OVERLAPPED, owner, 9);  // given a parent, it becomes a child
    ASSERT_TRUE(owner && child && second && popup && overlapped);

    EXPECT_EQ(GetParent(child), owner);
    // For a pop-up, GetParent is expected to give its owner, which is the child's top-level window
    // and not the child.
    EXPECT_EQ(GetParent(popup), owner);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
    EXPECT_EQ(GetParent(owner), nullptr);
    EXPECT_EQ(GetParent(overlapped), owner);
    EXPECT_TRUE(GetWindowLongW(overlapped, GWL_STYLE) & WS_CHILD);
    // Made into a child, the overlapped window has a parent but no owner.
    EXPECT_EQ(GetWindow(overlapped, GW_OWNER), nullptr);
    EXPECT_TRUE(IsChild(owner, child));
    // Ownership does not make a window a child, so the owned pop-up fails IsChild.
    EXPECT_FALSE(IsChild(owner, popup));

    // Children keep the order they were made in; top-level windows the newest first.
    EXPECT_EQ(GetWindow(owner, GW_CHILD), child);
    EXPECT_EQ(GetWindow(child, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDPREV), child);
    // GW_HWNDLAST from any sibling gives the last child made, overlapped, since children keep
    // creation order.
    EXPECT_EQ(GetWindow(child, GW_HWNDLAST), overlapped);
    EXPECT_EQ(GetWindow(overlapped, GW_HWNDNEXT), nullptr);
    // The newest top-level window of all is the pop-up, so it heads the desktop's child list.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), popup);

    EXPECT_EQ(GetDlgItem(owner, 8), second);
    // Setting the sentinel first shows that GetDlgItem itself set the error.
    SetLastError(kSentinel);
    EXPECT_EQ(GetDlgItem(owner, 99), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_CONTROL_ID_NOT_FOUND);
    // owner was made with makeWindow's default id 0.
    EXPECT_EQ(GetDlgCtrlID(owner), 0);

    SetLastError(kSentinel);
    // WS_CHILD without a parent must fail and set its own error code.
    EXPECT_EQ(CreateWindowExW(0, kRecordingClass, u"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_TLW_WITH_WSCHILD);
}

TEST_F(WindowLife, DestructionTakesOwnedWindowsFirstThenTheWindowThenItsChildren) {
    HWND owner = makeWindow(WS_POPUP | WS_VISIBLE);
    HWND child = makeWindow(WS_CHILD | WS_VISIBLE, owner, 1);
    HWND grandchild = makeWindow(WS_CHILD | WS_VISIBLE, child, 2);
    // owned is a pop-up owned by owner, outside its child tree.
    HWND owned = makeWindow(WS_POPUP | WS_VISIBLE, owner);
    // Statics give the capture-less handler what it watches and where to report.
    static bool childAliveInOwnerDestroy;
    childAliveInOwnerDestroy = false;
    static HWND watchedOwner, watchedChild;
    watchedOwner = owner;
    watchedChild = child;
    setHandler([](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Records whether the child still exists while the owner handles WM_DESTROY.
        if (message == WM_DESTROY && hwnd == watchedOwner) childAliveInOwnerDestroy = IsWindow(watchedChild);
        return std::nullopt;
    });
    // Drops the creation messages so only destruction is compared.
    messageLog().clear();
    ASSERT_TRUE(DestroyWindow(owner));
    // The owned pop-up goes completely first. Then WM_DESTROY runs down from the owner through
    // child and grandchild, and WM_NCDESTROY comes back up, the owner's last.
    EXPECT_SEQUENCE_OF((std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}),
                       (std::vector<Expected>{{WM_DESTROY, owned},
                                              {WM_NCDESTROY, owned},
                                              {WM_DESTROY, owner},
                                              {WM_DESTROY, child},
                                              {WM_DESTROY, grandchild},
                                              {WM_NCDESTROY, grandchild},
                                              {WM_NCDESTROY, child},
                                              {WM_NCDESTROY, owner}}),
                       "destruction order");
    // Children still exist while their parent handles WM_DESTROY.
    EXPECT_TRUE(childAliveInOwnerDestroy);
    for (HWND hwnd : {owner, child, grandchild, owned}) EXPECT_FALSE(IsWindow(hwnd));
    // With every window of this test gone, nothing is left to hold activation or focus.
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowLife, HandlesKeepBitZeroClearAndGoStaleWhenDestroyed) {
    HWND hwnd = makeWindow(WS_POPUP);
    ASSERT_NE(hwnd, nullptr);
    // Bit zero of a live handle is clear.
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(hwnd) & 1, 0u);
    // withBit differs from a real handle only in bit zero and must still be rejected.
    HWND withBit = reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(hwnd) | 1);
    ASSERT_TRUE(DestroyWindow(hwnd));
    HWND next = makeWindow(WS_POPUP);  // may take the same slot, never the same handle
    EXPECT_NE(next, hwnd);

    // Output targets for the calls that capture them by reference.
    RECT rect{};
    WCHAR text[8];
    struct Case {
        const char* what;
        std::function<BOOL(HWND)> call;
    } calls[] = {
        {"DestroyWindow", [](HWND h) { return DestroyWindow(h); }},
        {"ShowWindow", [](HWND h) { return ShowWindow(h, SW_SHOW); }},
        {"MoveWindow", [](HWND h) { return MoveWindow(h, 0, 0, 5, 5, TRUE); }},
        {"GetWindowRect", [&](HWND h) { return GetWindowRect(h, &rect); }},
        {"GetClientRect", [&](HWND h) { return GetClientRect(h, &rect); }},
        {"SetWindowTextW", [](HWND h) { return SetWindowTextW(h, u"x"); }},
        {"GetWindowTextW", [&](HWND h) { return static_cast<BOOL>(GetWindowTextW(h, text, 8)); }},
        {"PostMessageW", [](HWND h) { return PostMessageW(h, WM_USER, 0, 0); }},
        {"SendMessageW", [](HWND h) { return static_cast<BOOL>(SendMessageW(h, WM_USER, 0, 0)); }},
        {"EnableWindow", [](HWND h) { return EnableWindow(h, FALSE); }},
        {"InvalidateRect", [](HWND h) { return InvalidateRect(h, nullptr, TRUE); }},
        {"GetWindowLongW", [](HWND h) { return static_cast<BOOL>(GetWindowLongW(h, GWL_STYLE)); }},
        {"SetForegroundWindow", [](HWND h) { return SetForegroundWindow(h); }},
        {"RegisterHotKey", [](HWND h) { return RegisterHotKey(h, 1, 0, 'Z'); }},
    };
    // Four bad handles are tried: one destroyed, one with bit zero set, an arbitrary value and
    // null.
    for (HWND bad : {hwnd, withBit, reinterpret_cast<HWND>(0x12340), static_cast<HWND>(nullptr)}) {
        for (auto& c : calls) {
            // Without a window these mean the thread, or every window.
            const std::string what = c.what;
            if (!bad && (what == "PostMessageW" || what == "RegisterHotKey" || what == "InvalidateRect")) continue;
            SetLastError(kSentinel);
            // Each call must return zero and set ERROR_INVALID_WINDOW_HANDLE. Results that are not
            // BOOL are cast, so a zero length, style or reply counts as failure.
            EXPECT_FALSE(c.call(bad)) << c.what << " " << bad;
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE) << c.what << " " << bad;
        }
        // IsWindow rejects every one of the bad handles too.
        EXPECT_FALSE(IsWindow(bad));
    }
}

TEST_F(WindowLife, AnotherThreadCannotDestroyTheWindow) {
    HWND hwnd = makeWindow(WS_POPUP);
    DWORD error = 0;
    BOOL result = TRUE;
    {
        // The inner block makes DeviceThread's destructor join the thread before result and error
        // are read.
        DeviceThread other([&] {
            // The sentinel proves the error came from the failed DestroyWindow on the other
            // thread.
            SetLastError(kSentinel);
            result = DestroyWindow(hwnd);
            error = GetLastError();
        });
    }
    EXPECT_FALSE(result);
    // Access is denied, and the window survives.
    EXPECT_EQ(error, (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_TRUE(IsWindow(hwnd));
}

}  // namespace
