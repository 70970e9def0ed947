// Handles, named mutexes and events, and waits on them.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "support/device_fixture.h"

namespace {

using platform::testing::kSentinel;

// Each bad value goes through CloseHandle, SetEvent and WaitForSingleObject, and each call must
// fail with ERROR_INVALID_HANDLE. The closed hEvent must stay invalid even while hReused may sit
// in its slot.
TEST(Handles, StaleNullAndMadeUpHandlesFailWithInvalidHandle) {
    HANDLE hEvent = CreateEventW(NULL, TRUE, FALSE, NULL);
    ASSERT_NE(hEvent, nullptr);
    ASSERT_TRUE(CloseHandle(hEvent));
    HANDLE hReused = CreateEventW(NULL, TRUE, FALSE, NULL);  // may take the same slot

    // The cases are the closed handle, a null handle and two values that no create call returned,
    // one of them small and odd.
    const HANDLE cases[] = {hEvent, nullptr, reinterpret_cast<HANDLE>(0x12345670), reinterpret_cast<HANDLE>(3)};
    for (HANDLE h : cases) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(h));
        // Resetting to kSentinel before each call shows that the ERROR_INVALID_HANDLE checked next
        // came from that call and not from an earlier one.
        SetLastError(kSentinel);
        EXPECT_FALSE(CloseHandle(h));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
        SetLastError(kSentinel);
        EXPECT_FALSE(SetEvent(h));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
        SetLastError(kSentinel);
        EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    }
    EXPECT_NE(hReused, hEvent) << "a reused slot must give a new handle value";
    // A handle for a live object has its lowest bit clear.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(hReused) & 1, 0u);
    EXPECT_TRUE(CloseHandle(hReused));
}

// Handles are checked for the kind of object they name. An event call on a mutex handle, or a
// mutex call on an event handle, fails with ERROR_INVALID_HANDLE instead of acting on the object.
TEST(Handles, WrongKindIsRefused) {
    HANDLE hMutex = CreateMutexW(NULL, FALSE, NULL);
    SetLastError(kSentinel);
    EXPECT_FALSE(SetEvent(hMutex));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    HANDLE hEvent = CreateEventW(NULL, FALSE, FALSE, NULL);
    SetLastError(kSentinel);
    EXPECT_FALSE(ReleaseMutex(hEvent));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    CloseHandle(hMutex);
    CloseHandle(hEvent);
}

TEST(NamedObjects, SecondCreateOpensTheSameMutexAndSaysSo) {
    SetLastError(kSentinel);
    // TRUE makes the creating thread the owner, and a name not yet in use gives ERROR_SUCCESS.
    HANDLE hFirst = CreateMutexW(NULL, TRUE, TEXT("Sync.Mutex"));
    ASSERT_NE(hFirst, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);

    SetLastError(kSentinel);
    // Creating a name that exists returns a new handle to the same mutex and sets
    // ERROR_ALREADY_EXISTS, even though the call succeeded.
    HANDLE hSecond = CreateMutexW(NULL, TRUE, TEXT("Sync.Mutex"));
    ASSERT_NE(hSecond, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_NE(hFirst, hSecond);

    // Owned by this thread through the first create; the second create does not
    // add ownership, so one release frees it for another thread.
    EXPECT_TRUE(ReleaseMutex(hSecond));
    std::atomic<DWORD> result{kSentinel};
    // The other thread gets the mutex with a zero timeout only if the single release above dropped
    // all of this thread's ownership. It releases before ending, so the closes and creates that
    // follow find the mutex free.
    std::thread other([&] {
        result = WaitForSingleObject(hFirst, 0);
        ReleaseMutex(hFirst);
    });
    other.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);

    // Names are case-sensitive.
    SetLastError(kSentinel);
    HANDLE hOtherCase = CreateMutexW(NULL, FALSE, TEXT("sync.mutex"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    CloseHandle(hOtherCase);

    CloseHandle(hFirst);
    CloseHandle(hSecond);
    // With its last handle gone, the name is free again.
    SetLastError(kSentinel);
    HANDLE hFresh = CreateMutexW(NULL, FALSE, TEXT("Sync.Mutex"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    CloseHandle(hFresh);
}

// A name already used by an event cannot be created as a mutex: the create returns null with
// ERROR_INVALID_HANDLE instead of opening the event.
TEST(NamedObjects, NameOfAnotherKindIsRefused) {
    HANDLE hEvent = CreateEventW(NULL, FALSE, FALSE, TEXT("Sync.Shared"));
    ASSERT_NE(hEvent, nullptr);
    SetLastError(kSentinel);
    EXPECT_EQ(CreateMutexW(NULL, FALSE, TEXT("Sync.Shared")), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    CloseHandle(hEvent);
}

TEST(NamedObjects, OverlongNameIsRefused) {
    // The name is MAX_PATH characters plus the terminator, and a name that long is refused with
    // ERROR_FILENAME_EXCED_RANGE.
    std::u16string name(MAX_PATH, u'n');
    SetLastError(kSentinel);
    EXPECT_EQ(CreateEventW(NULL, FALSE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILENAME_EXCED_RANGE);
}

// Each acquisition by the owning thread adds to the ownership count, and only the owner can count
// it down.
TEST(Mutex, OwnerMayReenterAndOthersMustNotRelease) {
    HANDLE hMutex = CreateMutexW(NULL, TRUE, NULL);
    EXPECT_EQ(WaitForSingleObject(hMutex, 0), WAIT_OBJECT_0);  // recursion 2
    std::atomic<DWORD> otherRelease{kSentinel}, otherError{kSentinel}, otherWait{kSentinel};
    std::thread other([&] {
        // This thread does not own the mutex, so its release fails with ERROR_NOT_OWNER and leaves
        // the count alone. Its zero-time wait times out because the main thread still holds the
        // mutex.
        otherRelease = ReleaseMutex(hMutex);
        otherError = GetLastError();
        otherWait = WaitForSingleObject(hMutex, 0);
    });
    other.join();
    EXPECT_EQ(otherRelease.load(), (DWORD)FALSE);
    EXPECT_EQ(otherError.load(), (DWORD)ERROR_NOT_OWNER);
    EXPECT_EQ(otherWait.load(), (DWORD)WAIT_TIMEOUT);
    // Two releases match the initial ownership and the wait above. A third finds the count at zero
    // and fails with ERROR_NOT_OWNER.
    EXPECT_TRUE(ReleaseMutex(hMutex));
    EXPECT_TRUE(ReleaseMutex(hMutex));
    SetLastError(kSentinel);
    EXPECT_FALSE(ReleaseMutex(hMutex));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_OWNER);
    CloseHandle(hMutex);
}

// The thread takes the mutex with a zero-time wait and returns without releasing it. Once that
// thread has ended, the main thread must get the mutex, with WAIT_OBJECT_0.
TEST(Mutex, OwnerThatEndsWithoutReleasingFreesIt) {
    HANDLE hMutex = CreateMutexW(NULL, FALSE, NULL);
    HANDLE hThread = CreateThread(
        NULL, 0, [](LPVOID p) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(p), 0); }, hMutex, 0, NULL);
    ASSERT_EQ(WaitForSingleObject(hThread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(hMutex, 1000), WAIT_OBJECT_0);
    ReleaseMutex(hMutex);
    CloseHandle(hThread);
    CloseHandle(hMutex);
}

struct EventCase {
    const char* name;
    BOOL manual;
    BOOL (*operation)(HANDLE);
    DWORD waitAfter;  // a further zero-time wait after one waiter got through
};

TEST(Event, SetResetAndPulseAsDocumented) {
    // An auto-reset event is reset by the one waiter it releases, so the later zero-time wait
    // times out. A set manual-reset event stays set. A pulse resets either kind.
    const EventCase cases[] = {
        {"auto set releases one", FALSE, SetEvent, WAIT_TIMEOUT},
        {"manual set stays set", TRUE, SetEvent, WAIT_OBJECT_0},
        {"manual pulse leaves it reset", TRUE, PulseEvent, WAIT_TIMEOUT},
        {"auto pulse leaves it reset", FALSE, PulseEvent, WAIT_TIMEOUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HANDLE hEvent = CreateEventW(NULL, c.manual, FALSE, NULL);
        std::atomic<DWORD> waited{kSentinel};
        std::thread waiter([&] { waited = WaitForSingleObject(hEvent, INFINITE); });
        // A set stays until a waiter takes it, so it is done once: a second set
        // after the waiter took the first would leave an auto-reset event set.
        // A pulse releases only threads already waiting: repeat until it got through.
        EXPECT_TRUE(c.operation(hEvent));
        // Only pulses loop. Every 1 ms, up to 2000 times, the event is pulsed again while the
        // waiter has not returned, because a pulse that comes before the waiter starts waiting
        // releases nobody.
        for (int i = 0; c.operation == PulseEvent && i < 2000 && waited.load() == kSentinel; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (waited.load() == kSentinel) {
                EXPECT_TRUE(c.operation(hEvent));
            }
        }
        waiter.join();
        EXPECT_EQ(waited.load(), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(hEvent, 0), c.waitAfter);
        CloseHandle(hEvent);
    }
}

// A pulse with nobody waiting leaves even a manual-reset event unsignalled, and ResetEvent undoes
// a SetEvent.
TEST(Event, PulseWithNoWaiterLeavesItReset) {
    HANDLE hEvent = CreateEventW(NULL, TRUE, FALSE, NULL);
    EXPECT_TRUE(PulseEvent(hEvent));
    EXPECT_EQ(WaitForSingleObject(hEvent, 0), (DWORD)WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(hEvent));
    EXPECT_TRUE(ResetEvent(hEvent));
    EXPECT_EQ(WaitForSingleObject(hEvent, 0), (DWORD)WAIT_TIMEOUT);
    CloseHandle(hEvent);
}

// Both creates name the same event. A data word stored through one handle is read through the
// other and through a handle from OpenEventW. The word starts at 0, and opening an unused name
// fails with ERROR_FILE_NOT_FOUND.
TEST(Event, DataWordTravelsWithTheNamedEvent) {
    HANDLE hWriter = CreateEventW(NULL, FALSE, FALSE, TEXT("Sync.Data"));
    HANDLE hReader = CreateEventW(NULL, FALSE, FALSE, TEXT("Sync.Data"));
    EXPECT_EQ(GetEventData(hReader), 0u);
    EXPECT_TRUE(SetEventData(hWriter, 0x12345678));
    EXPECT_EQ(GetEventData(hReader), 0x12345678u);
    SetLastError(kSentinel);
    EXPECT_FALSE(SetEventData(nullptr, 1));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    HANDLE hOpened = OpenEventW(EVENT_ALL_ACCESS, FALSE, TEXT("Sync.Data"));
    ASSERT_NE(hOpened, nullptr);
    EXPECT_EQ(GetEventData(hOpened), 0x12345678u);
    SetLastError(kSentinel);
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, TEXT("Sync.Nothing")), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    CloseHandle(hOpened);
    CloseHandle(hReader);
    CloseHandle(hWriter);
}

TEST(Wait, MultipleObjectsReportsTheLowestSignalledIndex) {
    HANDLE events[3];
    // These are manual-reset events, so a satisfied wait does not reset them, and each check sees
    // every event set so far.
    for (auto& h : events) h = CreateEventW(NULL, TRUE, FALSE, NULL);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), (DWORD)WAIT_TIMEOUT);
    SetEvent(events[2]);
    // Only event 2 is set, so the index is 2. Once event 1 is set too, the lower index, 1, is
    // reported.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);
    for (auto& h : events) CloseHandle(h);
}

TEST(Wait, BadArgumentsFail) {
    // The event is manual-reset and created set, so any wait that passes the argument checks
    // succeeds at once.
    HANDLE hEvent = CreateEventW(NULL, TRUE, TRUE, NULL);
    HANDLE many[MAXIMUM_WAIT_OBJECTS + 1];
    for (auto& h : many) h = hEvent;
    struct {
        const char* name;
        DWORD count;
        const HANDLE* handles;
        BOOL waitAll;
    } cases[] = {
        {"no objects", 0, many, FALSE},
        {"too many objects", MAXIMUM_WAIT_OBJECTS + 1, many, FALSE},
        {"no array", 1, nullptr, FALSE},
        {"wait all is not supported", 1, many, TRUE},
    };
    // Each row breaks one argument rule: zero handles, one more than MAXIMUM_WAIT_OBJECTS, a null
    // array with a nonzero count, or waitAll TRUE. Each gives WAIT_FAILED with
    // ERROR_INVALID_PARAMETER.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(kSentinel);
        EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.waitAll, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
    // Exactly MAXIMUM_WAIT_OBJECTS handles is allowed, even with the same handle in every slot,
    // and the result reports index 0.
    EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, many, FALSE, 0), WAIT_OBJECT_0);
    CloseHandle(hEvent);
}

TEST(Wait, TimeoutIsMeasuredInDeviceTime) {
    platform::testing::FastClock fast(50);
    HANDLE hEvent = CreateEventW(NULL, FALSE, FALSE, NULL);
    DWORD start = GetTickCount();
    EXPECT_EQ(WaitForSingleObject(hEvent, 5000), (DWORD)WAIT_TIMEOUT);
    // DWORD subtraction gives the elapsed ticks even if the count wrapped between the two reads.
    // The wait must not end before 5000 device milliseconds.
    EXPECT_GE(GetTickCount() - start, 5000u);
    CloseHandle(hEvent);
}

TEST(Wait, RateChangeDuringAWaitIsHonoured) {
    HANDLE hEvent = CreateEventW(NULL, FALSE, FALSE, NULL);
    std::atomic<DWORD> result{kSentinel};
    std::atomic<DWORD> woken{0};
    DWORD start = GetTickCount();
    std::thread waiter([&] {
        result = WaitForSingleObject(hEvent, 60000);
        woken = GetTickCount();
    });
    // This gives the waiter time to enter its wait at the normal rate, so the rate change below
    // happens while it is already waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        // A waiter that kept its real-time deadline would wake a host minute
        // later, some 60 million device milliseconds on at this rate.
        platform::testing::FastClock fast(1000);
        // Joining inside the scope keeps the faster rate for the rest of the wait.
        waiter.join();
    }
    EXPECT_EQ(result.load(), (DWORD)WAIT_TIMEOUT);
    // The wake must come after the 60000 ms asked for and well before ten million device
    // milliseconds, a bound that a waiter holding its real-time deadline would pass.
    EXPECT_GE(woken.load() - start, 60000u);
    EXPECT_LT(woken.load() - start, 10000000u);
    CloseHandle(hEvent);
}

TEST(Wait, ManyThreadsOnOneAutoResetEventEachGetOneSet) {
    HANDLE hEvent = CreateEventW(NULL, FALSE, FALSE, NULL);
    constexpr int kThreads = 8;
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kThreads; ++i)
        waiters.emplace_back([&] {
            if (WaitForSingleObject(hEvent, INFINITE) == WAIT_OBJECT_0) ++released;
        });
    // Each set waits until one more waiter has been counted. An auto-reset event that is already
    // set stays set only once, so two quick sets could release just one waiter.
    for (int i = 0; i < kThreads; ++i) {
        SetEvent(hEvent);
        while (released.load() <= i) std::this_thread::yield();
    }
    for (auto& t : waiters) t.join();
    EXPECT_EQ(released.load(), kThreads);
    EXPECT_EQ(WaitForSingleObject(hEvent, 0), (DWORD)WAIT_TIMEOUT);
    CloseHandle(hEvent);
}

}  // namespace
