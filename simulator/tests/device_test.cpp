// Booting and shutting down a device.
#include <windows.h>

#include "platform/debug/debug_log.h"
#include "platform/kernel/device_clock.h"
#include "platform/kernel/process_control.h"
#include "platform/window/window_listing.h"
#include "simulator/device/device.h"
#include "test_support.h"

namespace sim {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;
namespace fs = std::filesystem;

// A tiny image folder: a program file and a subfolder under Windows.
struct FakeImage {
    TempFolder folder;
    FakeImage() {
        // Only the Windows folder is provided; the boot itself must create Nand, Temp and My
        // Documents.
        writeFile(folder / "Windows/Tool.exe", "tool bytes");
        writeFile(folder / "Windows/Fonts/a.ttf", "font bytes");
    }
};

DeviceOptions withImage(const FakeImage& image) {
    // root is left unset, which the first boot test shows yields a temporary storage root that is
    // removed along with the device.
    DeviceOptions options;
    options.image = image.folder.path();
    return options;
}

TEST(DeviceBoot, PreparesTheStorageRootFromTheImage) {
    FakeImage image;
    fs::path root;
    {
        Device device(withImage(image));
        root = device.storageRoot();
        for (const char* folder : {"Windows", "Nand", "Temp", "My Documents"}) {
            EXPECT_TRUE(fs::is_directory(root / folder)) << folder;
        }
        EXPECT_EQ(readFile(root / "Windows/Tool.exe"), "tool bytes");
        EXPECT_EQ(readFile(root / "Windows/Fonts/a.ttf"), "font bytes");
        // The device sees the same files through its own API.
        EXPECT_NE(GetFileAttributesW(u"\\Windows\\Tool.exe"), INVALID_FILE_ATTRIBUTES);
        EXPECT_NE(GetFileAttributesW(u"\\My Documents"), INVALID_FILE_ATTRIBUTES);
    }
    EXPECT_FALSE(fs::exists(root)) << "a temporary storage root outlived its device";
}

TEST(DeviceBoot, KeepsANamedRootAndRefreshesItsWindows) {
    FakeImage image;
    TempFolder named;
    // The named root is seeded with a stale Windows file and a Nand file: boot must replace the
    // first and keep the second.
    writeFile(named / "storage/Nand/kept.txt", "from before");
    writeFile(named / "storage/Windows/Tool.exe", "an old build");
    auto options = withImage(image);
    options.root = named / "storage";
    {
        Device device(options);
        EXPECT_EQ(readFile(named / "storage/Windows/Tool.exe"), "tool bytes");
        EXPECT_EQ(readFile(named / "storage/Nand/kept.txt"), "from before");
    }
    // Unlike a temporary root, a named root survives shutdown.
    EXPECT_EQ(readFile(named / "storage/Nand/kept.txt"), "from before");
    EXPECT_TRUE(fs::is_directory(named / "storage/Temp"));
}

TEST(DeviceBoot, RefusesWhatItCannotBootFrom) {
    FakeImage image;
    TempFolder scratch;
    writeFile(scratch / "a-file", "x");
    // The fourth line holds a dword value that is not hex, so the message must point at bad.reg:4.
    writeFile(scratch / "bad.reg",
              "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\X]\n\"v\"=dword:xyz\n");

    DeviceOptions noImage;
    noImage.image = scratch / "nowhere";
    DeviceOptions fileAsRoot = withImage(image);
    fileAsRoot.root = scratch / "a-file";
    DeviceOptions badReg = withImage(image);
    badReg.regFiles = {scratch / "bad.reg"};
    DeviceOptions missingReg = withImage(image);
    missingReg.regFiles = {scratch / "missing.reg"};
    DeviceOptions stoppedClock = withImage(image);
    stoppedClock.clockRate = 0;

    struct Case {
        const char* what;
        DeviceOptions options;
        const char* inMessage;
    };
    // Each case gives a piece of text the BootError message must contain, naming the input that
    // was refused.
    const Case cases[] = {
        {"no image", noImage, "no Windows folder"},      {"a file as root", fileAsRoot, "a-file"},
        {"a malformed .reg file", badReg, "bad.reg:4"},  {"a missing .reg file", missingReg, "missing.reg"},
        {"a stopped clock", stoppedClock, "clock rate"},
    };
    for (const auto& c : cases) {
        try {
            Device device(c.options);
            // Reaching this line means the constructor did not throw; any exception other than
            // BootError escapes and fails the test.
            ADD_FAILURE() << c.what << " booted";
        } catch (const BootError& error) {
            EXPECT_NE(std::string(error.what()).find(c.inMessage), std::string::npos) << c.what << ": " << error.what();
        }
    }
    // A failed boot leaves nothing behind that stops the next one.
    Device device(withImage(image));
}

TEST(DeviceBoot, OneDeviceAtATime) {
    FakeImage image;
    Device first(withImage(image));
    // While one device is alive, constructing another throws BootError.
    EXPECT_THROW(Device second(withImage(image)), BootError);
}

TEST(DeviceBoot, LoadsTheDefaultRegistryThenTheGivenFilesInOrder) {
    FakeImage image;
    TempFolder scratch;
    writeFile(scratch / "a.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Norvane]\n\"ModelName\"=\"A\"\n\"FromA\"=dword:1\n");
    writeFile(scratch / "b.reg",
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Norvane]\n\"ModelName\"=\"B\"\n\n[-HKEY_LOCAL_MACHINE\\System\\Gdi]\n");
    {
        Device device(withImage(image));
        Terminal terminal(device);
        EXPECT_OK(terminal.expectReg("HKLM\\Norvane", "ModelName", "Tern 70"));
        EXPECT_OK(terminal.expectReg("HKLM\\System\\Gdi\\Rotation", "Angle", DWORD(0)));
        // This key is written only to show that the next boot starts from the default registry,
        // not from this device's state.
        EXPECT_OK(terminal.regSet("HKLM\\Left", "Over", RegValue::dword(1)));
    }
    auto options = withImage(image);
    options.regFiles = {scratch / "a.reg", scratch / "b.reg"};
    Device device(options);
    Terminal terminal(device);
    // b.reg, loaded after a.reg, overrides ModelName but keeps FromA, and its minus section
    // deletes a default key.
    EXPECT_OK(terminal.expectReg("HKLM\\Norvane", "ModelName", "B"));
    EXPECT_OK(terminal.expectReg("HKLM\\Norvane", "FromA", DWORD(1)));
    EXPECT_OK(terminal.expectNoReg("HKLM\\System\\Gdi"));
    EXPECT_OK(terminal.expectNoReg("HKLM\\Left")) << "the last device's registry survived a boot";
}

TEST(DeviceBoot, StartsAFreshClockProcessTableAndLog) {
    FakeImage image;
    auto options = withImage(image);
    options.clockRate = 1000;
    {
        Device device(options);
        Terminal terminal(device);
        OutputDebugStringW(u"from the last boot\r\n");
        // With rate 1000, waiting 5000 device milliseconds must leave nowMs at 5000 or more.
        EXPECT_OK(terminal.waitDeviceTime(5000));
        EXPECT_GE(platform::kernel::deviceClock().nowMs(), 5000u);
        EXPECT_EQ(platform::kernel::deviceClock().rate(), 1000);
    }
    Device device(withImage(image));
    // The next boot starts the clock again below 1000 ms, restores rate 1 and starts with an empty
    // debug log, even though the last boot wrote to it.
    EXPECT_LT(platform::kernel::deviceClock().nowMs(), 1000u);
    EXPECT_EQ(platform::kernel::deviceClock().rate(), 1);
    EXPECT_EQ(platform::debug::debugLog().size(), 0u);
}

// Each switch is turned on in the first boot; the second boot must report every one of them off.
TEST(DeviceBoot, TurnsEveryFailureSwitchOfThePlatformOff) {
    FakeImage image;
    {
        Device device(withImage(image));
        Terminal terminal(device);
        ASSERT_OK(terminal.imagingFail("push"));
        ASSERT_OK(terminal.memoryFail(std::nullopt, 5));
        ASSERT_OK(terminal.regSet("HKLM\\Norvane\\Hotkey\\VK70", "Flag", RegValue::dword(1)));
        ASSERT_OK(terminal.regFail(platform::registry::KeyFault::Open, "HKLM\\Norvane\\Hotkey\\VK70"));
        ASSERT_OK(terminal.stringMissing("\\Windows\\Tool.exe", 1));
    }
    Device device(withImage(image));
    Terminal terminal(device);
    // The status output is compared as exact text, so rewording these status lines breaks this
    // test.
    EXPECT_EQ(terminal.imagingStatus().output, std::vector<std::string>{"failing: none"});
    EXPECT_EQ(terminal.memoryStatus().output, std::vector<std::string>{"allocations fail: off"});
    EXPECT_TRUE(terminal.regFailures().output.empty());
    EXPECT_TRUE(terminal.missingStrings().output.empty());
}

TEST(DeviceBoot, TurnsTheScreenByTheRegistryAndLeavesNoWindowOfTheLastBoot) {
    FakeImage image;
    TempFolder scratch;
    writeFile(scratch / "turned.reg",
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\Gdi\\Rotation]\n\"Angle\"=dword:0000005a\n");
    auto turned = withImage(image);
    turned.regFiles = {scratch / "turned.reg"};
    HWND left = nullptr;
    {
        Device device(turned);
        // With the angle from turned.reg, the screen and work area are 320 wide and 240 high; the
        // default boot further down gives 240 by 320.
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 240);
        RECT area{};
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
        EXPECT_EQ(area.right, 320);
        EXPECT_EQ(area.bottom, 240);

        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"LeftBehind";
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        // A window of a class registered in this boot. After shutdown, both the window and the
        // class must be gone.
        left = CreateWindowExW(0, u"LeftBehind", u"left", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(left, nullptr);
    }
    Device device(withImage(image));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 320);
    EXPECT_FALSE(IsWindow(left));
    EXPECT_TRUE(platform::window::listWindows().empty());
    WNDCLASSW found{};
    EXPECT_FALSE(GetClassInfoW(nullptr, u"LeftBehind", &found)) << "a class of the last boot survived";
}

TEST(DeviceShutdown, EndsEveryProcess) {
    DWORD firstId = 0;
    {
        Device device;
        Terminal terminal(device);
        ASSERT_OK(terminal.start("ProofApp", {"mutex"}));
        ASSERT_OK(terminal.start("ProofApp", {"getdata"}));
        EXPECT_OK(terminal.expectRunning("ProofApp", 2));
        // The first process id of this boot, kept for comparison with the next boot.
        firstId = platform::kernel::processes().front().id;
    }
    for (const auto& process : platform::kernel::processes()) {
        EXPECT_FALSE(process.running) << process.id;
    }
    // The next boot numbers its processes afresh.
    Device device;
    Terminal terminal(device);
    ASSERT_OK(terminal.start("ProofApp", {"globals"}));
    ASSERT_FALSE(platform::kernel::processes().empty());
    // Process numbering starts over with each boot, so the next boot's first process gets the same
    // id.
    EXPECT_EQ(platform::kernel::processes().front().id, firstId);
}

TEST(DeviceShutdown, NoDeviceThreadOfTheNextBootSharesAHostThreadsId) {
    // The host thread joins the platform on the first boot and keeps its id;
    // the window system tells a window's thread by that id.
    DWORD hostThread = 0;
    {
        Device device;
        hostThread = GetCurrentThreadId();
    }
    Device device;
    for (int i = 0; i < 4; ++i) {
        PROCESS_INFORMATION info{};
        ASSERT_TRUE(
            CreateProcessW(u"ProofApp", u"globals", nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
        // Four processes are started so that several new thread ids are drawn, and none of them
        // may match the host thread's id.
        EXPECT_NE(info.dwThreadId, hostThread);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    // The host thread keeps the id it had across the reboot.
    EXPECT_EQ(GetCurrentThreadId(), hostThread);
}

}  // namespace
}  // namespace sim
