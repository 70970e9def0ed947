// The resource functions against a module built with the resource compiler:
// finding resources by number and by name, the documented errors, string
// buffers, menus and accelerator tables.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "module/resource.h"
#include "platform/resources/accelerator_table.h"
#include "platform/resources/menu.h"
#include "platform/resources/resource_faults.h"
#include "support/device_fixture.h"

namespace {

using platform::testing::kSentinel;

// Reports a mismatch at the caller's file and line, so a failure inside a case loop points at the
// check, and SCOPED_TRACE adds the case.
#define EXPECT_LAST_ERROR(expected) expectLastError(expected, __FILE__, __LINE__)
void expectLastError(DWORD expected, const char* file, int line) {
    DWORD actual = GetLastError();
    if (actual != expected) ADD_FAILURE_AT(file, line) << "last error " << actual << ", expected " << expected;
}

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test loads the module afresh and TearDown frees it. A failed load stops the test
        // before any resource call.
        module_ = LoadLibraryW(TEXT("ResTest"));
        ASSERT_NE(module_, nullptr) << "error " << GetLastError();
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }

    // Returns the resource's bytes, or a text naming the error when the resource is not found, so
    // a failed comparison shows why. FindResourceW takes the name before the type.
    std::string bytesOf(LPCWSTR type, LPCWSTR name) {
        HRSRC info = FindResourceW(module_, name, type);
        if (!info) return "<not found, error " + std::to_string(GetLastError()) + ">";
        const char* data = static_cast<const char*>(LockResource(LoadResource(module_, info)));
        return std::string(data, SizeofResource(module_, info));
    }

    platform::testing::TemporaryStorageRoot root_{true};
    HMODULE module_ = nullptr;
};

TEST_F(ResourceTest, FindResourceByNumberNameAndText) {
    struct Case {
        const char* what;
        LPCWSTR type;
        LPCWSTR name;
        DWORD error;  // ERROR_SUCCESS: found
    } cases[] = {
        {"numbers", RT_RCDATA, MAKEINTRESOURCE(IDR_MENUBAR), ERROR_SUCCESS},
        {"#numbers", TEXT("#10"), TEXT("#102"), ERROR_SUCCESS},
        {"names of any case", TEXT("ceux"), TEXT("Hi_Res_Aware"), ERROR_SUCCESS},
        {"icon group", RT_GROUP_ICON, MAKEINTRESOURCE(IDR_MAINFRAME), ERROR_SUCCESS},
        {"icon images are numbered from 1", RT_ICON, MAKEINTRESOURCE(2), ERROR_SUCCESS},
        {"missing name", RT_RCDATA, MAKEINTRESOURCE(999), ERROR_RESOURCE_NAME_NOT_FOUND},
        {"missing named name", TEXT("CEUX"), TEXT("LOW_RES"), ERROR_RESOURCE_NAME_NOT_FOUND},
        {"missing type", MAKEINTRESOURCE(77), MAKEINTRESOURCE(1), ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"no version block in the module", RT_VERSION, MAKEINTRESOURCE(1), ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"NULL name", RT_RCDATA, nullptr, ERROR_INVALID_PARAMETER},
        {"NULL type", nullptr, MAKEINTRESOURCE(1), ERROR_INVALID_PARAMETER},
        {"# without digits", TEXT("#"), MAKEINTRESOURCE(1), ERROR_INVALID_PARAMETER},
        {"# with letters", RT_RCDATA, TEXT("#12a"), ERROR_INVALID_PARAMETER},
        {"# too large", RT_RCDATA, TEXT("#65536"), ERROR_INVALID_PARAMETER},
    };
    // "#10" names type 10, which is RT_RCDATA, and named types and names match in any case. After
    // a #, only digits forming a value that fits in 16 bits are accepted; anything else is refused
    // as a bad parameter.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The sentinel shows whether the call touched the last error. A found resource must leave
        // it unchanged, and a failure must set the listed code.
        SetLastError(kSentinel);
        HRSRC info = FindResourceW(module_, c.name, c.type);
        if (c.error == ERROR_SUCCESS) {
            EXPECT_NE(info, nullptr) << "error " << GetLastError();
            EXPECT_LAST_ERROR(kSentinel);
        } else {
            EXPECT_EQ(info, nullptr);
            EXPECT_LAST_ERROR(c.error);
        }
    }
}

TEST_F(ResourceTest, ResourceDataIsTheCompiledBytes) {
    // The menu-bar record: words, little-endian.
    std::string bar = bytesOf(RT_RCDATA, MAKEINTRESOURCE(IDR_MENUBAR));
    // Sixteen 16-bit words, compared with memcmp against the host's layout, which on Windows
    // matches the resource's little-endian bytes.
    const uint16_t expected[] = {102, 2, 0xFFFE, 40000, 4, 0x10, 103, 0, 0xFFFF, 0xFFFE, 40001, 4, 0x18, 104, 0, 0};
    ASSERT_EQ(bar.size(), sizeof expected);
    EXPECT_EQ(std::memcmp(bar.data(), expected, sizeof expected), 0);
    // Looked up here as HI_RES_AWARE and above as Hi_Res_Aware. The data is two bytes, a 1 and a
    // 0.
    EXPECT_EQ(bytesOf(TEXT("CEUX"), TEXT("HI_RES_AWARE")), std::string("\1\0", 2));
    // A bitmap resource is the file without its 14-byte header.
    std::string bitmap = bytesOf(RT_BITMAP, MAKEINTRESOURCE(IDB_TEST));
    // The bitmap file is 78 bytes, so 64 remain. They start with the size field of the 40-byte
    // info header.
    ASSERT_EQ(bitmap.size(), 78u - 14u);
    uint32_t headerSize;
    std::memcpy(&headerSize, bitmap.data(), 4);
    EXPECT_EQ(headerSize, 40u);
    // LockResource of a null handle gives null.
    EXPECT_EQ(LockResource(nullptr), nullptr);
}

TEST_F(ResourceTest, LanguageOfTheTerminalIsPreferredThenNeutral) {
    EXPECT_EQ(bytesOf(RT_RCDATA, MAKEINTRESOURCE(IDR_BOTH_LANGUAGES)), "ko");
    EXPECT_EQ(bytesOf(RT_RCDATA, MAKEINTRESOURCE(IDR_NEUTRAL_AND_ENGLISH)), "neutral");
}

TEST_F(ResourceTest, WrongModulesAndHandlesFail) {
    // A second module with no resources. The test uses it for the module-level failures and frees
    // it at the end.
    HMODULE other = LoadLibraryW(TEXT("ProofLib"));
    ASSERT_NE(other, nullptr);
    struct Case {
        const char* what;
        HMODULE module;
        DWORD error;
    } cases[] = {
        {"module without resources", other, ERROR_RESOURCE_DATA_NOT_FOUND},
        {"made-up module handle", reinterpret_cast<HMODULE>(0x1230), ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(kSentinel);
        EXPECT_EQ(FindResourceW(c.module, MAKEINTRESOURCE(IDR_MENUBAR), RT_RCDATA), nullptr);
        EXPECT_LAST_ERROR(c.error);
        // The buffer's first unit must stay 'x': a failed LoadStringW writes nothing, not even a
        // terminator.
        WCHAR buffer[8] = {u'x', 0};
        SetLastError(kSentinel);
        EXPECT_EQ(LoadStringW(c.module, IDS_TITLE, buffer, 8), 0);
        EXPECT_LAST_ERROR(c.error);
        EXPECT_EQ(buffer[0], u'x');
    }

    // A resource handle belongs to its module: another module does not take it.
    HRSRC info = FindResourceW(module_, MAKEINTRESOURCE(IDR_MENUBAR), RT_RCDATA);
    ASSERT_NE(info, nullptr);
    // The handle found in module_ is refused when paired with other, and so is a null handle; both
    // give ERROR_INVALID_HANDLE.
    for (HRSRC bad : {info, static_cast<HRSRC>(nullptr)}) {
        SetLastError(kSentinel);
        EXPECT_EQ(SizeofResource(other, bad), 0u);
        EXPECT_LAST_ERROR(ERROR_INVALID_HANDLE);
        SetLastError(kSentinel);
        EXPECT_EQ(LoadResource(other, bad), nullptr);
        EXPECT_LAST_ERROR(ERROR_INVALID_HANDLE);
    }
    // Four bytes into a real entry lies inside the resource data but is not the start of an entry,
    // so module_ itself must refuse it.
    HRSRC inside = reinterpret_cast<HRSRC>(reinterpret_cast<char*>(info) + 4);  // not an entry's start
    SetLastError(kSentinel);
    EXPECT_EQ(SizeofResource(module_, inside), 0u);
    EXPECT_LAST_ERROR(ERROR_INVALID_HANDLE);
    FreeLibrary(other);
}

TEST_F(ResourceTest, LoadStringCopiesTruncatesAndTerminates) {
    const std::u16string longText = u"파워소모량을 줄이기 위해서";
    struct Case {
        UINT id;
        int bufferSize;
        int result;
        std::u16string text;
    } cases[] = {
        {IDS_TITLE, 32, 7, u"Padkeys"},
        {IDS_TITLE, 8, 7, u"Padkeys"},
        {IDS_TITLE, 7, 6, u"Padkey"},
        {IDS_TITLE, 1, 0, u""},
        {IDS_LONG, 64, static_cast<int>(longText.size()), longText},
        {IDS_HELP, 4, 3, u"도움말"},
        {IDS_OK, 2, 1, u"확"},
    };
    // A buffer of n units holds at most n-1 text units plus the terminator. A 7-unit buffer gives
    // Padkey and 6, a 1-unit buffer gives only the terminator and 0, and IDS_OK with 2 units gives
    // its first unit.
    for (const auto& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + ", buffer " + std::to_string(c.bufferSize));
        WCHAR buffer[68];
        // The fill value marks units the call must not write. Every unit after the terminator at
        // index result must keep it.
        for (WCHAR& w : buffer) w = 0xBEEF;
        SetLastError(kSentinel);
        EXPECT_EQ(LoadStringW(module_, c.id, buffer, c.bufferSize), c.result);
        EXPECT_EQ(std::u16string(buffer), c.text);
        for (int i = c.result + 1; i < 68; ++i) ASSERT_EQ(buffer[i], 0xBEEF) << "written past the text at " << i;
        // Every case succeeds, including the truncated ones, and leaves the last error unchanged.
        EXPECT_LAST_ERROR(kSentinel);
    }
}

TEST_F(ResourceTest, LoadStringWithoutBufferGivesTheResourceText) {
    // A non-null starting value, so the check below shows that the call replaced it with a pointer
    // into the resource.
    LPCWSTR text = reinterpret_cast<LPCWSTR>(0xdeadbeef);
    SetLastError(kSentinel);
    // Size 0 makes the buffer argument receive a pointer to the text inside the module instead of
    // a copy, and the result is the text's length.
    EXPECT_EQ(LoadStringW(module_, IDS_CLASS, reinterpret_cast<LPWSTR>(&text), 0), 7);
    ASSERT_NE(text, reinterpret_cast<LPCWSTR>(0xdeadbeef));
    EXPECT_EQ(std::u16string(text, 7), u"PADKEYS");
    EXPECT_EQ(text[-1], 7);  // the length word before the text
    EXPECT_LAST_ERROR(kSentinel);

    struct Case {
        const char* what;
        UINT id;
        bool withBuffer;
        int size;
        DWORD error;
    } cases[] = {
        {"empty slot of a block", 5, true, 8, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"missing block", 500, true, 8, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"id beyond 16 bits", 0x10001, true, 8, ERROR_INVALID_PARAMETER},
        {"negative size", IDS_TITLE, true, -1, ERROR_INVALID_PARAMETER},
        {"NULL buffer with a size", IDS_TITLE, false, 8, ERROR_INVALID_PARAMETER},
    };
    // Each failure returns 0, sets the listed error and leaves buffer[0] as 'x'. Id 5 falls in an
    // empty slot of a block, while 500 has no block at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WCHAR buffer[8] = {u'x', 0};
        SetLastError(kSentinel);
        EXPECT_EQ(LoadStringW(module_, c.id, c.withBuffer ? buffer : nullptr, c.size), 0);
        EXPECT_LAST_ERROR(c.error);
        EXPECT_EQ(buffer[0], u'x');
    }
}

// The failure switch of a missing string: only that id of that module, in
// every way the string is loaded, until it is switched back.
TEST_F(ResourceTest, AStringSwitchedMissingIsNotFound) {
    auto& faults = platform::resources::resourceFaults();
    // The module name is matched without regard to case: the switch is set as restest.DLL and
    // cleared as ResTest.dll.
    faults.setStringMissing(u"restest.DLL", IDS_TITLE, true);
    WCHAR buffer[8] = {u'x', 0};
    SetLastError(kSentinel);
    EXPECT_EQ(LoadStringW(module_, IDS_TITLE, buffer, 8), 0);
    EXPECT_LAST_ERROR(ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(buffer[0], u'x');
    LPCWSTR text = nullptr;
    // The pointer form with size 0 is switched missing too.
    EXPECT_EQ(LoadStringW(module_, IDS_TITLE, reinterpret_cast<LPWSTR>(&text), 0), 0);
    EXPECT_EQ(LoadStringW(module_, IDS_CLASS, buffer, 8), 7) << "another id of the module";

    faults.setStringMissing(u"ResTest.dll", IDS_TITLE, false);
    EXPECT_EQ(LoadStringW(module_, IDS_TITLE, buffer, 8), 7);
    faults.setStringMissing(u"Other.exe", IDS_TITLE, true);
    EXPECT_EQ(LoadStringW(module_, IDS_TITLE, buffer, 8), 7) << "another module's switch";
    // clear removes every switch, so missingStrings is empty afterwards.
    faults.clear();
    EXPECT_TRUE(faults.missingStrings().empty());
}

TEST_F(ResourceTest, LoadMenuBuildsItsPopups) {
    HMENU menu = LoadMenuW(module_, MAKEINTRESOURCE(IDM_MAIN));
    ASSERT_NE(menu, nullptr) << "error " << GetLastError();
    // menuFromHandle gives the parsed items behind a menu handle. The top level holds one pop-up
    // and one checked command.
    auto top = platform::resources::menuFromHandle(menu);
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->items.size(), 2u);
    EXPECT_EQ(top->items[0].flags, UINT(MF_POPUP));
    EXPECT_EQ(top->items[0].text, u"도움말");
    EXPECT_EQ(top->items[1].flags, UINT(MF_CHECKED));
    EXPECT_EQ(top->items[1].id, UINT(CMD_OK));
    EXPECT_EQ(top->items[1].text, u"확인");

    HMENU help = GetSubMenu(menu, 0);
    ASSERT_NE(help, nullptr);
    auto popup = platform::resources::menuFromHandle(help);
    ASSERT_NE(popup, nullptr);
    struct Item {
        UINT flags, id;
        std::u16string text;
    } expected[] = {{MF_STRING, CMD_ABOUT, u"정보"}, {MF_SEPARATOR, 0, u""}, {MF_GRAYED, CMD_OK, u"끝"}};
    ASSERT_EQ(popup->items.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(popup->items[i].flags, expected[i].flags);
        EXPECT_EQ(popup->items[i].id, expected[i].id);
        EXPECT_EQ(popup->items[i].text, expected[i].text);
    }
    EXPECT_EQ(GetSubMenu(menu, 1), nullptr);  // a command, not a pop-up
    // Index 2 is past the two items and -1 is negative, so both give null.
    EXPECT_EQ(GetSubMenu(menu, 2), nullptr);
    EXPECT_EQ(GetSubMenu(menu, -1), nullptr);

    EXPECT_TRUE(DestroyMenu(menu));
    // Destroying a menu destroys its pop-ups; the handles are stale.
    for (HMENU gone : {menu, help}) {
        SetLastError(kSentinel);
        // The first DestroyMenu made both the menu and its pop-up stale, so each second destroy
        // fails with ERROR_INVALID_MENU_HANDLE.
        EXPECT_FALSE(DestroyMenu(gone));
        EXPECT_LAST_ERROR(ERROR_INVALID_MENU_HANDLE);
    }
    SetLastError(kSentinel);
    EXPECT_EQ(LoadMenuW(module_, MAKEINTRESOURCE(999)), nullptr);
    EXPECT_LAST_ERROR(ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST_F(ResourceTest, AcceleratorTablesKeepTheirEntries) {
    HACCEL table = LoadAcceleratorsW(module_, MAKEINTRESOURCE(IDA_MAIN));
    ASSERT_NE(table, nullptr) << "error " << GetLastError();
    auto entries = platform::resources::acceleratorTableFromHandle(table);
    ASSERT_NE(entries, nullptr);
    struct Entry {
        BYTE flags;
        WORD key, command;
    } expected[] = {{FVIRTKEY | FCONTROL | FNOINVERT, 'A', CMD_ABOUT},
                    {FVIRTKEY | FCONTROL, 'Q', CMD_OK},
                    {0, 8, CMD_HELP}};
    // The entries stay in the resource's order, with their flags, keys and commands as compiled.
    ASSERT_EQ(entries->entries.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries->entries[i].fVirt, expected[i].flags);  // without the end mark
        EXPECT_EQ(entries->entries[i].key, expected[i].key);
        EXPECT_EQ(entries->entries[i].cmd, expected[i].command);
    }
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    SetLastError(kSentinel);
    // A second destroy of the same table fails with ERROR_INVALID_ACCEL_HANDLE.
    EXPECT_FALSE(DestroyAcceleratorTable(table));
    EXPECT_LAST_ERROR(ERROR_INVALID_ACCEL_HANDLE);

    // 0x80 is the end-mark flag bit. CreateAcceleratorTableW drops it, so the stored flags read
    // back as FVIRTKEY alone.
    ACCEL made[] = {{FVIRTKEY | 0x80, 'Z', 9}};
    HACCEL created = CreateAcceleratorTableW(made, 1);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(platform::resources::acceleratorTableFromHandle(created)->entries[0].fVirt, FVIRTKEY);
    EXPECT_TRUE(DestroyAcceleratorTable(created));
    // Counts of 0 and -1 are refused with ERROR_INVALID_PARAMETER and create no table.
    for (int count : {0, -1}) {
        SetLastError(kSentinel);
        EXPECT_EQ(CreateAcceleratorTableW(made, count), nullptr);
        EXPECT_LAST_ERROR(ERROR_INVALID_PARAMETER);
    }
    SetLastError(kSentinel);
    EXPECT_EQ(LoadAcceleratorsW(module_, MAKEINTRESOURCE(99)), nullptr);
    EXPECT_LAST_ERROR(ERROR_RESOURCE_NAME_NOT_FOUND);
}

}  // namespace
