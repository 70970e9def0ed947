// Processes and modules: private copies per process, named objects across
// processes, the end of a process, libraries and their exports.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/com/com_object.h"
#include "platform/debug/debug_log.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/process_control.h"
#include "platform/text/utf.h"
#include "support/device_fixture.h"

namespace {

using platform::testing::kSentinel;

// Each test gets a cleared debug log, so logHas cannot be satisfied by a line left over from an
// earlier test. TearDown ends every process, so a ProofApp that never quits does not outlive its
// test.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override { platform::debug::debugLog().clear(); }
    void TearDown() override { platform::kernel::shutdownAllProcesses(); }

    // Starts ProofApp with the arguments; the handles are closed by the caller.
    PROCESS_INFORMATION start(const char16_t* arguments) {
        PROCESS_INFORMATION pi{};
        // EXPECT rather than ASSERT because the helper returns a value; on failure the zeroed pi
        // is returned and later checks fail instead.
        EXPECT_TRUE(CreateProcessW(TEXT("ProofApp"), arguments, NULL, NULL, FALSE, 0, NULL, NULL, NULL, &pi))
            << "error " << GetLastError();
        return pi;
    }

    // Waits up to 20000 ms for the process to end, then closes both handles, so pi must not be
    // used afterwards. The code starts at kSentinel, so a failed GetExitCodeProcess shows up as a
    // wrong exit code.
    DWORD finish(PROCESS_INFORMATION& pi) {
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
        DWORD code = kSentinel;
        EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return code;
    }

    // Matches any log line that contains text anywhere, after converting it to UTF-8, and waits up
    // to ten seconds for it.
    bool logHas(const std::string& text) {
        return platform::debug::debugLog().waitFor(
            [&](const platform::debug::LogLine& line) {
                return platform::text::toUtf8(line.text).find(text) != std::string::npos;
            },
            std::chrono::seconds(10));
    }

    // A named mutex of that name no longer exists.
    static void expectMutexNameFree(LPCWSTR name) {
        // The sentinel proves that ERROR_SUCCESS came from this CreateMutexW; a name that still
        // existed would leave ERROR_ALREADY_EXISTS instead.
        SetLastError(kSentinel);
        HANDLE hMutex = CreateMutexW(NULL, FALSE, name);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
        CloseHandle(hMutex);
    }

    platform::testing::TemporaryStorageRoot root_{true};
    platform::testing::FastClock clock_{20};
};

// The two instances overlap in time, and each must still exit with 1.
TEST_F(LoaderTest, EachProcessHasItsOwnGlobals) {
    auto first = start(TEXT("globals"));
    auto second = start(TEXT("globals"));
    EXPECT_EQ(finish(first), 1u);
    EXPECT_EQ(finish(second), 1u);
}

TEST_F(LoaderTest, SecondInstanceFindsTheFirstsMutexUntilTheFirstEnds) {
    auto first = start(TEXT("mutex"));
    // The second instance starts only after the first has logged that it created the mutex;
    // without this wait the second could create it first.
    ASSERT_TRUE(logHas("ProofApp: mutex first"));
    auto second = start(TEXT("mutex"));
    // The second instance returns the error it saw as its exit code.
    EXPECT_EQ(finish(second), (DWORD)ERROR_ALREADY_EXISTS);
    // The first instance ends only after the "quit" run, which is why that run goes before
    // finish(first).
    auto quit = start(TEXT("quit"));
    EXPECT_EQ(finish(quit), 0u);
    EXPECT_EQ(finish(first), 0u);
    expectMutexNameFree(TEXT("ProofMutex"));  // it went with the first's last handle
}

TEST_F(LoaderTest, EventDataWordCrossesProcesses) {
    auto reader = start(TEXT("getdata"));
    // The writer starts only once the reader is waiting, so the data cannot be set before anyone
    // waits for it.
    ASSERT_TRUE(logHas("ProofApp: waiting for data"));
    auto writer = start(TEXT("setdata 0xCAFE0001"));
    EXPECT_EQ(finish(writer), 0u);
    // The reader returns the word it received as its exit code and also logs it.
    EXPECT_EQ(finish(reader), 0xCAFE0001u);
    EXPECT_TRUE(logHas("ProofApp: data 0xCAFE0001"));
}

TEST_F(LoaderTest, TerminatedProcessLosesItsHandlesAndThreads) {
    auto first = start(TEXT("mutex"));
    ASSERT_TRUE(logHas("ProofApp: mutex first"));
    // A nonzero count while the process runs shows that the later zero is a real drop, not a
    // process that never held handles.
    EXPECT_GT(platform::kernel::handleTable().countOf(first.dwProcessId), 0u);
    // The 9 given here is the exit code that finish must report.
    EXPECT_TRUE(TerminateProcess(first.hProcess, 9));
    EXPECT_EQ(finish(first), 9u);
    EXPECT_EQ(platform::kernel::handleTable().countOf(first.dwProcessId), 0u);
    // The process record can still be found after the kill and is dereferenced here; only its
    // running flag changes.
    EXPECT_FALSE(platform::kernel::findProcess(first.dwProcessId)->running);
    expectMutexNameFree(TEXT("ProofMutex"));
}

// On the device a process's heap goes with it; here it shares the host's, so
// what a killed process held must be freed for it.
TEST_F(LoaderTest, TerminatedProcessLeavesNoMemoryOrObjectsBehind) {
    // This is the baseline for live COM objects, so objects other tests left behind do not count.
    const long objectsBefore = platform::com::liveObjects();
    auto holder = start(TEXT("hold"));
    std::string held;
    ASSERT_TRUE(platform::debug::debugLog().waitFor(
        [&](const platform::debug::LogLine& line) {
            const std::string text = platform::text::toUtf8(line.text);
            const size_t at = text.find("ProofApp: holding ");
            // 18 is the length of "ProofApp: holding "; what follows it is the block's address in
            // hexadecimal.
            if (at != std::string::npos) held = text.substr(at + 18);
            return at != std::string::npos;
        },
        std::chrono::seconds(10)));
    // The address is parsed in base 16 and used as a local handle that this process can query.
    const HLOCAL block = reinterpret_cast<HLOCAL>(std::stoull(held, nullptr, 16));
    EXPECT_EQ(LocalSize(block), 4096u);
    // While the holder runs, exactly one more COM object is live.
    EXPECT_EQ(platform::com::liveObjects(), objectsBefore + 1);

    EXPECT_TRUE(TerminateProcess(holder.hProcess, 9));
    EXPECT_EQ(finish(holder), 9u);
    EXPECT_EQ(platform::com::liveObjects(), objectsBefore) << "the imaging factory was left behind";
    SetLastError(kSentinel);
    // After the kill the block is gone: LocalSize must return 0 and set ERROR_INVALID_HANDLE.
    EXPECT_EQ(LocalSize(block), 0u) << "the local block was left behind";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

// Error 127 is ERROR_PROC_NOT_FOUND. The attach and detach lines bracket the library's time in
// ProofApp.
TEST_F(LoaderTest, LibraryExportsOnlyItsOwnNames) {
    auto app = start(TEXT("loadlib"));
    EXPECT_EQ(finish(app), 0u);
    EXPECT_TRUE(logHas("ProofLib: attach"));
    EXPECT_TRUE(logHas("ProofApp: ProofAdd(2, 3) = 5"));
    EXPECT_TRUE(logHas("ProofApp: ProofMissing absent, error 127"));
    EXPECT_TRUE(logHas("ProofApp: malloc not exported"));
    EXPECT_TRUE(logHas("ProofLib: detach"));
}

// The library's entry point is called though it exports none; through it the
// framework starts the application object at the load and ends it at the free.
TEST_F(LoaderTest, LibraryEntryStartsAndEndsTheApplicationObject) {
    // The library is loaded into the test process itself, not into a ProofApp.
    HMODULE hLib = LoadLibraryW(TEXT("ProofMfcLib"));
    ASSERT_NE(hLib, nullptr) << "error " << GetLastError();
    EXPECT_TRUE(logHas("ProofMfcLib: InitInstance"));
    // Neither entry-point name can be found, yet the InitInstance line shows the entry point ran.
    EXPECT_EQ(GetProcAddressW(hLib, TEXT("DllMain")), nullptr);
    EXPECT_EQ(GetProcAddressW(hLib, TEXT("_DllMainCRTStartup")), nullptr);
    using Instance = int (*)();
    auto instance = reinterpret_cast<Instance>(GetProcAddressW(hLib, TEXT("ProofMfcInstance")));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance(), 1) << "the application object knows its module";
    // Freeing the library is what makes ExitInstance run.
    EXPECT_TRUE(FreeLibrary(hLib));
    EXPECT_TRUE(logHas("ProofMfcLib: ExitInstance"));
}

TEST_F(LoaderTest, LibraryLoadsAreCountedAndModuleNamesKnown) {
    HMODULE hFirst = LoadLibraryW(TEXT("ProofLib"));
    ASSERT_NE(hFirst, nullptr);
    // A full path with different letter case resolves to the already loaded module, so this raises
    // its load count to two.
    HMODULE hSecond = LoadLibraryW(TEXT("\\Windows\\prooflib.dll"));
    EXPECT_EQ(hFirst, hSecond);
    EXPECT_EQ(GetModuleHandleW(TEXT("ProofLib.dll")), hFirst);

    WCHAR szName[MAX_PATH + 2];
    // A guard value just past the length given to the call, checked at the end to show nothing was
    // written beyond it.
    szName[MAX_PATH + 1] = 0x5A5A;
    DWORD length = GetModuleFileNameW(hFirst, szName, MAX_PATH);
    EXPECT_EQ(std::u16string(szName), u"\\Windows\\ProofLib.dll");
    // "\Windows\" is 9 characters and "ProofLib.dll" is 12, so the returned length is 21, without
    // the terminator.
    EXPECT_EQ(length, 21u);
    WCHAR szShort[8];
    // A buffer of 8 holds 7 characters plus the terminator, so the name is cut to "\Window" and 7
    // is returned.
    EXPECT_EQ(GetModuleFileNameW(hFirst, szShort, 8), 7u);
    EXPECT_EQ(std::u16string(szShort), u"\\Window");
    EXPECT_EQ(szName[MAX_PATH + 1], 0x5A5A);

    using Counter = int (*)();
    auto counter = reinterpret_cast<Counter>(GetProcAddressW(hFirst, TEXT("ProofCounter")));
    ASSERT_NE(counter, nullptr);
    // Each call raises the counter. A 2 after one FreeLibrary shows the library's data survived,
    // so it was not unloaded.
    EXPECT_EQ(counter(), 1);
    EXPECT_TRUE(FreeLibrary(hSecond));
    EXPECT_EQ(counter(), 2) << "still loaded once";
    // The second free brings the count to zero; after it the handle is invalid for both lookup and
    // free.
    EXPECT_TRUE(FreeLibrary(hFirst));
    SetLastError(kSentinel);
    EXPECT_EQ(GetProcAddressW(hFirst, TEXT("ProofCounter")), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    SetLastError(kSentinel);
    EXPECT_FALSE(FreeLibrary(hFirst));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(LoaderTest, MissingAndBrokenImagesFail) {
    // A 13-byte text file: it exists but is no program.
    HANDLE hFile = CreateFileW(TEXT("\\Windows\\Broken.exe"), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(hFile, "not a program", 13, &written, NULL);
    CloseHandle(hFile);
    // An ELF header of no type and no machine: an ELF file, but no program.
    char object[64] = {0x7F, 'E', 'L', 'F', sizeof(void*) == 8 ? 2 : 1, 1, 1};
    hFile = CreateFileW(TEXT("\\Windows\\Object.exe"), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    WriteFile(hFile, object, sizeof object, &written, NULL);
    CloseHandle(hFile);

    // A missing name, a text file, an ELF file that is no program, and an empty name, each with
    // the error CreateProcessW must set.
    struct {
        const char16_t* image;
        DWORD error;
    } programs[] = {{u"NoSuchProgram", ERROR_FILE_NOT_FOUND},
                    {u"\\Windows\\Broken.exe", ERROR_BAD_EXE_FORMAT},
                    {u"\\Windows\\Object.exe", ERROR_BAD_EXE_FORMAT},
                    {u"", ERROR_INVALID_PARAMETER}};
    for (const auto& c : programs) {
        PROCESS_INFORMATION pi{};
        SetLastError(kSentinel);
        EXPECT_FALSE(CreateProcessW(c.image, NULL, NULL, NULL, FALSE, 0, NULL, NULL, NULL, &pi));
        EXPECT_EQ(GetLastError(), c.error);
    }
    struct {
        const char16_t* library;
        DWORD error;
    } libraries[] = {{u"NoSuchLib", ERROR_MOD_NOT_FOUND}, {u"\\Windows\\Broken.exe", ERROR_BAD_EXE_FORMAT}};
    for (const auto& c : libraries) {
        SetLastError(kSentinel);
        EXPECT_EQ(LoadLibraryW(c.library), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(LoaderTest, WaitIdleSeesAProcessSettle) {
    auto first = start(TEXT("mutex"));
    // Once the process has settled, its first log line is expected to be there already, so logHas
    // need not wait.
    EXPECT_TRUE(platform::kernel::waitUntilIdle(std::chrono::seconds(10)));
    EXPECT_TRUE(logHas("ProofApp: mutex first"));
    // The "quit" run ends the first instance; neither exit code is checked here.
    auto quit = start(TEXT("quit"));
    finish(quit);
    finish(first);
}

}  // namespace
