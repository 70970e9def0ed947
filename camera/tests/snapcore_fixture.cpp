/*
 * Gives each camera test a fresh simulated device on a fast clock, a freshly loaded snapcore.dll
 * with its exports, and a 240 x 320 preview window, then cleans up in the reverse order. A
 * background MessageBoxAnswerer thread dismisses the library's message boxes and keeps their texts
 * for the test to check. The helpers read what the library left behind: debug log lines, driver
 * requests without the frame-busy noise, host paths of device files, and 24-bit BMP files decoded
 * top row first.
 */
#include "snapcore_fixture.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

#include "platform/debug/debug_log.h"
#include "platform/text/utf.h"
#include "platform/window/dialog_info.h"

namespace snapcore::testing {

using platform::text::toUtf8;

// The thread starts in the initializer list, so thread_ must stay declared after mutex_, texts_
// and stop_; otherwise run() could touch members that are not yet built.
MessageBoxAnswerer::MessageBoxAnswerer() : thread_([this] { run(); }) {}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    // run() sees the flag on its next pass, at most one poll of 2 ms plus one scan later, so
    // join() returns promptly.
    stop_ = true;
    thread_.join();
}

void MessageBoxAnswerer::run() {
    // Handles are kept for the thread's lifetime, so each box is recorded and answered once,
    // however many polls see it before it closes.
    std::vector<HWND> answered;
    while (!stop_) {
        for (const auto& box : platform::window::messageBoxes()) {
            if (std::find(answered.begin(), answered.end(), box.handle) != answered.end()) continue;
            answered.push_back(box.handle);
            std::string text = toUtf8(box.text);
            // The note goes into the recorded text, so a test comparing exact texts fails on any
            // box that has an owner or is not a plain OK box.
            if (box.owner || (box.type & MB_TYPEMASK) != MB_OK) text += " [not an ownerless OK box]";
            {
                std::lock_guard lock(mutex_);
                texts_.push_back(text);
            }
            // Posted rather than sent, so a box whose thread is busy cannot stall this loop.
            PostMessageW(box.handle, WM_COMMAND, IDOK, 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::vector<std::string> MessageBoxAnswerer::texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
}

void MessageBoxAnswerer::clear() {
    std::lock_guard lock(mutex_);
    texts_.clear();
}

namespace {

sim::DeviceOptions fastDevice() {
    sim::DeviceOptions options;
    options.clockRate = SnapcoreTest::kClockRate;
    return options;
}

// A bare window procedure: the library draws into this window, and the test only reads its pixels
// back.
LRESULT CALLBACK PreviewWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

template <typename T>
T exportOf(HMODULE hLib, const char16_t* name) {
    // A missing export is recorded as a failure that names it, and the null pointer is still
    // returned and stored.
    auto proc = reinterpret_cast<T>(GetProcAddressW(hLib, name));
    EXPECT_NE(proc, nullptr) << toUtf8(name);
    return proc;
}

}  // namespace

SnapcoreTest::SnapcoreTest() : device(fastDevice()) {
    // Cleared before the load, so logLines() and logged() see only what this test's library
    // writes.
    platform::debug::debugLog().clear();
    hLib = LoadLibraryW(u"snapcore.dll");
    EXPECT_NE(hLib, nullptr);
    if (hLib) {
        cam.CamInit = exportOf<PFN_CamInit>(hLib, u"CamInit");
        cam.CamOpen = exportOf<PFN_CamVoid>(hLib, u"CamOpen");
        cam.CamClose = exportOf<PFN_CamVoid>(hLib, u"CamClose");
        cam.CamPreViewStart = exportOf<PFN_CamVoid>(hLib, u"CamPreViewStart");
        cam.CamPreViewStop = exportOf<PFN_CamVoid>(hLib, u"CamPreViewStop");
        cam.CamPause = exportOf<PFN_CamVoid>(hLib, u"CamPause");
        cam.CamResume = exportOf<PFN_CamVoid>(hLib, u"CamResume");
        cam.CamCapture = exportOf<PFN_CamVoid>(hLib, u"CamCapture");
        cam.CamAutoFocus = exportOf<PFN_CamVoid>(hLib, u"CamAutoFocus");
        cam.CamGetRawDataSize = exportOf<PFN_CamGetRawDataSize>(hLib, u"CamGetRawDataSize");
        cam.CamRawData = exportOf<PFN_CamRawData>(hLib, u"CamRawData");
        cam.CamFlashOnOff = exportOf<PFN_CamFlashOnOff>(hLib, u"CamFlashOnOff");
        cam.CamSetOption = exportOf<PFN_CamSetOption>(hLib, u"CamSetOption");
        cam.CamGetOption = exportOf<PFN_CamGetOption>(hLib, u"CamGetOption");
        cam.CamZoomInOut = exportOf<PFN_CamZoomInOut>(hLib, u"CamZoomInOut");
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = PreviewWndProc;
    wc.lpszClassName = u"SnapcoreTestPreview";
    RegisterClassW(&wc);
    hWnd = CreateWindowExW(0, u"SnapcoreTestPreview", u"preview", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr,
                           nullptr, nullptr, nullptr);
    EXPECT_NE(hWnd, nullptr);
    // Drops whatever the driver recorded during setup, so requests() in a test body starts empty.
    clearRecords();
}

SnapcoreTest::~SnapcoreTest() {
    // Closed and freed before the window it draws into is destroyed; the class is unregistered so
    // the next test's RegisterClassW succeeds.
    if (hLib && cam.CamClose) cam.CamClose();
    if (hLib) FreeLibrary(hLib);
    if (hWnd) DestroyWindow(hWnd);
    UnregisterClassW(u"SnapcoreTestPreview", nullptr);
}

void SnapcoreTest::setOrientation(const char16_t* model, DWORD angle) {
    HKEY hKey = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Norvane", 0, nullptr, 0, 0, nullptr, &hKey, &disposition),
              ERROR_SUCCESS);
    if (model) {
        // The size counts the terminator at two bytes per char16_t: "Tern 70" has 7 characters and
        // is written as 16 bytes.
        RegSetValueExW(hKey, u"ModelName", 0, REG_SZ, reinterpret_cast<const BYTE*>(model),
                       DWORD((std::char_traits<char16_t>::length(model) + 1) * 2));
    } else {
        // A null model deletes the value, so the library finds no model name at all.
        RegDeleteValueW(hKey, u"ModelName");
    }
    RegCloseKey(hKey);
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"System\\Gdi\\Rotation", 0, nullptr, 0, 0, nullptr, &hKey,
                              &disposition),
              ERROR_SUCCESS);
    RegSetValueExW(hKey, u"Angle", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&angle), sizeof angle);
    RegCloseKey(hKey);
}

void SnapcoreTest::openCamera(BOOL bDraw) {
    // ASSERT in a void helper returns only from the helper; the calling test continues after a
    // failed open.
    ASSERT_TRUE(cam.CamInit(0, hWnd, 0, nullptr));
    ASSERT_TRUE(cam.CamOpen());
    ASSERT_TRUE(cam.CamSetOption(defaultOptions(bDraw), u"\\Nand\\Album"));
}

bool SnapcoreTest::waitForFramesRead(uint32_t count) {
    // Bounded in host time: a loaded host may deliver frames slower than the fast clock runs.
    const uint32_t target = driver().status().framesRead + count;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (driver().status().framesRead < target) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::vector<std::string> SnapcoreTest::logLines() const {
    std::vector<std::string> lines;
    // Text is kept as written, line ending included, so callers compare against strings ending in
    // "\r\n".
    for (const auto& line : platform::debug::debugLog().lines()) lines.push_back(toUtf8(line.text));
    return lines;
}

bool SnapcoreTest::logged(const std::string& text) const {
    // Whole-line equality, not a substring search.
    for (const auto& line : logLines())
        if (line == text) return true;
    return false;
}

std::vector<sim::DeviceRequest> SnapcoreTest::requests() {
    auto all = device.peripherals().camera().requestLog().requests();
    // Removing the busy requests keeps positions stable, so tests can index requests()[0] and
    // compare exact code lists.
    std::erase_if(all, [](const auto& request) { return request.code == DWORD(IOCTL_CAM_FRAME_BUSY); });
    return all;
}

void SnapcoreTest::clearRecords() {
    driver().requestLog().clear();
    driver().clearReads();
}

std::vector<DWORD> SnapcoreTest::requestCodes() {
    std::vector<DWORD> codes;
    for (const auto& request : requests()) codes.push_back(request.code);
    return codes;
}

std::filesystem::path SnapcoreTest::hostPath(const std::string& devicePath) const {
    // Drops the leading backslash and swaps separators: "\Temp\shot.BMP" becomes
    // storageRoot/Temp/shot.BMP. An empty path makes substr throw.
    std::string relative = devicePath.substr(1);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return device.storageRoot() / relative;
}

bool readBmp24(const std::filesystem::path& file, Bmp24& out) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // Little-endian 32-bit read at a byte offset; callers first check that the header is long
    // enough.
    auto u32 = [&](size_t at) {
        return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    // 54 bytes cover the file and info headers; bits per pixel at offset 28 must be 24.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    if ((bytes[28] | bytes[29] << 8) != 24) return false;
    out.width = int(u32(18));
    int32_t height = int32_t(u32(22));
    // A positive height means rows are stored bottom row first; a negative one means top row
    // first.
    bool bottomUp = height > 0;
    out.height = bottomUp ? height : -height;
    // Rows are padded to a multiple of 4 bytes: width 800 gives 2400, width 2 gives 6 rounded up
    // to 8.
    const size_t stride = (size_t(out.width) * 3 + 3) & ~size_t(3);
    const size_t offset = u32(10);
    // The pixel data at the offset from byte 10 must be fully present, or the read fails.
    if (bytes.size() < offset + stride * out.height) return false;
    out.bgr.resize(size_t(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y) {
        // Chooses the stored row so out.bgr is top row first whichever way the file is stored.
        size_t row = bottomUp ? out.height - 1 - y : y;
        std::copy_n(&bytes[offset + row * stride], size_t(out.width) * 3, &out.bgr[size_t(y) * out.width * 3]);
    }
    return true;
}

}  // namespace snapcore::testing
