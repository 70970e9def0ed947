// "CAM1:" as the camera library meets it: the device opened by name, its
// requests, its named events with their data words, frames and stills read
// with a length word, JPEG files, and the driver's failure switches.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/com/bmp_file.h"
#include "platform/com/jpeg_file.h"
#include "platform/files/storage.h"
#include "simulator/camera/camera_driver.h"
#include "support/device_fixture.h"

namespace {

using namespace sim::camera;

class CameraDriverTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(platform::files::registerStreamDriver(CameraDriver::kName, driver), static_cast<DWORD>(ERROR_SUCCESS));
        device = CreateFileW(u"CAM1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(device, INVALID_HANDLE_VALUE);
    }
    void TearDown() override {
        for (HANDLE event : {readEvent, captureEvent})
            if (event) CloseHandle(event);
        if (device != INVALID_HANDLE_VALUE) CloseHandle(device);
        platform::files::unregisterStreamDriver(CameraDriver::kName);
    }

    BOOL request(DWORD code, const void* in = nullptr, DWORD inLength = 0, void* out = nullptr, DWORD outLength = 0) {
        DWORD returned = 0;
        return DeviceIoControl(device, code, const_cast<void*>(in), inLength, out, outLength, &returned, nullptr);
    }
    BOOL requestWord(DWORD code, DWORD value) { return request(code, &value, 4); }

    void setFormat(DWORD code, DWORD width, DWORD height, RECT source) {
        DWORD record[12] = {2, 1, width, height, 0, 0, width, height, DWORD(source.left), DWORD(source.top),
                            DWORD(source.right), DWORD(source.bottom)};
        ASSERT_TRUE(request(code, record, sizeof record));
    }

    HANDLE openEvent(DWORD code) {
        WCHAR name[32] = {};
        request(code, nullptr, 0, name, sizeof name);
        name[31] = 0;
        return CreateEventW(nullptr, FALSE, FALSE, name);
    }
    void openEvents() {
        readEvent = openEvent(kGetReadEvent);
        captureEvent = openEvent(kGetCaptureEvent);
        ASSERT_TRUE(readEvent && captureEvent);
    }

    // Reads with a length word; returns the bytes the driver reported.
    DWORD readFrame(void* buffer, DWORD lengthWord) {
        DWORD got = 0xdeadbeef;
        EXPECT_TRUE(ReadFile(device, buffer, lengthWord, &got, nullptr)) << GetLastError();
        return got;
    }

    platform::testing::TemporaryStorageRoot root;
    platform::testing::FastClock clock{50.0};
    std::shared_ptr<CameraDriver> driver = std::make_shared<CameraDriver>();
    HANDLE device = INVALID_HANDLE_VALUE;
    HANDLE readEvent = nullptr, captureEvent = nullptr;
};

Rgb previewPixel(const std::vector<BYTE>& frame, int x, int y) {
    unsigned w = frame[(y * kPreviewWidth + x) * 2] | (frame[(y * kPreviewWidth + x) * 2 + 1] << 8);
    auto up5 = [](unsigned v) { return BYTE((v << 3) | (v >> 2)); };
    return {up5((w >> 11) & 31), BYTE(((w >> 5) & 63) << 2 | ((w >> 5) & 63) >> 4), up5(w & 31)};
}

Rgb stillPixel(const std::vector<BYTE>& still, UINT width, UINT x, UINT y) {
    const BYTE* p = &still[(size_t(y) * width + x) * 3];
    return {p[2], p[1], p[0]};
}

TEST_F(CameraDriverTest, AnswersEveryRequestOfTheTableAndRecordsItsBytes) {
    struct Case {
        DWORD code;
        std::vector<BYTE> input;
        DWORD outputSize;
        bool ok;
    };
    const std::vector<BYTE> word1{1, 0, 0, 0}, word0{0, 0, 0, 0}, format(48, 0);
    const Case cases[] = {
        {kSetPreviewFormat, format, 0, true},  {kSetPreviewFormat, {1, 2}, 0, false},
        {kSetStillFormat, format, 0, true},    {kGetReadEvent, {}, 64, true},
        {kGetCaptureEvent, {}, 64, true},      {kGetReadEvent, {}, 4, false},
        {kGetSensorInfo, word1, 4, true},      {kGetSensorInfo, {8, 0, 0, 0}, 10, false},
        {kFrameBusy, word1, 0, true},          {kFrameBusy, word0, 0, true},
        {kFlash, word1, 0, true},              {kAutoFocus, {}, 0, true},
        {kPreviewStart, {}, 0, true},          {kPreviewStop, {}, 0, true},
        {kCaptureStart, {}, 0, true},          {kCaptureEnd, {}, 0, true},
        {cameraRequest(99), {}, 0, false},
    };
    std::vector<BYTE> out(64);
    for (const Case& c : cases) {
        SCOPED_TRACE(requestName(c.code) ? requestName(c.code) : "unknown");
        EXPECT_EQ(request(c.code, c.input.empty() ? nullptr : c.input.data(), DWORD(c.input.size()),
                          c.outputSize ? out.data() : nullptr, c.outputSize),
                  c.ok ? TRUE : FALSE);
    }
    std::vector<CameraRequest> recorded = driver->requests();
    ASSERT_EQ(recorded.size(), std::size(cases));
    for (size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(recorded[i].code, cases[i].code) << i;
        EXPECT_EQ(recorded[i].input, cases[i].input) << i;
        EXPECT_EQ(recorded[i].outputSize, cases[i].outputSize) << i;
    }
    EXPECT_TRUE(driver->flashOn());
}

TEST_F(CameraDriverTest, NoDeviceFailsTheOpenAsForAMissingDevice) {
    driver->setFault(CameraFault::NoDevice, true);
    EXPECT_EQ(CreateFileW(u"CAM1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(request(kAutoFocus)) << "a handle opened before keeps working";
}

TEST_F(CameraDriverTest, EventNamesOpenTheDriversEventsOrNoneWhenUnusable) {
    WCHAR name[32] = {};
    ASSERT_TRUE(request(kGetReadEvent, nullptr, 0, name, sizeof name));
    EXPECT_EQ(std::u16string(name), CameraDriver::kReadEventName);
    openEvents();
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "not the driver's event";

    driver->setFault(CameraFault::EventNamesUnusable, true);
    EXPECT_EQ(openEvent(kGetReadEvent), nullptr);
    EXPECT_EQ(openEvent(kGetCaptureEvent), nullptr);
}

TEST_F(CameraDriverTest, SensorInformationCanBeWithheldOrChanged) {
    const DWORD expected[] = {0x3F0, 0x6, 0x4, 0x2};
    for (DWORD item = 1; item <= 4; ++item) {
        DWORD answer = 0xdeadbeef;
        ASSERT_TRUE(request(kGetSensorInfo, &item, 4, &answer, 4));
        EXPECT_EQ(answer, expected[item - 1]) << item;
    }
    BYTE ten[10];
    DWORD item = 5;
    EXPECT_TRUE(request(kGetSensorInfo, &item, 4, ten, sizeof ten));

    driver->setSensorAnswer(3, std::nullopt);
    driver->setSensorAnswer(4, std::vector<BYTE>{0x7});
    DWORD answer = 0xdeadbeef;
    item = 3;
    EXPECT_FALSE(request(kGetSensorInfo, &item, 4, &answer, 4));
    EXPECT_EQ(answer, 0xdeadbeefu) << "a withheld answer writes nothing";
    item = 4;
    EXPECT_TRUE(request(kGetSensorInfo, &item, 4, &answer, 4));
    EXPECT_EQ(answer, 0x7u);

    driver->resetSensorAnswers();
    driver->setFault(CameraFault::SensorFormatsMissing, true);
    for (item = 2; item <= 4; ++item) {
        answer = 0xdeadbeef;
        EXPECT_TRUE(request(kGetSensorInfo, &item, 4, &answer, 4));
        EXPECT_EQ(answer, 0u) << item;
    }
}

TEST_F(CameraDriverTest, PreviewFramesComeFromTheCropWindowAndTheStopIsAcknowledged) {
    openEvents();
    setFormat(kSetPreviewFormat, 320, 240, {0, 0, 800, 600});
    ASSERT_TRUE(request(kPreviewStart));
    // A frame delivered after the last one read: a wake may be left over from
    // a frame that was read already.
    unsigned seen = 0;
    auto nextFrame = [this, &seen] {
        std::vector<BYTE> frame(230400, 0xAB);
        do {
            EXPECT_EQ(WaitForSingleObject(readEvent, 5000), WAIT_OBJECT_0);
            EXPECT_EQ(GetEventData(readEvent), 1u);
        } while (driver->framesDelivered() == seen);
        seen = driver->framesDelivered();
        EXPECT_EQ(readFrame(frame.data(), 230400 | kReadPreview), kPreviewFrameBytes);
        EXPECT_EQ(frame[kPreviewFrameBytes], 0xAB) << "wrote past the frame";
        return frame;
    };
    std::vector<BYTE> first = nextFrame(), second = nextFrame();
    // The whole field: white bar on the left, black on the right, the ramp below.
    EXPECT_EQ(previewPixel(first, 5, 30), (Rgb{255, 255, 255}));
    EXPECT_EQ(previewPixel(first, 315, 30), (Rgb{0, 0, 0}));
    Rgb ramp = previewPixel(first, 300, 239);
    EXPECT_TRUE(ramp.r == ramp.b && ramp.r > 200) << "bright end of the ramp at the bottom right";
    EXPECT_NE(first, second) << "the marker and the counter move from frame to frame";

    // Zoom step 4 on the preview field: sensor x 480..1119, y 360..839, all bars.
    setFormat(kSetPreviewFormat, 320, 240, {240, 180, 560, 420});
    std::vector<BYTE> zoomed = nextFrame();
    EXPECT_EQ(previewPixel(zoomed, 5, 30), (Rgb{0, 255, 255})) << "left edge in the cyan bar";
    EXPECT_EQ(previewPixel(zoomed, 315, 30), (Rgb{255, 0, 0})) << "right edge in the red bar";
    EXPECT_EQ(previewPixel(zoomed, 5, 239), (Rgb{0, 255, 255})) << "bottom edge above the ramp";

    ASSERT_TRUE(request(kPreviewStop));
    ASSERT_EQ(WaitForSingleObject(readEvent, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(GetEventData(readEvent), 0u);
    EXPECT_FALSE(driver->previewRunning());
}

TEST_F(CameraDriverTest, FramesAreSkippedWhileTheReaderIsBusy) {
    openEvents();
    ASSERT_TRUE(requestWord(kFrameBusy, 1));
    ASSERT_TRUE(request(kPreviewStart));
    EXPECT_EQ(WaitForSingleObject(readEvent, 3000), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_GT(driver->framesSkipped(), 0u);
    EXPECT_EQ(driver->framesDelivered(), 0u);
    ASSERT_TRUE(requestWord(kFrameBusy, 0));
    EXPECT_EQ(WaitForSingleObject(readEvent, 5000), WAIT_OBJECT_0);
}

TEST_F(CameraDriverTest, StopNeverAcknowledgedGivesNoWake) {
    openEvents();
    driver->setFault(CameraFault::StopNeverAcknowledged, true);
    ASSERT_TRUE(request(kPreviewStop));
    EXPECT_EQ(WaitForSingleObject(readEvent, 2000), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(CameraDriverTest, StillHasTheStillFormatsSizeAndCropAndNeverMoreThanAsked) {
    openEvents();
    setFormat(kSetStillFormat, 640, 480, {480, 360, 1120, 840});
    ASSERT_TRUE(request(kCaptureStart));
    ASSERT_EQ(WaitForSingleObject(captureEvent, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(GetEventData(captureEvent), 1u);

    // Asked for the whole still.
    std::vector<BYTE> still(640 * 480 * 3 + 4, 0xAB);
    EXPECT_EQ(readFrame(still.data(), (640 * 480 * 3) | kReadStill), 640u * 480 * 3);
    // One still pixel is one sensor pixel: x 480 + column, y 360 + row.
    EXPECT_EQ(stillPixel(still, 640, 5, 5), (Rgb{0, 255, 255}));
    EXPECT_EQ(stillPixel(still, 640, 20, 5), TestScene::kGrid) << "sensor x 500";
    EXPECT_EQ(stillPixel(still, 640, 21, 5), TestScene::kGrid) << "sensor x 501";
    EXPECT_EQ(stillPixel(still, 640, 22, 5), (Rgb{0, 255, 255})) << "sensor x 502";
    EXPECT_EQ(stillPixel(still, 640, 639, 5), (Rgb{255, 0, 0}));
    EXPECT_EQ(stillPixel(still, 640, 5, 479), (Rgb{0, 255, 255})) << "sensor y 839 is above the ramp";

    // Asked for two bytes a pixel, as the library does: that many, no more.
    std::vector<BYTE> part(640 * 480 * 3, 0xAB);
    EXPECT_EQ(readFrame(part.data(), (640 * 480 * 2) | kReadStill), 640u * 480 * 2);
    EXPECT_TRUE(std::equal(part.begin(), part.begin() + 640 * 480 * 2, still.begin()));
    EXPECT_EQ(part[640 * 480 * 2], 0xAB);
    ASSERT_TRUE(request(kCaptureEnd));

    DWORD got = 0;
    EXPECT_FALSE(ReadFile(device, part.data(), 16 | 0x10000000, &got, nullptr)) << "no such read";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(CameraDriverTest, CaptureFaults) {
    openEvents();
    setFormat(kSetStillFormat, 64, 48, {0, 0, 1600, 1200});

    driver->setFault(CameraFault::CaptureNeverSignalled, true);
    ASSERT_TRUE(request(kCaptureStart));
    EXPECT_EQ(WaitForSingleObject(captureEvent, 2000), static_cast<DWORD>(WAIT_TIMEOUT));
    driver->clearFaults();

    driver->setFault(CameraFault::CaptureSignalledZero, true);
    ASSERT_TRUE(request(kCaptureStart));
    ASSERT_EQ(WaitForSingleObject(captureEvent, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(GetEventData(captureEvent), 0u);
    driver->clearFaults();

    driver->setFault(CameraFault::SlowCapture, true);
    driver->setSlowCaptureMs(30000);
    ASSERT_TRUE(request(kCaptureStart));
    EXPECT_EQ(WaitForSingleObject(captureEvent, 10000), static_cast<DWORD>(WAIT_TIMEOUT)) << "before the library gives up";
    ASSERT_EQ(WaitForSingleObject(captureEvent, 30000), WAIT_OBJECT_0);
    EXPECT_EQ(GetEventData(captureEvent), 1u);
}

TEST_F(CameraDriverTest, SavesTheStillAsAJpegFileOrFailsWhenTold) {
    openEvents();
    setFormat(kSetStillFormat, 160, 120, {0, 0, 1600, 1200});
    ASSERT_TRUE(request(kCaptureStart));
    ASSERT_EQ(WaitForSingleObject(captureEvent, 5000), WAIT_OBJECT_0);
    WCHAR name[MAX_PATH] = u"\\shot.JPG";
    JpegRequest jpeg{1, name, 160, 120, 60};
    ASSERT_TRUE(request(kSaveJpeg, &jpeg, sizeof jpeg));

    std::ifstream in(*platform::files::hostPath(u"\\shot.JPG"), std::ios::binary);
    std::vector<BYTE> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::optional<platform::com::RgbImage> picture = platform::com::decodeJpeg(file);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 160u);
    EXPECT_EQ(picture->height, 120u);
    const BYTE* black = picture->row(40) + 155 * 3;  // the black bar, far from the grid
    EXPECT_LT(black[0] + black[1] + black[2], 60);

    driver->setFault(CameraFault::JpegSaveFails, true);
    WCHAR other[MAX_PATH] = u"\\other.JPG";
    jpeg.pszFileName = other;
    EXPECT_FALSE(request(kSaveJpeg, &jpeg, sizeof jpeg));
    EXPECT_FALSE(std::filesystem::exists(*platform::files::hostPath(u"\\other.JPG")));
}

TEST(ImageScene, StretchesAPictureFileOverTheSensorTheRightWayUp) {
    // 16 x 8: a green top half; below, red on the left, blue on the right.
    platform::com::RgbImage picture{16, 8, std::vector<BYTE>(16 * 8 * 3)};
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 16; ++x) {
            BYTE* p = picture.row(y) + x * 3;
            Rgb c = y < 4 ? Rgb{0, 255, 0} : x < 8 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    const auto folder = std::filesystem::temp_directory_path();
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {{"scene.bmp", platform::com::encodeBmp(picture, 0, 0)},
                 {"scene.jpg", *platform::com::encodeJpeg(picture, 100)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder / c.name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
        std::shared_ptr<const Scene> scene = loadImageScene(path);
        std::filesystem::remove(path);
        ASSERT_TRUE(scene);
        auto near = [](Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 40; };
        EXPECT_TRUE(near(scene->at(10, 10, 0), Rgb{0, 255, 0})) << "top";
        EXPECT_TRUE(near(scene->at(100, 1150, 0), Rgb{255, 0, 0})) << "left";
        EXPECT_TRUE(near(scene->at(1500, 1150, 0), Rgb{0, 0, 255})) << "right";
    }
    EXPECT_FALSE(loadImageScene(folder / "no such picture.png"));
}

}  // namespace
