// ShellExecuteEx: programs by path and by name, documents through their
// association, parameters passed on, the wait for a program to start, and
// files that cannot be opened.
#include "platform/registry/registry_io.h"
#include "platform/shell/launches.h"
#include "shell_test_support.h"

namespace shell_test {
namespace {

using namespace window_test;

// Three ways to write an association's command: the document quoted, bare,
// and left out (then it is appended).
constexpr const char16_t* kAssociations =
    uR"(Windows Registry Editor Version 5.00

[HKEY_CLASSES_ROOT\.txt]
@="txtfile"

[HKEY_CLASSES_ROOT\txtfile\shell\open\command]
@="\"\\Windows\\KeyView.exe\" \"%1\""

[HKEY_CLASSES_ROOT\.htm]
@="htmlfile"

[HKEY_CLASSES_ROOT\htmlfile\shell\open\command]
@="KeyView.exe -html %1"

[HKEY_CLASSES_ROOT\.jpg]
@="jpegfile"

[HKEY_CLASSES_ROOT\jpegfile\shell\open\command]
@="\\Windows\\KeyView.exe -image"

[HKEY_CLASSES_ROOT\.lost]
@="lostfile"

[HKEY_CLASSES_ROOT\.gone]
@="gonefile"

[HKEY_CLASSES_ROOT\gonefile\shell\open\command]
@="\\Windows\\Gone.exe %1"
)";

class ShellExecute : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        platform::registry::clearRegistry();
        ASSERT_TRUE(platform::registry::importRegText(kAssociations, "associations").ok);
        CreateDirectoryW(u"\\My Documents", nullptr);
        for (const char16_t* name :
             {u"\\My Documents\\note.txt", u"\\My Documents\\a page.htm", u"\\My Documents\\photo one.jpg",
              u"\\My Documents\\x.lost", u"\\My Documents\\y.gone", u"\\My Documents\\z.none"}) {
            HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            CloseHandle(file);
        }
    }

    static SHELLEXECUTEINFO request(const char16_t* file, const char16_t* parameters,
                                    ULONG mask = SEE_MASK_FLAG_DDEWAIT) {
        SHELLEXECUTEINFO info{};
        info.cbSize = sizeof info;
        info.fMask = mask;
        info.lpFile = file;
        info.lpParameters = parameters;
        info.nShow = SW_SHOWNORMAL;
        return info;
    }
};

TEST_F(ShellExecute, StartsProgramsAndOpensDocuments) {
    struct Case {
        const char16_t* file;
        const char16_t* parameters;
        const char16_t* commandLine;  // what the program received
        const char16_t* document;
    } cases[] = {
        {u"\\Windows\\KeyView.exe", u"a b", u"a b", u""},
        {u"KeyView.exe", u"", u"", u""},
        {u"KeyView", nullptr, u"", u""},
        {u"\"\\Windows\\KeyView.exe\"", u"-x", u"-x", u""},
        {u"\\My Documents\\note.txt", u"", u"\"\\My Documents\\note.txt\"", u"\\My Documents\\note.txt"},
        {u"\\My Documents\\a page.htm", u"", u"-html \\My Documents\\a page.htm", u"\\My Documents\\a page.htm"},
        {u"\\My Documents\\photo one.jpg", u"-big", u"-image \"\\My Documents\\photo one.jpg\" -big",
         u"\\My Documents\\photo one.jpg"},
        {u"\\My Documents\\NOTE.TXT", u"", u"\"\\My Documents\\NOTE.TXT\"", u"\\My Documents\\NOTE.TXT"},
    };
    for (const auto& c : cases) {
        platform::shell::clearLaunches();
        SHELLEXECUTEINFO info = request(c.file, c.parameters, SEE_MASK_FLAG_DDEWAIT | SEE_MASK_NOCLOSEPROCESS);
        SetLastError(kSentinel);
        ASSERT_TRUE(ShellExecuteEx(&info)) << "error " << GetLastError();
        EXPECT_GT(reinterpret_cast<uintptr_t>(info.hInstApp), 32u);
        ASSERT_NE(info.hProcess, nullptr);
        auto launches = platform::shell::launches();
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].program, u"\\Windows\\KeyView.exe");
        EXPECT_TRUE(launches[0].commandLine == c.commandLine);
        EXPECT_TRUE(launches[0].document == c.document);
        TerminateProcess(info.hProcess, 0);
        WaitForSingleObject(info.hProcess, 5000);
        CloseHandle(info.hProcess);
    }
}

TEST_F(ShellExecute, ReturnsOnceTheProgramHasStarted) {
    SHELLEXECUTEINFO info = request(u"KeyView", u"");
    ASSERT_TRUE(ShellExecuteEx(&info));
    EXPECT_EQ(info.hProcess, nullptr) << "no process handle unless asked for";
    EXPECT_NE(FindWindowW(u"KeyView", u"KeyView"), nullptr) << "its window is up when the call returns";
}

TEST_F(ShellExecute, WhatCannotBeOpenedStartsNothing) {
    struct Case {
        const char16_t* file;
        DWORD error;
        uintptr_t seCode;
    } cases[] = {
        {u"NoSuchProgram.exe", ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
        {u"\\Nand\\NoSuchProgram", ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
        {u"\\My Documents\\missing.txt", ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
        {u"\\My Documents\\z.none", ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC},  // no type
        {u"\\My Documents\\x.lost", ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC},  // a type without a command
        {u"\\My Documents\\y.gone", ERROR_FILE_NOT_FOUND, SE_ERR_FNF},      // its program is missing
        {u"", ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
    };
    for (const auto& c : cases) {
        SHELLEXECUTEINFO info = request(c.file, u"");
        SetLastError(kSentinel);
        EXPECT_FALSE(ShellExecuteEx(&info));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(info.hInstApp), c.seCode);
    }
    SHELLEXECUTEINFO wrongSize = request(u"KeyView", u"");
    wrongSize.cbSize = 56;
    SetLastError(kSentinel);
    EXPECT_FALSE(ShellExecuteEx(&wrongSize));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(ShellExecuteEx(nullptr));

    EXPECT_TRUE(platform::shell::launches().empty());
    EXPECT_EQ(FindWindowW(nullptr, nullptr), nullptr) << "no window of any kind came up";
}

}  // namespace
}  // namespace shell_test
