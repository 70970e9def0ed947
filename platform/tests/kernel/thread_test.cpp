// Threads: creation, suspension, priorities, exit codes; Sleep and the clock.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>

#include "support/device_fixture.h"

namespace {

using platform::testing::kSentinel;

// The pointer-sized parameter, cut to a DWORD, becomes the exit code, so a parameter of 42 exits
// with 42.
DWORD WINAPI ReturnParameter(LPVOID p) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(p)); }

// ExitThread does not return, and the 77 it is given becomes the exit code.
DWORD WINAPI ExitThroughExitThread(LPVOID) { ExitThread(77); }

TEST(Thread, ExitCodeFromReturnAndFromExitThread) {
    struct {
        LPTHREAD_START_ROUTINE routine;
        LPVOID parameter;
        DWORD expected;
    } cases[] = {{ReturnParameter, reinterpret_cast<LPVOID>(42), 42}, {ExitThroughExitThread, nullptr, 77}};
    for (const auto& c : cases) {
        DWORD id = kSentinel;
        HANDLE hThread = CreateThread(NULL, 0, c.routine, c.parameter, 0, &id);
        ASSERT_NE(hThread, nullptr);
        EXPECT_NE(id, kSentinel);
        ASSERT_EQ(WaitForSingleObject(hThread, INFINITE), WAIT_OBJECT_0);
        DWORD code = kSentinel;
        EXPECT_TRUE(GetExitCodeThread(hThread, &code));
        EXPECT_EQ(code, c.expected);
        CloseHandle(hThread);
    }
}

TEST(Thread, SuspendedThreadStartsOnResume) {
    // This is static because the start routine is a capture-free lambda, which is what lets it
    // convert to a thread start routine.
    static std::atomic<bool> ran;
    ran = false;
    HANDLE hThread = CreateThread(
        NULL, 0,
        [](LPVOID) -> DWORD {
            ran = true;
            return 0;
        },
        nullptr, CREATE_SUSPENDED, NULL);
    ASSERT_NE(hThread, nullptr);
    // The thread is still suspended: its handle stays unsignalled for 50 ms, the body has not run,
    // and the exit code reads STILL_ACTIVE.
    EXPECT_EQ(WaitForSingleObject(hThread, 50), (DWORD)WAIT_TIMEOUT);
    EXPECT_FALSE(ran.load());
    DWORD code = kSentinel;
    EXPECT_TRUE(GetExitCodeThread(hThread, &code));
    EXPECT_EQ(code, (DWORD)STILL_ACTIVE);
    // ResumeThread returns the suspend count from before the call. That is 1 from CREATE_SUSPENDED
    // here, and 0 once the thread has run and ended.
    EXPECT_EQ(ResumeThread(hThread), 1u);
    EXPECT_EQ(WaitForSingleObject(hThread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(ran.load());
    EXPECT_EQ(ResumeThread(hThread), 0u);
    CloseHandle(hThread);
}

TEST(Thread, PrioritiesUseThePlatformsNumbering) {
    // The thread is created suspended so each priority change happens before its body runs. It is
    // resumed and waited for at the end so the handle is closed on a thread that has ended.
    HANDLE hThread = CreateThread(NULL, 0, ReturnParameter, nullptr, CREATE_SUSPENDED, NULL);
    EXPECT_EQ(GetThreadPriority(hThread), THREAD_PRIORITY_NORMAL);
    EXPECT_EQ(THREAD_PRIORITY_NORMAL, 3);
    for (int priority : {THREAD_PRIORITY_TIME_CRITICAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_IDLE}) {
        EXPECT_TRUE(SetThreadPriority(hThread, priority));
        EXPECT_EQ(GetThreadPriority(hThread), priority);
    }
    // Numbers outside the accepted range, on both sides, are refused with ERROR_INVALID_PARAMETER.
    for (int bad : {-1, 8, 15}) {
        SetLastError(kSentinel);
        EXPECT_FALSE(SetThreadPriority(hThread, bad));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
    SetLastError(kSentinel);
    // A null handle yields THREAD_PRIORITY_ERROR_RETURN instead of a priority, with
    // ERROR_INVALID_HANDLE.
    EXPECT_EQ(GetThreadPriority(nullptr), THREAD_PRIORITY_ERROR_RETURN);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    ResumeThread(hThread);
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
}

TEST(Thread, NullStartRoutineIsRefused) {
    SetLastError(kSentinel);
    EXPECT_EQ(CreateThread(NULL, 0, nullptr, nullptr, 0, NULL), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST(Thread, LastErrorIsPerThread) {
    // A new thread starts with last error 0 whatever its creator's value is, and the 99 it sets
    // does not reach the creator. The thread returns the value it saw as its exit code.
    SetLastError(1234);
    HANDLE hThread = CreateThread(
        NULL, 0,
        [](LPVOID) -> DWORD {
            DWORD before = GetLastError();
            SetLastError(99);
            return before;
        },
        nullptr, 0, NULL);
    WaitForSingleObject(hThread, INFINITE);
    DWORD code = kSentinel;
    GetExitCodeThread(hThread, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(GetLastError(), 1234u);
    CloseHandle(hThread);
}

TEST(Clock, SleepLastsItsDeviceTime) {
    // Sleep and GetTickCount both count device time, so the sleep must cover 5000 ticks at
    // whatever rate the clock runs.
    platform::testing::FastClock fast(100);
    DWORD start = GetTickCount();
    Sleep(5000);
    EXPECT_GE(GetTickCount() - start, 5000u);
}

TEST(Clock, LocalTimeCanBeSetAndAdvances) {
    platform::testing::FastClock fast(100);
    // The time is set 1.5 s before midnight on the last day of a month. 58 s 500 ms plus the 1500
    // ms slept makes 60 s, which carries the minute, hour, day and month over.
    SYSTEMTIME set{2024, 2, 0, 29, 23, 59, 58, 500};
    ASSERT_TRUE(SetLocalTime(&set));
    Sleep(1500);
    SYSTEMTIME now;
    GetLocalTime(&now);
    // At least the 1.5 s slept have passed; a busy host may add some device time.
    EXPECT_EQ(now.wYear, 2024);
    EXPECT_EQ(now.wMonth, 3);
    EXPECT_EQ(now.wDay, 1);
    EXPECT_EQ(now.wDayOfWeek, 5);  // a Friday
    EXPECT_EQ(now.wHour, 0);
    EXPECT_EQ(now.wMinute, 0);
}

TEST(Clock, InvalidTimesAreRefused) {
    // The other rows are month 13, day 0, hour 24, and a year before the zero point of the
    // file-time count in the next test.
    const SYSTEMTIME bad[] = {
        {2023, 2, 0, 29, 0, 0, 0, 0},  // not a leap year
        {2024, 13, 0, 1, 0, 0, 0, 0}, {2024, 1, 0, 0, 0, 0, 0, 0},
        {2024, 1, 0, 1, 24, 0, 0, 0}, {1600, 1, 0, 1, 0, 0, 0, 0},
    };
    for (const auto& st : bad) {
        SetLastError(kSentinel);
        EXPECT_FALSE(SetLocalTime(&st));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
}

TEST(Clock, FileTimeRoundTrip) {
    struct {
        SYSTEMTIME st;
        ULONGLONG ticks;
    } cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
        {{2000, 2, 2, 29, 12, 30, 15, 250}, 125963010152500000ull},
    };
    for (const auto& c : cases) {
        // The FILETIME is filled with kSentinel so a conversion that reported success without
        // writing would not match.
        FILETIME ft{kSentinel, kSentinel};
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
        // The two halves form one 64-bit count of 100-nanosecond ticks, high word above low. The
        // first case is the zero point of that count.
        EXPECT_EQ((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, c.ticks);
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        // The round trip must give back every field byte for byte, so each case's wDayOfWeek must
        // be the one the conversion computes.
        EXPECT_EQ(0, memcmp(&back, &c.st, sizeof back));
    }
}

TEST(Memory, LocalAllocZeroesAndFreeRefusesForeignPointers) {
    BYTE* p = static_cast<BYTE*>(LocalAlloc(LPTR, 64));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(p[i], 0);
    EXPECT_EQ(LocalSize(p), 64u);
    // LocalFree returns null on success. It hands the pointer back when it fails, as with the
    // second free and the stack address below. A null pointer simply comes back as null.
    EXPECT_EQ(LocalFree(p), nullptr);
    SetLastError(kSentinel);
    EXPECT_EQ(LocalFree(p), static_cast<HLOCAL>(p)) << "a second free must fail, not corrupt the heap";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    int local = 0;
    EXPECT_EQ(LocalFree(&local), static_cast<HLOCAL>(&local));
    EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST(CriticalSection, ExcludesOtherThreadsAndNests) {
    // These are static because the worker is a capture-free lambda converted to a thread start
    // routine.
    static CRITICAL_SECTION cs;
    static int counter;
    counter = 0;
    InitializeCriticalSection(&cs);
    // The section is entered twice and left once, so this thread still holds it once and both
    // workers block until the leave below.
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    auto worker = [](LPVOID) -> DWORD {
        for (int i = 0; i < 10000; ++i) {
            EnterCriticalSection(&cs);
            ++counter;
            LeaveCriticalSection(&cs);
        }
        return 0;
    };
    HANDLE threads[2] = {CreateThread(NULL, 0, worker, nullptr, 0, NULL),
                         CreateThread(NULL, 0, worker, nullptr, 0, NULL)};
    EXPECT_EQ(WaitForSingleObject(threads[0], 50), (DWORD)WAIT_TIMEOUT) << "still held once by this thread";
    LeaveCriticalSection(&cs);
    for (HANDLE h : threads) {
        WaitForSingleObject(h, INFINITE);
        CloseHandle(h);
    }
    // Two workers each add 10000, so a lost update under the lock would show as a lower count.
    EXPECT_EQ(counter, 20000);
    DeleteCriticalSection(&cs);
}

TEST(Interlocked, CompareExchangeReplacesOnlyTheExpectedValueAndReturnsWhatItFound) {
    volatile LONG value = 5;
    // Each compare-exchange returns the value it found. With comperand 4 it finds 5 and changes
    // nothing; with comperand 5 it finds 5 and stores 9.
    EXPECT_EQ(InterlockedCompareExchange(&value, 9, 4), 5);
    EXPECT_EQ(value, 5) << "a different comperand leaves the value alone";
    EXPECT_EQ(InterlockedCompareExchange(&value, 9, 5), 5);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(InterlockedExchangeAdd(&value, -2), 9) << "the value before the addition";
    EXPECT_EQ(value, 7);

    int a = 0, b = 0;
    PVOID volatile pointer = &a;
    // A null comperand does not match &a, so the first call only reports &a. The second call swaps
    // in &b, and the exchange returns &b as it stores null.
    EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, &b, nullptr), &a);
    EXPECT_EQ(pointer, &a);
    EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, &b, &a), &a);
    EXPECT_EQ(InterlockedExchangePointer(&pointer, nullptr), &b);
    EXPECT_EQ(pointer, nullptr);
}

}  // namespace
