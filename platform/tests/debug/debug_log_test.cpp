// The device's debug log: OutputDebugStringW and NKDbgPrintfW records, their
// order across threads, waiting for a line, and the echo to stderr.
#include "platform/debug/debug_log.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/process_control.h"
#include "support/device_fixture.h"

using platform::debug::debugLog;
using platform::debug::formatLine;
using platform::debug::LogLine;
using namespace std::chrono_literals;

namespace {

// Each test starts with an empty log. Afterwards echo is turned off and the log cleared again, so
// no test sees lines or echo left by another test in the shared log reached through debugLog().
class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override { debugLog().clear(); }
    void TearDown() override {
        debugLog().setEcho(false);
        debugLog().clear();
    }

    // Copies only the text of each record, in log order, so a test can compare against a plain
    // vector and ignore the time and process fields.
    static std::vector<std::u16string> texts() {
        std::vector<std::u16string> result;
        for (const LogLine& line : debugLog().lines()) result.push_back(line.text);
        return result;
    }
};

// Exact equality, so a predicate for "later" matches neither "noise" nor "later\r\n".
bool hasText(const LogLine& line, std::u16string_view text) { return line.text == text; }

}  // namespace

// The two tick readings bracket both writes, so each record's deviceMs, cut to a DWORD, must fall
// between them. The record carrying "first\r\nsecond\r\n" stays a single record even though it
// holds two line breaks.
TEST_F(DebugLogTest, EachWriteIsOneLineStampedWithTimeAndProcess) {
    const DWORD before = GetTickCount();
    OutputDebugStringW(u"first\r\nsecond\r\n");
    // Formatted printf-style before it is stored, so %02x of 10 gives "0a".
    NKDbgPrintfW(u"%s=%d (%02x)\r\n", u"level", 7, 10);
    const DWORD after = GetTickCount();

    const std::vector<LogLine> lines = debugLog().lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, u"first\r\nsecond\r\n");  // as written, not split
    EXPECT_EQ(lines[1].text, u"level=7 (0a)\r\n");
    for (const LogLine& line : lines) {
        EXPECT_EQ(line.processId, GetCurrentProcessId());
        EXPECT_EQ(line.process, u"host");
        EXPECT_GE(static_cast<DWORD>(line.deviceMs), before);
        EXPECT_LE(static_cast<DWORD>(line.deviceMs), after);
    }
    EXPECT_LE(lines[0].deviceMs, lines[1].deviceMs);
}

// A null text from either call adds no record, but an empty string adds one record with empty
// text, so the size goes from 0 to 1.
TEST_F(DebugLogTest, NullTextWritesNothingAndEmptyTextIsALine) {
    OutputDebugStringW(nullptr);
    NKDbgPrintfW(nullptr);
    EXPECT_EQ(debugLog().size(), 0u);
    OutputDebugStringW(u"");
    EXPECT_EQ(texts(), std::vector<std::u16string>{u""});
}

// The condition is tested at the call: only the nonzero one writes, and the parenthesised list is
// formatted like NKDbgPrintfW.
TEST_F(DebugLogTest, MessageMacrosWriteOnlyWhenTheConditionHolds) {
    RETAILMSG(1, (TEXT("on %d\r\n"), 1));
    RETAILMSG(0, (TEXT("off %d\r\n"), 2));
    EXPECT_EQ(texts(), std::vector<std::u16string>{u"on 1\r\n"});
}

TEST_F(DebugLogTest, ClearEmptiesTheLog) {
    OutputDebugStringW(u"x");
    debugLog().clear();
    EXPECT_EQ(debugLog().size(), 0u);
    OutputDebugStringW(u"y");
    EXPECT_EQ(texts(), std::vector<std::u16string>{u"y"});
}

// Four threads write 500 records each, of the form "t:i". Records of different threads may
// interleave, but each thread's i values must appear as 0, 1, 2 and so on without a gap. The times
// across the whole log must never decrease.
TEST_F(DebugLogTest, ConcurrentWritersKeepEveryLineInOrder) {
    constexpr int kThreads = 4;
    constexpr int kLinesEach = 500;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < kLinesEach; ++i) NKDbgPrintfW(u"%d:%d", t, i);
        });
    }
    for (std::thread& w : writers) w.join();

    const std::vector<LogLine> lines = debugLog().lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLinesEach));
    std::vector<int> next(kThreads, 0);
    uint64_t lastMs = 0;
    for (const LogLine& line : lines) {
        WCHAR* colon = nullptr;
        // wcstol leaves colon at the first character that is not a digit. The assertion stops the
        // test before next[] is indexed with a thread number out of range.
        const long thread = wcstol(line.text.c_str(), &colon, 10);
        ASSERT_TRUE(thread >= 0 && thread < kThreads && *colon == u':') << ::testing::PrintToString(line.text);
        // The expected index is compared first and then advanced. For example, after "2:0" and
        // "2:1", next[2] is 2, so a lost or reordered record of thread 2 fails here.
        EXPECT_EQ(wcstol(colon + 1, nullptr, 10), next[thread]++) << "thread " << thread;
        EXPECT_GE(line.deviceMs, lastMs) << "times go backwards";
        lastMs = line.deviceMs;
    }
}

// With a zero timeout, waitFor must still find a record already in the log, and an unmatched
// predicate must give false once 20 ms have passed. The writer then puts "noise" ahead of "later",
// so waitFor has to test every new record, not only the first one after it starts waiting.
TEST_F(DebugLogTest, WaitForFindsPastAndFutureLines) {
    OutputDebugStringW(u"already there");
    EXPECT_TRUE(debugLog().waitFor([](const LogLine& l) { return hasText(l, u"already there"); }, 0ms));
    EXPECT_FALSE(debugLog().waitFor([](const LogLine& l) { return hasText(l, u"never"); }, 20ms));

    std::thread writer([] {
        std::this_thread::sleep_for(20ms);
        OutputDebugStringW(u"noise");
        OutputDebugStringW(u"later");
    });
    EXPECT_TRUE(debugLog().waitFor([](const LogLine& l) { return hasText(l, u"later"); }, 10s));
    writer.join();
}

// The writer begins only after waiting is set and sleeps 10 ms, giving waitFor time to start
// waiting. It then clears the log before writing, and "new" must still be found even though the
// log shrank while waitFor was waiting.
TEST_F(DebugLogTest, WaitForSeesLinesWrittenAfterAClear) {
    OutputDebugStringW(u"old");
    std::atomic<bool> waiting{false};
    std::thread writer([&] {
        while (!waiting) std::this_thread::yield();
        std::this_thread::sleep_for(10ms);
        debugLog().clear();
        OutputDebugStringW(u"new");
    });
    waiting = true;
    EXPECT_TRUE(debugLog().waitFor([](const LogLine& l) { return hasText(l, u"new"); }, 10s));
    writer.join();
}

// Only records written while echo is on may reach stderr, so the regex allows exactly two lines.
// Each has the form "[seconds.millis] process: text"; the trailing CRLF becomes one newline and
// non-ASCII text passes through.
TEST_F(DebugLogTest, EchoWritesEachLineToStderrWhenAsked) {
    ::testing::internal::CaptureStderr();
    OutputDebugStringW(u"quiet\r\n");
    debugLog().setEcho(true);
    OutputDebugStringW(u"배터리 낮음\r\n");
    NKDbgPrintfW(u"code %u\r\n", 5u);
    debugLog().setEcho(false);
    OutputDebugStringW(u"quiet again\r\n");
    const std::string echoed = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::regex_match(echoed,
                                 std::regex("\\[ *[0-9]+\\.[0-9]{3}\\] host: 배터리 낮음\n"
                                            "\\[ *[0-9]+\\.[0-9]{3}\\] host: code 5\n")))
        << echoed;
}

// ProofApp is started with "setdata 0x5", waited on for up to 20 seconds, and all processes are
// shut down before the log is read. The record it wrote must carry the child's process id, not the
// host's, and its image name with ".exe".
TEST_F(DebugLogTest, LinesOfADeviceProcessCarryItsIdAndName) {
    platform::testing::TemporaryStorageRoot root(true);
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(TEXT("ProofApp"), TEXT("setdata 0x5"), NULL, NULL, FALSE, 0, NULL, NULL, NULL, &pi))
        << "error " << GetLastError();
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    platform::kernel::shutdownAllProcesses();

    const std::vector<LogLine> lines = debugLog().lines();
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [](const LogLine& l) { return hasText(l, u"ProofApp: data set 0x00000005\r\n"); });
    ASSERT_NE(line, lines.end());
    EXPECT_EQ(line->processId, pi.dwProcessId);
    EXPECT_NE(line->processId, GetCurrentProcessId());
    EXPECT_EQ(line->process, u"ProofApp.exe");
}

// The time in ms is shown as seconds with three decimals, right-aligned to four digits but not cut
// when wider: 12345678 gives "12345.678". Trailing CR and LF are dropped and an embedded "\r\n"
// becomes "\n". The lone surrogate 0xD800 becomes U+FFFD, whose UTF-8 bytes are EF BF BD.
TEST(DebugLogFormat, LineShowsTimeProcessAndTextInUtf8) {
    // The expected string is split after the escape so that "b" is not read as one more hex digit
    // of \xBD.
    const struct {
        LogLine line;
        std::string shown;
    } cases[] = {
        {{12345, 7, u"AirSwitch.exe", u"started\r\n"}, "[  12.345] AirSwitch.exe: started"},
        {{5, 1, u"host", u"a\r\nb\n\n"}, "[   0.005] host: a\nb"},
        {{12345678, 1, u"host", u"x"}, "[12345.678] host: x"},
        {{0, 1, u"host", {u'a', 0xD800, u'b'}},
         "[   0.000] host: a\xEF\xBF\xBD"
         "b"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatLine(c.line), c.shown);
}
