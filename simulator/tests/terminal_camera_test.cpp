// The automation API's camera operations: the driver's switches and the
// picture expectation.
#include <windows.h>
#include <camdrv.h>

#include "platform/com/jpeg_file.h"
#include "test_support.h"

namespace sim {
namespace {

using testing::BootedTerminal;
using testing::TempFolder;
using testing::writeFile;

using TerminalCamera = BootedTerminal;

// Builds a JPEG of the given size whose pixel bytes are all 0x80, three bytes per pixel, so 10x8
// gives a 240-byte buffer. expectImage then has decodable pictures of known dimensions to read.
std::string jpegOf(int width, int height) {
    std::vector<uint8_t> bgr(size_t(width) * height * 3, 0x80);
    auto bytes = platform::com::encodeJpeg(bgr, UINT(width), UINT(height), 75);
    return {bytes->begin(), bytes->end()};
}

// A 24-bit BMP file, bottom-up rows padded to four bytes.
std::string bmpOf(int width, int height) {
    // Each BMP row is rounded up to a multiple of four bytes. For width 6, 18 bytes become
    // (18+3)&~3 = 20, four rows make an image size of 80, and the file is 54+80 = 134 bytes.
    const uint32_t stride = (uint32_t(width) * 3 + 3) & ~3u, imageSize = stride * height;
    std::string bytes(54 + imageSize, '\0');
    // Writes value low byte first into size bytes starting at offset at, the little-endian order
    // BMP headers use.
    auto put = [&](size_t at, uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    // The 14-byte file header (signature, total size, pixel offset 54) is followed by the 40-byte
    // info header. A positive height marks bottom-up rows, planes is 1 and there are 24 bits per
    // pixel. The compression field and all pixel bytes stay zero.
    bytes[0] = 'B', bytes[1] = 'M';
    put(2, uint32_t(bytes.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(width), 4);
    put(22, uint32_t(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, imageSize, 4);
    return bytes;
}

// "Newest" is decided by file time, not by name. small.jpg is put first, and large.jpg goes in
// later under an earlier-looking name. The wildcard must therefore pick large.jpg (64x48), though
// small.jpg sorts last by name.
TEST_F(TerminalCamera, ExpectImageChecksFormatAndSizeOfTheNewestMatch) {
    TempFolder host;
    writeFile(host / "small.jpg", jpegOf(10, 8));
    writeFile(host / "large.jpg", jpegOf(64, 48));
    writeFile(host / "shot.bmp", bmpOf(6, 4));
    writeFile(host / "text.jpg", "not a picture");
    ASSERT_OK(terminal.mkdir("\\Nand\\Album"));
    ASSERT_OK(terminal.filePut(host / "small.jpg", "\\Nand\\Album\\20240303_140509.JPG"));
    // Two seconds of device time separate the two JPEG puts, so their file times cannot tie.
    ASSERT_OK(terminal.waitDeviceTime(2000));
    ASSERT_OK(terminal.filePut(host / "large.jpg", "\\Nand\\Album\\20240101_000000.JPG"));
    ASSERT_OK(terminal.filePut(host / "shot.bmp", "\\Nand\\Album\\20240303_140510.BMP"));
    // text.JPG has a JPEG name but no JPEG content.
    ASSERT_OK(terminal.filePut(host / "text.jpg", "\\Temp\\text.JPG"));

    struct Case {
        const char* path;
        int width, height;
        const char* format;
        const char* failure;  // nullptr: passes
    };
    // An empty format accepts either BMP or JPEG. An unknown format is refused with a message
    // naming the two known ones. A path that names a folder or matches nothing fails before any
    // picture is read.
    const Case cases[] = {
        {"\\Nand\\Album\\*.JPG", 64, 48, "jpg", nullptr},  // newest, not last by name
        {"\\Nand\\Album\\*.JPG", 10, 8, "jpg", "found 64x48"},
        {"\\Nand\\Album\\20240303_140509.JPG", 10, 8, "", nullptr},
        {"\\Nand\\Album\\*.BMP", 6, 4, "bmp", nullptr},
        {"\\Nand\\Album\\*.BMP", 6, 4, "", nullptr},
        {"\\Nand\\Album\\*.BMP", 6, 4, "jpg", "no JPEG picture"},
        {"\\Nand\\Album\\*.JPG", 64, 48, "bmp", "no BMP picture"},
        {"\\Temp\\text.JPG", 1, 1, "jpg", "no JPEG picture"},
        {"\\Nand\\Album\\*.PNG", 1, 1, "", "no match"},
        {"\\Nand\\Album", 1, 1, "", "is a folder"},
        {"\\Nand\\Album\\*.JPG", 64, 48, "gif", "bmp or jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.format);
        auto result = terminal.expectImage(c.path, c.width, c.height, c.format);
        if (!c.failure) {
            EXPECT_OK(result);
        } else {
            EXPECT_FALSE(result.ok);
            // A failure is checked only for containing the given fragment, so the rest of the
            // message can change without breaking the test.
            EXPECT_NE(result.message.find(c.failure), std::string::npos) << result.message;
        }
    }
}

TEST_F(TerminalCamera, FailureSwitchesReachTheDriverAndOkClearsThem) {
    // Opens CAM1: without sharing and closes it again at once, so each call sees the driver's
    // current switches without keeping a handle.
    auto opens = [] {
        HANDLE camera = CreateFileW(u"CAM1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (camera == INVALID_HANDLE_VALUE) return false;
        CloseHandle(camera);
        return true;
    };
    EXPECT_TRUE(opens()) << "the driver is installed at boot";
    // Switches accumulate. After "device" and "stop-ack" the status lists both in the order given,
    // and "ok" clears them all.
    ASSERT_OK(terminal.cameraFail("device"));
    ASSERT_OK(terminal.cameraFail("stop-ack"));
    // With the "device" switch set, opening the driver fails.
    EXPECT_FALSE(opens());
    auto status = terminal.cameraStatus();
    ASSERT_OK(status);
    EXPECT_EQ(status.output.back(), "failures: device stop-ack");
    ASSERT_OK(terminal.cameraFail("ok"));
    EXPECT_TRUE(opens());

    // An unknown switch name fails, and its message lists the accepted switches, capture-slow
    // among them.
    auto unknown = terminal.cameraFail("lens");
    EXPECT_FALSE(unknown.ok);
    EXPECT_NE(unknown.message.find("capture-slow"), std::string::npos) << "names the switches: " << unknown.message;
    // Zero frames per second is refused. A valid rate shows up in the driver's status.
    EXPECT_FALSE(terminal.cameraFps(0).ok);
    EXPECT_OK(terminal.cameraFps(30));
    EXPECT_EQ(device.peripherals().camera().status().fps, 30u);

    TempFolder host;
    writeFile(host / "scene.jpg", jpegOf(40, 30));
    // A host picture used as the scene is recorded by its file name alone, not its host path. A
    // missing file is refused, while the name "test" is accepted without any file.
    EXPECT_OK(terminal.cameraScene((host / "scene.jpg").string()));
    EXPECT_EQ(device.peripherals().camera().status().scene, "scene.jpg");
    EXPECT_FALSE(terminal.cameraScene((host / "missing.png").string()).ok);
    EXPECT_OK(terminal.cameraScene("test"));
    EXPECT_EQ(device.peripherals().camera().status().scene, "test");
}

// Each DeviceIoControl on the driver is recorded with a 1-based index, its code and its input
// bytes. The DWORD 2 is recorded as 02 00 00 00, low byte first.
TEST_F(TerminalCamera, TheCameraRecordsItsRequestsForRequestsAndExpectRequest) {
    HANDLE camera = CreateFileW(u"CAM1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(camera, INVALID_HANDLE_VALUE);
    DWORD on = 1, item = 2, mask = 0, returned = 0;
    EXPECT_TRUE(DeviceIoControl(camera, IOCTL_CAM_FLASH, &on, sizeof on, nullptr, 0, &returned, nullptr));
    EXPECT_TRUE(
        DeviceIoControl(camera, IOCTL_CAM_GET_SENSOR_INFO, &item, sizeof item, &mask, sizeof mask, &returned, nullptr));
    CloseHandle(camera);

    // The device name matches in lower case and without its colon, as well as in the form "CAM1:".
    EXPECT_OK(terminal.expectRequests("cam1", 2));
    EXPECT_OK(terminal.expectRequest("CAM1:", 1, IOCTL_CAM_FLASH, std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_OK(terminal.expectRequest("CAM1:", 2, IOCTL_CAM_GET_SENSOR_INFO, std::vector<BYTE>{2, 0, 0, 0}));
    auto listed = terminal.requests("CAM1:");
    ASSERT_OK(listed);
    ASSERT_EQ(listed.output.size(), 2u);
    // The listing shows input bytes in hex but the output buffer only by its size.
    EXPECT_EQ(listed.output[1], "2: code 0x00310020, in 4 bytes 02000000, out 4 bytes");
    EXPECT_OK(terminal.requestsClear("CAM1:"));
    EXPECT_OK(terminal.expectRequests("CAM1:", 0));
}

}  // namespace
}  // namespace sim
