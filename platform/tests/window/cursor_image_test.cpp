// Cursors (what the screen shows), bitmaps and icons from a module's
// resources, and accelerators turning keys into commands.
#include "dialog_test_support.h"
#include "platform/gdi/icon.h"
#include "platform/window/dialog_info.h"
#include "platform/window/input.h"
#include "support/device_fixture.h"

namespace {

using namespace window_test;
using platform::window::currentCursor;
using platform::window::CursorKind;

// Resource identifiers inside the ResTest module that the fixture loads. kCmdAbout and kCmdHelp
// are commands from its accelerator table.
constexpr WORD kIcon = 128;
constexpr WORD kBitmap = 130;
constexpr WORD kAccelerators = 2;
constexpr WORD kCmdOk = 40000, kCmdHelp = 40001, kCmdAbout = 40002;

// Loads ResTest for each test and frees it in TearDown. If the load fails, SetUp stops, module_
// stays null, and TearDown skips FreeLibrary.
class Resources : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        module_ = LoadLibraryW(u"ResTest");
        ASSERT_NE(module_, nullptr) << GetLastError();
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
        WindowFixture::TearDown();
    }
    // Held for each test's whole lifetime, alongside the module.
    platform::testing::TemporaryStorageRoot root_{true};
    HMODULE module_ = nullptr;
};

TEST_F(Resources, SetCursorShowsTheSystemCursorsAndReturnsThePreviousOne) {
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(wait, nullptr);
    // Loading the same system cursor twice returns the same handle, so handles can be compared
    // directly.
    EXPECT_EQ(LoadCursorW(nullptr, IDC_WAIT), wait) << "one handle per system cursor";
    // Clearing the cursor first makes the next SetCursor return null as the previous cursor.
    SetCursor(nullptr);
    EXPECT_EQ(currentCursor(), CursorKind::None);
    EXPECT_EQ(SetCursor(wait), nullptr);
    EXPECT_EQ(currentCursor(), CursorKind::Wait);
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(SetCursor(arrow), wait);
    EXPECT_EQ(currentCursor(), CursorKind::Arrow);

    // kSentinel is stored before each failing call, so a matching error afterwards shows that the
    // call itself set it.
    SetLastError(kSentinel);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
    SetLastError(kSentinel);
    // A brush handle is rejected: SetCursor returns null, the error is
    // ERROR_INVALID_CURSOR_HANDLE, and the current cursor stays the arrow.
    EXPECT_EQ(SetCursor(reinterpret_cast<HCURSOR>(GetStockObject(WHITE_BRUSH))), nullptr) << "not a cursor";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_CURSOR_HANDLE);
    EXPECT_EQ(GetCursor(), arrow) << "unchanged";
    // Leaves no cursor shown when the test ends.
    SetCursor(nullptr);
}

TEST_F(Resources, BitmapsAndIconsLoadFromTheModule) {
    HBITMAP bitmap = LoadBitmapW(module_, MAKEINTRESOURCEW(kBitmap));
    ASSERT_NE(bitmap, nullptr) << GetLastError();
    BITMAP info{};
    // GetObjectW fills a BITMAP and returns the number of bytes written, which must equal the
    // whole struct. The resource measures 3 x 2 pixels.
    ASSERT_EQ(GetObjectW(bitmap, sizeof(info), &info), (int)sizeof(info));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_NE(SelectObject(dc, bitmap), nullptr) << "a bitmap GDI can select";
    DeleteDC(dc);
    DeleteObject(bitmap);

    // LoadImageW with IMAGE_BITMAP and zero sizes yields a bitmap object, just as LoadBitmapW
    // does.
    HANDLE viaImage = LoadImageW(module_, MAKEINTRESOURCEW(kBitmap), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
    EXPECT_EQ(GetObjectType(viaImage), (DWORD)OBJ_BITMAP);
    DeleteObject(viaImage);

    // The group holds a 16 x 16 and a 32 x 32 image: the system's size wins, unless asked otherwise.
    HICON icon = LoadIconW(module_, MAKEINTRESOURCEW(kIcon));
    ASSERT_NE(icon, nullptr) << GetLastError();
    auto size = platform::gdi::iconSize(icon);
    ASSERT_TRUE(size);
    // LoadIconW picks the image whose width matches SM_CXICON.
    EXPECT_EQ(size->cx, GetSystemMetrics(SM_CXICON));
    // Asking explicitly for 16 x 16 picks the smaller image from the same group.
    auto small = static_cast<HICON>(LoadImageW(module_, MAKEINTRESOURCEW(kIcon), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    ASSERT_NE(small, nullptr) << GetLastError();
    EXPECT_EQ(platform::gdi::iconSize(small)->cx, 16) << "the size asked for";
    HICON system = LoadIconW(nullptr, IDI_APPLICATION);
    ASSERT_NE(system, nullptr);

    // Icons a window keeps.
    HWND hwnd = makeWindow(WS_POPUP);
    // WM_SETICON returns the previous big icon, of which there is none yet. WM_GETICON then
    // returns the handle just set.
    EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(icon));

    // Each case stores the sentinel and expects a null bitmap with the given error. With a null
    // module, the bitmap of ResTest is not found.
    struct Failure {
        const char* what;
        HINSTANCE module;
        LPCWSTR name;
        DWORD error;
    } failures[] = {
        {"a missing bitmap", module_, MAKEINTRESOURCEW(999), ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a bitmap of no module", nullptr, MAKEINTRESOURCEW(kBitmap), ERROR_RESOURCE_NAME_NOT_FOUND},
    };
    for (const auto& f : failures) {
        SetLastError(kSentinel);
        EXPECT_EQ(LoadBitmapW(f.module, f.name), nullptr) << f.what;
        EXPECT_EQ(GetLastError(), f.error) << f.what;
    }
    SetLastError(kSentinel);
    EXPECT_EQ(LoadIconW(module_, MAKEINTRESOURCEW(999)), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
    SetLastError(kSentinel);
    // 7 is not an image type that LoadImageW accepts, so the call fails with
    // ERROR_INVALID_PARAMETER.
    EXPECT_EQ(LoadImageW(module_, MAKEINTRESOURCEW(kIcon), 7, 0, 0, LR_DEFAULTCOLOR), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST_F(Resources, AcceleratorsTurnMatchingKeysIntoCommands) {
    HWND hwnd = makeWindow(WS_POPUP | WS_VISIBLE, nullptr, 0, 0, {0, 26, 240, 320});
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    HACCEL table = LoadAcceleratorsW(module_, MAKEINTRESOURCEW(kAccelerators));
    ASSERT_NE(table, nullptr);
    pumpMessages();

    // Injects the key events in order and then drains the queue. Any message that
    // TranslateAcceleratorW turns into a WM_COMMAND is counted and not dispatched; every other
    // message goes through TranslateMessage and DispatchMessageW. Returns the count.
    auto run = [&](std::initializer_list<std::pair<BYTE, bool>> keys) {
        for (auto [vk, down] : keys) platform::window::deviceKey(vk, down);
        // The log is cleared after injecting but before draining, so it keeps only what the drain
        // produces.
        messageLog().clear();
        int translated = 0;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (TranslateAcceleratorW(hwnd, table, &msg)) {
                ++translated;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return translated;
    };
    // Of the messages the four events produce, exactly one matches the table. The command reaches
    // hwnd with a high word of 1, which marks it as coming from an accelerator, and an lParam of
    // 0.
    EXPECT_EQ(run({{VK_CONTROL, true}, {'A', true}, {'A', false}, {VK_CONTROL, false}}), 1);
    EXPECT_SEQUENCE_OF((std::vector<UINT>{WM_COMMAND}),
                       (std::vector<Expected>{{WM_COMMAND, hwnd, MAKEWPARAM(kCmdAbout, 1), 0}}), "Ctrl+A");
    EXPECT_EQ(run({{'Q', true}, {'Q', false}}), 0) << "Q without Ctrl";
    // An entry matches only with its exact modifiers, so the extra Shift blocks it. Plain Ctrl+Q
    // then matches once.
    EXPECT_EQ(
        run({{VK_CONTROL, true}, {VK_SHIFT, true}, {'Q', true}, {'Q', false}, {VK_SHIFT, false}, {VK_CONTROL, false}}),
        0)
        << "Ctrl+Shift+Q: Shift is not in the entry";
    EXPECT_EQ(run({{VK_CONTROL, true}, {'Q', true}, {'Q', false}, {VK_CONTROL, false}}), 1);

    // A hand-built WM_CHAR with code 8 matches a character entry in the table directly, without
    // passing through the queue.
    MSG character{hwnd, WM_CHAR, 8, 0, 0, {0, 0}};  // "^H": the character Ctrl+H types
    messageLog().clear();
    EXPECT_EQ(TranslateAcceleratorW(hwnd, table, &character), 1);
    EXPECT_SEQUENCE_OF((std::vector<UINT>{WM_COMMAND}),
                       (std::vector<Expected>{{WM_COMMAND, hwnd, MAKEWPARAM(kCmdHelp, 1), 0}}), "^H");

    // A virtual-key entry for Shift+F1 that sends 9. A bare F1 key-down does not match it.
    ACCEL own[] = {{FVIRTKEY | FSHIFT, VK_F1, 9}};
    HACCEL made = CreateAcceleratorTableW(own, 1);
    MSG f1{hwnd, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAcceleratorW(hwnd, made, &f1), 0) << "Shift is not held";

    SetLastError(kSentinel);
    // A null table fails with ERROR_INVALID_ACCEL_HANDLE.
    EXPECT_EQ(TranslateAcceleratorW(hwnd, nullptr, &f1), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_ACCEL_HANDLE);
    DestroyAcceleratorTable(made);
    DestroyAcceleratorTable(table);
    (void)kCmdOk;
}

}  // namespace
