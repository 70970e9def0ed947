// The automation API's processes, waits, debug log and clock.
#include <windows.h>

#include <cmath>

#include "platform/kernel/device_clock.h"
#include "platform/kernel/process_control.h"
#include "test_support.h"

namespace sim {
namespace {

using testing::BootedTerminal;

using TerminalProcesses = BootedTerminal;

// The five spellings (bare name, with .exe, lower case, a full path under \Windows, and mixed case
// with the extension) all resolve to one program. Each start launches a new instance that runs the
// "globals" action, and the reply names the full path it started.
TEST_F(TerminalProcesses, FindsProgramsByNameOrPath) {
    for (const char* program :
         {"ProofApp", "ProofApp.exe", "proofapp", "\\Windows\\ProofApp", "\\windows\\PROOFAPP.EXE"}) {
        auto started = terminal.start(program, {"globals"});
        EXPECT_TRUE(started.ok) << program << ": " << started.message;
        EXPECT_TRUE(started.message.starts_with("started \\")) << started.message;
    }
    // Five instances ran "globals", and only the value 1 may appear in the log.
    EXPECT_OK(terminal.expectLog("ProofApp: globals 1"));
    EXPECT_OK(terminal.expectNoLog("ProofApp: globals 2"));  // each process has its own globals

    // Refused names: an unknown program, ProofApp under another folder, the \Windows folder
    // itself, and an empty name. Each must fail with "cannot start" rather than start something
    // else.
    for (const char* missing : {"NoSuchApp", "\\Nand\\ProofApp", "\\Windows", ""}) {
        auto result = terminal.start(missing);
        EXPECT_FALSE(result.ok) << missing;
        EXPECT_NE(result.message.find("cannot start"), std::string::npos) << result.message;
    }
}

TEST_F(TerminalProcesses, PassesArgumentsWithBlanksQuoted) {
    // The second argument holds a blank and the third is empty, so both must come back quoted in
    // the command line, while "mutex" stays bare.
    ASSERT_OK(terminal.start("ProofApp", {"mutex", "two words", ""}));
    auto listing = terminal.ps();
    ASSERT_OK(listing);
    // A heading, the shell started at boot, the program.
    ASSERT_EQ(listing.output.size(), 3u);
    EXPECT_NE(listing.output[1].find("\\Windows\\Shell.exe"), std::string::npos) << listing.output[1];
    // The listed command line is the full path followed by the arguments, so the empty argument
    // ends it as "".
    EXPECT_TRUE(listing.output[2].ends_with("\\Windows\\ProofApp.exe mutex \"two words\" \"\"")) << listing.output[2];
    EXPECT_NE(listing.output[2].find("running"), std::string::npos) << listing.output[2];
}

TEST_F(TerminalProcesses, KillEndsEveryInstance) {
    // Both instances sleep far longer than the test lasts, so only kill can end them.
    ASSERT_OK(terminal.start("ProofApp", {"sleep", "100000000"}));
    ASSERT_OK(terminal.start("ProofApp", {"sleep", "100000000"}));
    EXPECT_OK(terminal.expectRunning("ProofApp", 2));
    // One kill by name ends both instances. Afterwards none runs, and the exit code recorded is
    // the kill code.
    EXPECT_OK(terminal.kill("ProofApp"));
    EXPECT_OK(terminal.expectRunning("ProofApp", 0));
    EXPECT_OK(terminal.expectExit("ProofApp", Terminal::kKilledExitCode));
    // With no instance left, a second kill fails, and the message names the program with its .exe.
    auto again = terminal.kill("ProofApp");
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, "ProofApp.exe is not running");
}

TEST_F(TerminalProcesses, WaitsForExitInDeviceTime) {
    // Before any start there is nothing to wait on, so waitExit fails at once instead of waiting.
    auto never = terminal.waitExit("ProofApp");
    EXPECT_FALSE(never.ok);
    EXPECT_EQ(never.message, "ProofApp.exe never ran");

    ASSERT_OK(terminal.start("ProofApp", {"mutex"}));
    // The mutex instance keeps running, so a 200 ms wait measured on the device clock runs out,
    // and the message gives the time waited.
    auto stuck = terminal.waitExit("ProofApp", 200);
    EXPECT_FALSE(stuck.ok);
    EXPECT_NE(stuck.message.find("still runs after 200 ms"), std::string::npos) << stuck.message;

    // A timeout past the longest wait is refused at once, not wrapped round.
    auto endless = terminal.waitExit("ProofApp", UINT64_MAX);
    EXPECT_FALSE(endless.ok);
    EXPECT_EQ(endless.message, "a timeout is at most 86400000 ms");

    // The "quit" instance ends on its own, so the untimed wait returns, and its exit code is 0.
    ASSERT_OK(terminal.start("ProofApp", {"quit"}));
    EXPECT_OK(terminal.waitExit("ProofApp"));
    EXPECT_OK(terminal.expectExit("ProofApp", 0));
}

TEST_F(TerminalProcesses, AProgramThatCannotLoadIsNotStarted) {
    // An ELF object file: no type, no machine.
    char object[64] = {0x7F, 'E', 'L', 'F', sizeof(void*) == 8 ? 2 : 1, 1, 1};
    // The file goes under \Windows so that start finds it by its bare name, as it finds ProofApp.
    HANDLE file = CreateFileW(u"\\Windows\\Broken.exe", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, object, sizeof object, &written, nullptr);
    CloseHandle(file);
    // The loader's ERROR_BAD_EXE_FORMAT appears in the message, and no Broken instance is left
    // running.
    auto started = terminal.start("Broken");
    EXPECT_FALSE(started.ok);
    EXPECT_NE(started.message.find("ERROR_BAD_EXE_FORMAT"), std::string::npos) << started.message;
    EXPECT_OK(terminal.expectRunning("Broken", 0));
}

TEST_F(TerminalProcesses, ExitAndRunningExpectationsSayWhatTheyFound) {
    // Before any start, both expectations fail, and their messages report what was found: the
    // program never ran, and 0 instances run.
    EXPECT_EQ(terminal.expectExit("ProofApp", 0).message,
              "expected ProofApp.exe to have exited with 0, found it never ran");
    EXPECT_EQ(terminal.expectRunning("ProofApp").message, "expected ProofApp.exe running, found 0 running");

    ASSERT_OK(terminal.start("ProofApp", {"mutex"}));
    // While the mutex instance runs, an exit expectation fails and says it is still running.
    auto running = terminal.expectExit("ProofApp", 0);
    EXPECT_NE(running.message.find("still running"), std::string::npos) << running.message;

    // The second mutex instance ends with ERROR_ALREADY_EXISTS (183) while the first stays.
    // Expecting 183 passes, expecting 0 reports 183, and the running count is 1, not 2.
    ASSERT_OK(terminal.start("ProofApp", {"mutex"}));
    EXPECT_OK(terminal.expectExit("ProofApp", ERROR_ALREADY_EXISTS));
    auto wrong = terminal.expectExit("ProofApp", 0);
    EXPECT_NE(wrong.message.find("exited with 183"), std::string::npos) << wrong.message;
    EXPECT_EQ(terminal.expectRunning("ProofApp", 2).message,
              "expected 2 running instance(s) of ProofApp.exe, found 1 running");
    ASSERT_OK(terminal.start("ProofApp", {"quit"}));
}

TEST_F(TerminalProcesses, PassesAnEventsDataWordBetweenProcesses) {
    // At real time the reader's 5-second wait outlasts the writer's start even
    // on a slow host.
    ASSERT_OK(terminal.clockRate(1));
    // The reader starts first and waits on the event. The writer then sets the event's data word,
    // and the reader logs the word it received.
    ASSERT_OK(terminal.start("ProofApp", {"getdata"}));
    ASSERT_OK(terminal.start("ProofApp", {"setdata", "0xCAFE0001"}));
    ASSERT_OK(terminal.waitExit("ProofApp"));
    EXPECT_OK(terminal.expectLog("ProofApp: data 0xCAFE0001"));
}

TEST_F(TerminalProcesses, DeviceTimeWaitsCostLittleHostTime) {
    // At rate 1000, the device clock runs a thousand times faster than the host's. 5000 device ms
    // therefore take about 5 host ms, well under the one-second bound.
    ASSERT_OK(terminal.clockRate(1000));
    auto& clock = platform::kernel::deviceClock();
    const uint64_t before = clock.nowMs();
    const auto hostBefore = std::chrono::steady_clock::now();
    ASSERT_OK(terminal.waitDeviceTime(5000));
    // Measured on the device clock, at least the requested 5000 ms passed.
    EXPECT_GE(clock.nowMs() - before, 5000u);
    EXPECT_LT(std::chrono::steady_clock::now() - hostBefore, std::chrono::seconds(1));

    // This time no writer sets the data, so the reader's wait runs out within the 6000 device ms,
    // and it exits with WAIT_TIMEOUT.
    ASSERT_OK(terminal.start("ProofApp", {"getdata"}));
    ASSERT_OK(terminal.waitDeviceTime(6000));
    EXPECT_OK(terminal.expectExit("ProofApp", WAIT_TIMEOUT));
}

TEST_F(TerminalProcesses, SetsTheClock) {
    // Refused rates: zero, negative, vanishingly small, half the minimum, twice the maximum, and
    // NaN.
    for (double bad : {0.0, -1.0, 1e-30, Terminal::kMinClockRate / 2, Terminal::kMaxClockRate * 2, std::nan("")}) {
        EXPECT_FALSE(terminal.clockRate(bad).ok) << bad;
    }
    // One millisecond over kMaxWaitMs is refused with the limit in the message, just as waitExit
    // refuses UINT64_MAX.
    auto endless = terminal.waitDeviceTime(Terminal::kMaxWaitMs + 1);
    EXPECT_FALSE(endless.ok);
    EXPECT_EQ(endless.message, "a wait is at most 86400000 ms");
    // The time is set to a leap day, two seconds before midnight, at real-time rate. GetLocalTime
    // reads it back, so the date, hour and minute match, and the seconds are at least 58.
    ASSERT_OK(terminal.clockRate(1));
    ASSERT_OK(terminal.clockSet({2024, 2, 29, 23, 59, 58}));
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, 2024);
    EXPECT_EQ(now.wMonth, 2);
    EXPECT_EQ(now.wDay, 29);
    EXPECT_EQ(now.wHour, 23);
    EXPECT_EQ(now.wMinute, 59);
    EXPECT_GE(now.wSecond, 58);
}

using TerminalLog = BootedTerminal;

TEST_F(TerminalLog, ExpectationsReadTheLinesInOrder) {
    // Four lines are written, the last without a line break, and it still counts as a line of its
    // own.
    for (const char16_t* line : {u"alpha one\r\n", u"beta\r\n", u"alpha two\r\n", u"gamma"}) {
        OutputDebugStringW(line);
    }
    struct Case {
        Result result;
        const char* message;  // empty: passes
    };
    // Every result is computed as the array is built, after all four lines exist. In the {"gamma",
    // "beta"} case, gamma is the last line, so nothing follows it.
    const Case cases[] = {
        {terminal.expectLog("alpha"), ""},
        {terminal.expectLog("gamma"), ""},
        {terminal.expectLog("delta"),
         "expected a log line containing \"delta\", found no such line among 4 lines (last: \"gamma\")"},
        {terminal.expectNoLog("delta"), ""},
        {terminal.expectNoLog("beta"), "expected no log line containing \"beta\", found line 2: \"beta\""},
        {terminal.expectLogOrder({"alpha", "beta", "alpha"}), ""},
        {terminal.expectLogOrder({"beta", "gamma"}), ""},
        {terminal.expectLogOrder({"gamma", "beta"}),
         "expected log lines in the order \"gamma\" \"beta\", found \"gamma\" but no \"beta\" after it"},
        // Two texts need two lines, even where one line holds both.
        {terminal.expectLogOrder({"beta", "alpha", "alpha"}),
         "expected log lines in the order \"beta\" \"alpha\" \"alpha\", found \"alpha\" but no \"alpha\" after it"},
        {terminal.expectLogOrder({"delta", "beta"}),
         "expected log lines in the order \"delta\" \"beta\", found no line containing \"delta\""},
        // The line break a writer ends a line with is not part of its text.
        {terminal.expectLog("beta\r"),
         "expected a log line containing \"beta\r\", found no such line among 4 lines (last: \"gamma\")"},
    };
    // A case with an empty message must pass; any other case must produce exactly that message.
    for (const auto& c : cases) {
        if (*c.message == 0) {
            EXPECT_TRUE(c.result.ok) << c.result.message;
        } else {
            EXPECT_EQ(c.result.message, c.message);
        }
    }

    // log with a text returns only the matching lines, here the two alpha lines. Each line carries
    // its writer's name, which is "host" for the test process itself.
    auto filtered = terminal.log("alpha");
    ASSERT_OK(filtered);
    ASSERT_EQ(filtered.output.size(), 2u);
    EXPECT_TRUE(filtered.output[0].ends_with("host: alpha one")) << filtered.output[0];
    EXPECT_EQ(terminal.log().output.size(), 4u);

    // After logClear the log is empty, and a line that matched before no longer satisfies an
    // expectation.
    ASSERT_OK(terminal.logClear());
    EXPECT_TRUE(terminal.log().output.empty());
    EXPECT_FALSE(terminal.expectLog("alpha").ok);
}

}  // namespace
}  // namespace sim
