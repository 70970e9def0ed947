// snapcore driven as the camera application drives it: the exports in and out
// of order, with the simulator's camera driver, on a fast device clock.
#include <cstring>

#include "platform/debug/debug_log.h"
#include "platform/kernel/device_clock.h"
#include "simulator/camera/camera_driver.h"
#include "simulator/camera/sensor_scene.h"
#include "snapcore_fixture.h"

namespace snapcore::testing {
namespace {

using sim::camera::CameraFault;

// Short names for the four codes that start, stop and zoom tests compare in exact order.
constexpr DWORD kSetPreviewFormat = IOCTL_CAM_SET_PREVIEW_FORMAT;
constexpr DWORD kPreviewStop = IOCTL_CAM_PREVIEW_STOP;
constexpr DWORD kPreviewStart = IOCTL_CAM_PREVIEW_START;
constexpr DWORD kSetStillFormat = IOCTL_CAM_SET_STILL_FORMAT;

// A size mismatch is a failure; only the shorter length is copied, so any missing tail stays zero.
CAM_FORMAT formatOf(const sim::DeviceRequest& request) {
    CAM_FORMAT format{};
    EXPECT_EQ(request.input.size(), sizeof format);
    std::memcpy(&format, request.input.data(), std::min(request.input.size(), sizeof format));
    return format;
}

// Writes left,top,right,bottom, e.g. "0,0,800,600", so rectangles compare as strings and print
// readably when they differ.
std::string describe(const RECT& rc) {
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
        std::to_string(rc.bottom);
}

// The colour of the test scene's bar k at full brightness, as a 24-bit pixel.
struct Rgb8 {
    int r, g, b;
};
// Scales the bar's components by 255 for comparison with 8-bit BMP channels.
Rgb8 barColour(int k) {
    const auto& bar = sim::camera::test_scene::kBars[k];
    return {bar.r * 255, bar.g * 255, bar.b * 255};
}

// Two-sided bound on the difference, i.e. |a - b| <= tolerance.
bool near(int a, int b, int tolerance) { return a - b <= tolerance && b - a <= tolerance; }

// ---- exports and states -----------------------------------------------------

TEST_F(SnapcoreTest, ExportsExactlyTheFifteenNames) {
    // An entry point, globals and an internal function name must not be reachable through
    // GetProcAddressW.
    for (const char16_t* other : {u"DllMain", u"g_stCamApi", u"theApp", u"WinMain", u"Cam_Capture"})
        EXPECT_EQ(GetProcAddressW(hLib, other), nullptr);
    // 320 x 240 preview pixels at 2 bytes each: 153600, answered even before CamInit.
    EXPECT_EQ(cam.CamGetRawDataSize(), DWORD(153600)) << "before CamInit";
}

// The calls that each API state accepts, one state at a time.
TEST_F(SnapcoreTest, IdleStateRefusesStopCaptureAndRawData) {
    ASSERT_TRUE(cam.CamInit(0, hWnd, 0, nullptr));
    BYTE buf[16];
    // After CamInit alone, stop, capture and raw data are refused without logging or sending
    // anything to the driver.
    EXPECT_FALSE(cam.CamPreViewStop());
    EXPECT_FALSE(cam.CamCapture());
    EXPECT_FALSE(cam.CamRawData(buf, sizeof buf));
    EXPECT_FALSE(logged("Stop\r\n"));
    EXPECT_FALSE(logged("Capture\r\n"));
    EXPECT_TRUE(requestCodes().empty());
    EXPECT_TRUE(cam.CamClose()) << "a close without an open is harmless";
    EXPECT_TRUE(cam.CamClose());
}

TEST_F(SnapcoreTest, PreviewStateRefusesASecondStart) {
    openCamera();
    clearRecords();
    ASSERT_TRUE(cam.CamPreViewStart());
    // The refused second start sends nothing: only one set of three requests is recorded.
    EXPECT_FALSE(cam.CamPreViewStart());
    EXPECT_EQ(requestCodes(), (std::vector<DWORD>{kSetStillFormat, kSetPreviewFormat, kPreviewStart}));
    auto requests = this->requests();
    CAM_FORMAT still = formatOf(requests[0]);
    EXPECT_EQ(still.dwColorSpace, 2u);
    EXPECT_EQ(still.dwFormat, 1u);
    EXPECT_EQ(still.dwWidth, 800u);
    EXPECT_EQ(still.dwHeight, 600u);
    EXPECT_EQ(describe(still.rcDest), "0,0,800,600");
    // The still takes the full 1600 x 1200 sensor window scaled to the selected 800 x 600; the
    // preview then takes that 800 x 600 as its source.
    EXPECT_EQ(describe(still.rcSource), "0,0,1600,1200");
    CAM_FORMAT preview = formatOf(requests[1]);
    EXPECT_EQ(preview.dwWidth, 320u);
    EXPECT_EQ(preview.dwHeight, 240u);
    EXPECT_EQ(describe(preview.rcSource), "0,0,800,600");
    EXPECT_TRUE(waitForFramesRead(2)) << "the preview continues";
}

TEST_F(SnapcoreTest, PausedStateResumesOnlyWhatWasPreviewing) {
    openCamera();
    // A pause while idle records the idle state: the resume starts nothing.
    EXPECT_FALSE(cam.CamPause());
    // The resume succeeds but, returning to the recorded idle state, logs no Start.
    EXPECT_TRUE(cam.CamResume());
    EXPECT_FALSE(logged("Start\r\n"));
    BYTE buf[16];
    EXPECT_FALSE(cam.CamRawData(buf, sizeof buf)) << "still paused";

    ASSERT_TRUE(cam.CamPreViewStart());
    EXPECT_TRUE(cam.CamPause());
    EXPECT_TRUE(cam.CamResume()) << "the first resume restarts the preview";
    EXPECT_FALSE(cam.CamResume()) << "the second finds the preview running";
    EXPECT_TRUE(waitForFramesRead(1));
}

TEST_F(SnapcoreTest, StoppedStateStartsAgainAndRefusesCapture) {
    openCamera();
    ASSERT_TRUE(cam.CamPreViewStart());
    clearRecords();
    ASSERT_TRUE(cam.CamPreViewStop());
    EXPECT_EQ(requestCodes(), std::vector<DWORD>{kPreviewStop});
    // The stop waits for the driver's acknowledgement before returning.
    EXPECT_EQ(driver().status().stopsAcknowledged, 1u);
    EXPECT_FALSE(cam.CamPreViewStop());
    EXPECT_FALSE(cam.CamCapture());
    EXPECT_TRUE(cam.CamPreViewStart());
    EXPECT_TRUE(waitForFramesRead(1));
}

TEST_F(SnapcoreTest, CaptureStateMakesCloseWaitForTheCapture) {
    openCamera();
    ASSERT_TRUE(cam.CamPreViewStart());
    // Makes the driver slow to signal the capture, which keeps the library in its capture state
    // long enough for the close.
    driver().setFault(CameraFault::CaptureSlow, true);
    // The application's thread captures; another closes meanwhile.
    std::thread capture([&] { EXPECT_TRUE(cam.CamCapture()); });
    // Waiting for the capture's own log line ensures the close really starts while the capture
    // runs.
    ASSERT_TRUE(platform::debug::debugLog().waitFor(
        [](const platform::debug::LogLine& line) { return line.text == u"+Cam_Capture\r\n"; },
        std::chrono::seconds(20)));
    DWORD start = GetTickCount();
    EXPECT_TRUE(cam.CamClose());
    // Unsigned tick difference, so it holds across a tick-count wrap.
    EXPECT_GE(GetTickCount() - start, 3000u) << "CamClose waits 3000 ms during a capture";
    capture.join();
}

// ---- open ---------------------------------------------------------------------

TEST_F(SnapcoreTest, OpenAsksForEventsAndSensorInformationInOrder) {
    openCamera();
    auto requests = this->requests();
    // Read event, capture event and sensor information items 1 to 7, nine requests in all.
    ASSERT_GE(requests.size(), 9u);
    EXPECT_EQ(requests[0].code, DWORD(IOCTL_CAM_GET_READ_EVENT));
    EXPECT_EQ(requests[0].outputSize, 64u);
    EXPECT_EQ(requests[1].code, DWORD(IOCTL_CAM_GET_CAPTURE_EVENT));
    for (DWORD item = 1; item <= 7; ++item) {
        const auto& request = requests[1 + item];
        EXPECT_EQ(request.code, DWORD(IOCTL_CAM_GET_SENSOR_INFO));
        // The item number is a 4-byte little-endian input; items 1 to 4 want 4 output bytes, items
        // 5 to 7 want 10.
        EXPECT_EQ(request.input, (std::vector<uint8_t>{uint8_t(item), 0, 0, 0}));
        EXPECT_EQ(request.outputSize, item <= 4 ? 4u : 10u);
    }
    std::vector<std::string> expected = {"Vireo_Camera::Open\r\n", "CCamCtrlDevice::Open\r\n", "CDevice::Open\r\n",
                                         "Open - CAM1:\r\n"};
    auto lines = logLines();
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), expected);
    EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(SnapcoreTest, OpenFailuresShowTheirMessage) {
    struct Case {
        CameraFault fault;
        BOOL opens;
        const char* message;  // nullptr: none
    };
    // The sensor answers of one open stay for the next: the case without
    // answers comes first, while the constructor's defaults are in place.
    const Case cases[] = {
        {CameraFault::SensorInfo, TRUE, nullptr},
        {CameraFault::NoDevice, FALSE, nullptr},
        {CameraFault::ReadEventName, FALSE, "Open read event failed"},
        {CameraFault::CaptureEventName, FALSE, "Open Capture event failed"},
        {CameraFault::ColorSpace, FALSE, "InitializeColorSpace, sensor cann't support color space of this program"},
        {CameraFault::RgbFormat, FALSE, "InitializeColorSpace, sensor cann't support RGB bpp of this program"},
        {CameraFault::YuvFormat, FALSE, "InitializeColorSpace, sensor cann't support YUV bpp of this program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "no message");
        // Faults are cleared first so only this case's fault applies, and each case closes before
        // the next CamInit.
        driver().clearFaults();
        driver().setFault(c.fault, true);
        boxes.clear();
        ASSERT_TRUE(cam.CamInit(0, hWnd, 0, nullptr));
        EXPECT_EQ(cam.CamOpen(), c.opens);
        auto texts = boxes.texts();
        if (c.message) EXPECT_EQ(texts, std::vector<std::string>{c.message});
        else EXPECT_TRUE(texts.empty());
        EXPECT_TRUE(cam.CamClose());
        EXPECT_FALSE(driver().status().open) << "the close releases the device";
    }
    // Logged by the NoDevice case.
    EXPECT_TRUE(logged("Cannot Open - CAM1:\r\n"));
}

TEST_F(SnapcoreTest, WithoutTheDeviceRequestsFailQuietly) {
    driver().setFault(CameraFault::NoDevice, true);
    ASSERT_TRUE(cam.CamInit(0, hWnd, 0, nullptr));
    EXPECT_FALSE(cam.CamOpen());
    // Requests to a device that never opened still report success; only the log shows the error.
    EXPECT_TRUE(cam.CamFlashOnOff(TRUE));
    EXPECT_TRUE(logged("Error: CDevice::IOControl()\r\n"));
    EXPECT_TRUE(cam.CamPreViewStart()) << "nothing checks the open";
    EXPECT_TRUE(cam.CamPreViewStop());
    EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(SnapcoreTest, SecondOpenFailsAndTheFirstCameraKeepsWorking) {
    openCamera();
    // The second open fails and logs, and the stream of the first still delivers frames.
    EXPECT_FALSE(cam.CamOpen());
    EXPECT_TRUE(logged("Aleady Open - CAM1:\r\n"));
    ASSERT_TRUE(cam.CamPreViewStart());
    EXPECT_TRUE(waitForFramesRead(2));
    std::vector<BYTE> frame(CAM_RAW_DATA_SIZE);
    EXPECT_TRUE(cam.CamRawData(frame.data(), DWORD(frame.size())));
}

// ---- flash, focus, zoom ----------------------------------------------------------

TEST_F(SnapcoreTest, FlashAndAutofocusSendTheirRequests) {
    openCamera();
    clearRecords();
    // Any nonzero value is sent as 1: 7 arrives as {1, 0, 0, 0}.
    EXPECT_TRUE(cam.CamFlashOnOff(7));
    EXPECT_TRUE(cam.CamFlashOnOff(0));
    EXPECT_TRUE(cam.CamAutoFocus());
    auto requests = this->requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].code, DWORD(IOCTL_CAM_FLASH));
    EXPECT_EQ(requests[0].input, (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(requests[1].input, (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(requests[2].code, DWORD(IOCTL_CAM_AUTOFOCUS));
}

TEST_F(SnapcoreTest, ZoomMovesTheWindowOfStillAndPreview) {
    struct Case {
        int step;
        const char* still;
        const char* preview;
        DWORD w, h;
    };
    // Step k insets the still window by 120k x 90k on each side of 1600 x 1200 and the preview
    // window by 60k x 45k inside 800 x 600: step 2 gives 240,180,1360,1020, a 1120 x 840 still.
    const Case cases[] = {
        {0, "0,0,1600,1200", "0,0,800,600", 1600, 1200},       {1, "120,90,1480,1110", "60,45,740,555", 1360, 1020},
        {2, "240,180,1360,1020", "120,90,680,510", 1120, 840}, {3, "360,270,1240,930", "180,135,620,465", 880, 660},
        {4, "480,360,1120,840", "240,180,560,420", 640, 480},
    };
    openCamera();
    ASSERT_TRUE(cam.CamPreViewStart());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        clearRecords();
        ASSERT_TRUE(cam.CamZoomInOut(c.step));
        // While previewing, a zoom sets both formats and then stops and restarts the stream to
        // apply them.
        ASSERT_EQ(requestCodes(),
                  (std::vector<DWORD>{kSetStillFormat, kSetPreviewFormat, kPreviewStop, kPreviewStart}));
        auto requests = this->requests();
        CAM_FORMAT still = formatOf(requests[0]);
        EXPECT_EQ(describe(still.rcSource), c.still);
        EXPECT_EQ(still.dwWidth, c.w);
        EXPECT_EQ(still.dwHeight, c.h);
        CAM_FORMAT preview = formatOf(requests[1]);
        EXPECT_EQ(describe(preview.rcSource), c.preview);
        EXPECT_EQ(preview.dwWidth, 320u);
    }
    clearRecords();
    // Steps outside 0 to 4 are refused and send nothing.
    EXPECT_FALSE(cam.CamZoomInOut(-1));
    EXPECT_FALSE(cam.CamZoomInOut(5));
    EXPECT_TRUE(requestCodes().empty());
    // The zoom's own stops do not let a later stop free the buffers early.
    EXPECT_TRUE(cam.CamPreViewStop());
    EXPECT_TRUE(cam.CamPreViewStart());
    EXPECT_TRUE(waitForFramesRead(2));
}

TEST_F(SnapcoreTest, ZoomWithoutAPreviewWaitsForTheNextStart) {
    openCamera();
    clearRecords();
    // Remembered for the next start: that start sends its usual three requests and then the zoom's
    // four, so requests[3] is the zoomed still format.
    ASSERT_TRUE(cam.CamZoomInOut(4));
    EXPECT_TRUE(requestCodes().empty()) << "no stream to restart";
    ASSERT_TRUE(cam.CamPreViewStart());
    auto requests = this->requests();
    ASSERT_EQ(requestCodes(),
              (std::vector<DWORD>{kSetStillFormat, kSetPreviewFormat, kPreviewStart, kSetStillFormat, kSetPreviewFormat,
                                  kPreviewStop, kPreviewStart}));
    EXPECT_EQ(describe(formatOf(requests[3]).rcSource), "480,360,1120,840");
}

// ---- the preview in the window ---------------------------------------------------

TEST_F(SnapcoreTest, PreviewIsDrawnTurnedAsTheModelAndRotationSay) {
    // Bar 0 (white) is the frame's left edge, bar 7 (black) its right edge.
    struct Case {
        const char16_t* model;
        DWORD angle;
        const char* log;
        int whiteX, whiteY;  // where in the 240 x 320 window bar 0 shows
        int blackX, blackY;  // and bar 7
    };
    const Case cases[] = {
        // Unturned: 320 x 240 stretched onto 240 x 320, bars across.
        {u"Tern 70", 0, "Tern70: [1] Landscape: [0]\r\n", 11, 13, 229, 13},
        // Clockwise: the frame's left column becomes the top row, its top row the right column.
        {u"Tern 70P", 180, "Tern70: [1] Landscape: [1]\r\n", 229, 11, 229, 309},
        // Counter-clockwise: the left column becomes the bottom row, the top row the left column.
        {u"Other", 0, "Tern70: [0] Landscape: [1]\r\n", 11, 309, 11, 11},
        // Names match exactly: another case or a trailing space is another model.
        {u"tern 70", 0, "Tern70: [0] Landscape: [1]\r\n", 11, 309, 11, 11},
        {u"Tern 70E ", 180, "Tern70: [0] Landscape: [0]\r\n", 11, 13, 229, 13},
        // A quarter rotation of the display is never landscape.
        {u"Tern7", 90, "Tern70: [1] Landscape: [0]\r\n", 11, 13, 229, 13},
        {nullptr, 270, "Tern70: [0] Landscape: [0]\r\n", 11, 13, 229, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        // A fresh library, so that the model flag starts cleared.
        cam.CamClose();
        FreeLibrary(hLib);
        hLib = LoadLibraryW(u"snapcore.dll");
        ASSERT_NE(hLib, nullptr);
        cam.CamInit = reinterpret_cast<PFN_CamInit>(GetProcAddressW(hLib, u"CamInit"));
        cam.CamOpen = reinterpret_cast<PFN_CamVoid>(GetProcAddressW(hLib, u"CamOpen"));
        cam.CamClose = reinterpret_cast<PFN_CamVoid>(GetProcAddressW(hLib, u"CamClose"));
        cam.CamSetOption = reinterpret_cast<PFN_CamSetOption>(GetProcAddressW(hLib, u"CamSetOption"));
        cam.CamPreViewStart = reinterpret_cast<PFN_CamVoid>(GetProcAddressW(hLib, u"CamPreViewStart"));
        // Written before the open, as the library reads them at open.
        setOrientation(c.model, c.angle);
        // Cleared so logged(c.log) checks only this open's orientation line.
        platform::debug::debugLog().clear();
        openCamera(TRUE);
        EXPECT_TRUE(logged(c.log));
        ASSERT_TRUE(cam.CamPreViewStart());
        // Three frames read gives the preview thread time to draw into the window before pixels
        // are sampled.
        ASSERT_TRUE(waitForFramesRead(3));
        HDC hdc = GetDC(hWnd);
        COLORREF white = GetPixel(hdc, c.whiteX, c.whiteY);
        COLORREF black = GetPixel(hdc, c.blackX, c.blackY);
        ReleaseDC(hWnd, hdc);
        // White means every channel at least 200; black means the three channels summing to 60 or
        // less.
        EXPECT_GE(GetRValue(white), 200);
        EXPECT_GE(GetGValue(white), 200);
        EXPECT_GE(GetBValue(white), 200);
        EXPECT_LE(GetRValue(black) + GetGValue(black) + GetBValue(black), 60);
    }
}

TEST_F(SnapcoreTest, WithoutDrawingFramesAreStillReadButNotDrawn) {
    // No CamSetOption, so the draw flag is never turned on.
    ASSERT_TRUE(cam.CamInit(0, hWnd, 0, nullptr));
    ASSERT_TRUE(cam.CamOpen());
    HDC hdc = GetDC(hWnd);
    COLORREF before = GetPixel(hdc, 11, 13);
    ASSERT_TRUE(cam.CamPreViewStart());
    ASSERT_TRUE(waitForFramesRead(3));
    // The point where bar 0 shows unturned keeps its colour from before the start.
    EXPECT_EQ(GetPixel(hdc, 11, 13), before);
    ReleaseDC(hWnd, hdc);
    std::vector<BYTE> frame(CAM_RAW_DATA_SIZE);
    EXPECT_TRUE(cam.CamRawData(frame.data(), DWORD(frame.size())));
}

// ---- raw data ------------------------------------------------------------------

TEST_F(SnapcoreTest, RawDataIsOneUnturnedFrameAndNeverMore) {
    setOrientation(u"Tern 70P", 180);  // turned on screen; the raw frame is not
    openCamera(TRUE);
    ASSERT_TRUE(cam.CamPreViewStart());
    // 64 guard bytes of 0xA5 after one frame; offering the larger size must still copy exactly
    // CAM_RAW_DATA_SIZE bytes.
    std::vector<BYTE> buf(CAM_RAW_DATA_SIZE + 64, 0xA5);
    // Before the first frame of the run there is nothing to copy.
    if (driver().status().framesRead == 0) {
        EXPECT_FALSE(cam.CamRawData(buf.data(), CAM_RAW_DATA_SIZE));
    }
    ASSERT_TRUE(waitForFramesRead(2));
    ASSERT_TRUE(cam.CamRawData(buf.data(), DWORD(buf.size())));
    for (size_t i = CAM_RAW_DATA_SIZE; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xA5) << "byte " << i;
    // Pixels are 16-bit little-endian, 320 to a row: (10, 10) lies in bar 0 and (310, 10) in bar
    // 7.
    auto pixel = [&](int x, int y) { return uint16_t(buf[(y * 320 + x) * 2] | buf[(y * 320 + x) * 2 + 1] << 8); };
    EXPECT_EQ(pixel(10, 10), 0xFFFF) << "white at the top left: unturned";
    EXPECT_EQ(pixel(310, 10), 0x0000) << "black at the top right";
}

// ---- stills --------------------------------------------------------------------

TEST_F(SnapcoreTest, BmpStillIsNamedByTheClockAndHoldsTheScene) {
    openCamera();
    CAM_OPTION opt = defaultOptions();
    opt.nSaveFormat = 0;
    ASSERT_TRUE(cam.CamSetOption(opt, u"\\Nand\\Album"));
    ASSERT_TRUE(cam.CamPreViewStart());
    // Set once the camera is open: opening makes the test scene, which takes a
    // slow (sanitized) host long enough for the fast clock to pass the minute.
    SYSTEMTIME st{2024, 3, 0, 3, 14, 5, 9, 0};
    // The name check below matches only through the minute, since the fast clock moves the seconds
    // on before the name is made.
    ASSERT_TRUE(SetLocalTime(&st));
    platform::debug::debugLog().clear();
    clearRecords();
    ASSERT_TRUE(cam.CamCapture());

    std::vector<std::string> expected = {"Capture\r\n", "+Cam_Capture\r\n", "CaptureEvent signal \r\n",
                                         "111111111111111111111111111111111111111111111111111111111\r\n",
                                         "CaptureMode[70000000] SaveFormat[0]\r\n"};
    auto lines = logLines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), expected);
    ASSERT_EQ(lines[5].rfind("szFileName = [\\Nand\\Album\\20240303_1405", 0), 0u) << lines[5];
    // Cuts the 14 characters of "szFileName = [" and the 3 of "]\r\n", leaving the device path.
    std::string name = lines[5].substr(14, lines[5].size() - 14 - 3);

    auto reads = driver().reads();
    ASSERT_EQ(reads.size() >= 1, true);
    bool stillRead = false;
    for (const auto& read : reads)
        if (read.lengthWord == ((800u * 600 * 2) | CAM_READ_STILL)) stillRead = true;
    EXPECT_TRUE(stillRead);
    auto codes = requestCodes();
    auto end = std::find(codes.begin(), codes.end(), DWORD(IOCTL_CAM_CAPTURE_END));
    EXPECT_NE(end, codes.end());
    // A BMP still is ended with capture end and never asks the driver for a JPEG.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), DWORD(IOCTL_CAM_SAVE_JPEG)), 0);

    Bmp24 bmp;
    ASSERT_TRUE(readBmp24(hostPath(name), bmp)) << name;
    EXPECT_EQ(bmp.width, 800);
    EXPECT_EQ(bmp.height, 600);
    // The top band at full brightness: bar k spans columns 100k to 100k + 99.
    for (int k = 0; k < 8; ++k) {
        // Sampled 25 pixels into bar k and 25 rows down: bar 3 is read at (325, 25).
        const uint8_t* p = bmp.at(100 * k + 25, 25);
        Rgb8 want = barColour(k);
        EXPECT_TRUE(near(p[2], want.r, 8) && near(p[1], want.g, 8) && near(p[0], want.b, 8))
            << "bar " << k << ": " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
    }
    // The driver wrote w x h x 2 bytes: the rows below are zero, not leftover memory.
    for (int y = 400; y < 600; y += 37)
        for (int x = 0; x < 800; x += 53) ASSERT_EQ(bmp.at(x, y)[0] | bmp.at(x, y)[1] | bmp.at(x, y)[2], 0);
    EXPECT_TRUE(boxes.texts().empty());
}

// Two stills in one second under a time-stamped name: the second gets "_1",
// so no picture that nobody named is destroyed.
TEST_F(SnapcoreTest, TimeStampedStillsInTheSameSecondKeepBothPictures) {
    openCamera();
    CAM_OPTION opt = defaultOptions();
    opt.nSaveFormat = 0;
    ASSERT_TRUE(cam.CamSetOption(opt, u"\\Temp"));
    ASSERT_TRUE(cam.CamPreViewStart());
    // Real time, and the clock set back before each still: both fall in one second.
    platform::kernel::deviceClock().setRate(1);
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i) {
        SYSTEMTIME st{2024, 3, 0, 3, 14, 5, 9, 0};
        ASSERT_TRUE(SetLocalTime(&st));
        platform::debug::debugLog().clear();
        ASSERT_TRUE(cam.CamCapture());
        for (const auto& line : logLines())
            if (line.rfind("szFileName = [", 0) == 0) names.push_back(line.substr(14, line.size() - 14 - 3));
    }
    platform::kernel::deviceClock().setRate(kClockRate);
    EXPECT_EQ(names, (std::vector<std::string>{"\\Temp\\20240303_140509.BMP", "\\Temp\\20240303_140509_1.BMP"}));
    for (const auto& name : names) EXPECT_TRUE(std::filesystem::exists(hostPath(name))) << name;
}

// The caller's own name is the file's name: a second still replaces the first.
TEST_F(SnapcoreTest, AStillUnderTheCallersNameReplacesTheLastOne) {
    openCamera();
    CAM_OPTION opt = defaultOptions();
    opt.nSaveFormat = 0;
    // Name mode 1 uses the given path as the file name, with the format's extension added.
    opt.nNameMode = 1;
    ASSERT_TRUE(cam.CamSetOption(opt, u"\\Temp\\shot"));
    ASSERT_TRUE(cam.CamPreViewStart());
    ASSERT_TRUE(cam.CamCapture());
    Bmp24 bmp;
    ASSERT_TRUE(readBmp24(hostPath("\\Temp\\shot.BMP"), bmp));
    EXPECT_EQ(bmp.width, 800);

    // The second still at 640 x 480, to tell the two apart.
    opt.nResolution = 4;
    ASSERT_TRUE(cam.CamSetOption(opt, u"\\Temp\\shot"));
    // Stopping and starting again makes the new resolution reach the still format.
    ASSERT_TRUE(cam.CamPreViewStop());
    ASSERT_TRUE(cam.CamPreViewStart());
    ASSERT_TRUE(cam.CamCapture());
    EXPECT_TRUE(logged("szFileName = [\\Temp\\shot.BMP]\r\n"));
    EXPECT_FALSE(logged("szFileName = [\\Temp\\shot_1.BMP]\r\n"));
    EXPECT_FALSE(std::filesystem::exists(hostPath("\\Temp\\shot_1.BMP")));
    ASSERT_TRUE(readBmp24(hostPath("\\Temp\\shot.BMP"), bmp));
    EXPECT_EQ(bmp.width, 640);
    EXPECT_EQ(bmp.height, 480);
}

TEST_F(SnapcoreTest, JpgStillIsHandedToTheDriver) {
    openCamera();
    CAM_OPTION opt = defaultOptions();
    // The default save format, which gives a JPG still.
    opt.nNameMode = 1;
    opt.nQuality = 85;
    ASSERT_TRUE(cam.CamSetOption(opt, u"\\Temp\\shot"));
    ASSERT_TRUE(cam.CamPreViewStart());
    // Step 4 is the 640 x 480 window, which sets the JPEG's size.
    ASSERT_TRUE(cam.CamZoomInOut(4));
    clearRecords();
    ASSERT_TRUE(cam.CamCapture());
    EXPECT_TRUE(logged("szFileName = [\\Temp\\shot.JPG]\r\n"));
    const sim::DeviceRequest* save = nullptr;
    auto requests = this->requests();
    for (const auto& request : requests)
        if (request.code == DWORD(IOCTL_CAM_SAVE_JPEG)) save = &request;
    ASSERT_NE(save, nullptr);
    ASSERT_EQ(save->input.size(), sizeof(CAM_JPEG_REQUEST));
    CAM_JPEG_REQUEST jpeg;
    std::memcpy(&jpeg, save->input.data(), sizeof jpeg);
    EXPECT_EQ(jpeg.bMode, 1);
    EXPECT_EQ(jpeg.dwWidth, 640u) << "the zoom window decides the size";
    EXPECT_EQ(jpeg.dwHeight, 480u);
    EXPECT_EQ(jpeg.dwQuality, 85u);
    EXPECT_TRUE(std::filesystem::exists(hostPath("\\Temp\\shot.JPG")));
    // The restart re-applies the zoom: the next still is 640 x 480 again.
    auto codes = requestCodes();
    EXPECT_EQ(codes.back(), kPreviewStart);
    // codes comes from requests(), so its indexes line up: codes.size() - 4 is the still format of
    // the restart's still, preview, stop, start.
    EXPECT_EQ(describe(formatOf(this->requests()[codes.size() - 4]).rcSource), "480,360,1120,840");
}

TEST_F(SnapcoreTest, FailedCapturesStoreNothing) {
    struct Case {
        CameraFault fault;
        const char* waitLine;
        bool stored;
    };
    const Case cases[] = {
        {CameraFault::CaptureZero, "CaptureEvent signal \r\n", false},
        {CameraFault::CaptureSlow, "CaptureEvent Timeout \r\n", true},  // late, but with a picture
        // Last: the capture the driver holds back would be signalled once the switch is off.
        {CameraFault::CaptureSignal, "CaptureEvent Timeout \r\n", false},
    };
    openCamera();
    CAM_OPTION opt = defaultOptions();
    opt.nSaveFormat = 0;
    opt.nNameMode = 1;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.waitLine) + " case " + std::to_string(n));
        // Each case writes under its own name, f0, f1 or f2, so one case's file never satisfies
        // another's check.
        std::u16string base = u"\\Temp\\f" + std::u16string(1, char16_t(u'0' + n));
        ASSERT_TRUE(cam.CamSetOption(opt, base.c_str()));
        driver().clearFaults();
        driver().setFault(c.fault, true);
        ASSERT_TRUE(cam.CamPreViewStart());
        platform::debug::debugLog().clear();
        clearRecords();
        // The slow signal comes 2000 ms after the wait gives up: a slower clock
        // keeps a slow host from eating that margin between the two.
        if (c.fault == CameraFault::CaptureSlow) platform::kernel::deviceClock().setRate(5);
        EXPECT_TRUE(cam.CamCapture());
        platform::kernel::deviceClock().setRate(kClockRate);
        // On failure the message carries the whole log, showing which wait line appeared instead.
        EXPECT_TRUE(logged(c.waitLine)) << [&] {
            std::string all;
            for (const auto& line : logLines()) all += line;
            return all;
        }();
        auto codes = requestCodes();
        // The capture end, and so the file, only for a capture that produced a picture.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), DWORD(IOCTL_CAM_CAPTURE_END)), c.stored ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(hostPath("\\Temp\\f" + std::to_string(n) + ".BMP")), c.stored);
        // Stopped each round so the next case's start is accepted.
        ASSERT_TRUE(cam.CamPreViewStop());
        ++n;
    }
}

// ---- options -------------------------------------------------------------------

TEST_F(SnapcoreTest, ResolutionOptionReachesTheNextStart) {
    openCamera();
    CAM_OPTION opt = defaultOptions();
    opt.nResolution = 0;
    ASSERT_TRUE(cam.CamSetOption(opt, u"\\Nand\\Album"));
    clearRecords();
    ASSERT_TRUE(cam.CamPreViewStart());
    // Resolution index 0 selects the 1600-wide still.
    EXPECT_EQ(formatOf(requests()[0]).dwWidth, 1600u);
    ASSERT_TRUE(cam.CamPreViewStop());
    // An index outside 0 to 5 leaves the selection as it was.
    opt.nResolution = 7;
    opt.nSaveFormat = 2;
    ASSERT_TRUE(cam.CamSetOption(opt, u"\\Nand\\Album"));
    clearRecords();
    ASSERT_TRUE(cam.CamPreViewStart());
    EXPECT_EQ(formatOf(requests()[0]).dwWidth, 1600u);
    WCHAR path[MAX_PATH] = {};
    // The query still returns the album path set before.
    EXPECT_EQ(cam.CamGetOption(opt, path), 0);
    EXPECT_EQ(std::u16string(path), u"\\Nand\\Album");
}

TEST_F(SnapcoreTest, OpenResetsOptionsSetBeforeIt) {
    ASSERT_TRUE(cam.CamInit(0, hWnd, 0, nullptr));
    CAM_OPTION opt = defaultOptions();
    opt.nResolution = 0;
    opt.nSaveFormat = 0;
    ASSERT_TRUE(cam.CamSetOption(opt, u"\\Nand\\Album"));
    ASSERT_TRUE(cam.CamOpen());
    clearRecords();
    ASSERT_TRUE(cam.CamPreViewStart());
    // The options set before CamOpen do not survive it.
    EXPECT_EQ(formatOf(this->requests()[0]).dwWidth, 800u) << "the open selects 800 x 600";
    ASSERT_TRUE(cam.CamCapture());
    EXPECT_TRUE(logged("CaptureMode[70000000] SaveFormat[1]\r\n")) << "and JPG";
}

TEST_F(SnapcoreTest, PathsBeyondTheFieldAreRefused) {
    openCamera();
    std::u16string longPath = u"\\Temp\\" + std::u16string(300, u'x');
    CAM_OPTION opt = defaultOptions();
    opt.nSaveFormat = 0;
    // A path longer than the field and a null path are both refused.
    EXPECT_FALSE(cam.CamSetOption(opt, longPath.c_str()));
    EXPECT_FALSE(cam.CamSetOption(opt, nullptr));
    WCHAR path[MAX_PATH] = {};
    cam.CamGetOption(opt, path);
    EXPECT_EQ(std::u16string(path), u"\\Nand\\Album") << "the path in force stays";
    // A folder of 250 characters fits, but the time-stamped name in it does not.
    std::u16string deep = u"\\Temp\\" + std::u16string(250, u'd');
    ASSERT_TRUE(cam.CamSetOption(opt, deep.c_str()));
    ASSERT_TRUE(cam.CamPreViewStart());
    EXPECT_TRUE(cam.CamCapture());
    // The capture reports success, but the overlong file name is refused with a message box.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Cam_Capture file name too long"});
    // CamInit cuts what nobody reads again, and succeeds.
    EXPECT_TRUE(cam.CamInit(0, hWnd, 0, longPath.c_str()));
}

// ---- stop handshake and unloading -------------------------------------------------

TEST_F(SnapcoreTest, UnacknowledgedStopGivesUpAfterItsPolls) {
    openCamera();
    ASSERT_TRUE(cam.CamPreViewStart());
    ASSERT_TRUE(waitForFramesRead(1));
    // The driver never acknowledges the stop, so the stop only returns after polling gives up.
    driver().setFault(CameraFault::StopAck, true);
    DWORD start = GetTickCount();
    EXPECT_TRUE(cam.CamPreViewStop());
    DWORD took = GetTickCount() - start;
    // At least 101 × 50 = 5050 ms.
    EXPECT_GE(took, 101u * 50);
    // The buffers the thread may still use were kept; the camera restarts and closes cleanly.
    driver().clearFaults();
    EXPECT_TRUE(cam.CamPreViewStart());
    EXPECT_TRUE(waitForFramesRead(1));
    EXPECT_TRUE(cam.CamClose());
}

TEST_F(SnapcoreTest, UnloadingAnOpenCameraEndsThePreview) {
    openCamera();
    ASSERT_TRUE(cam.CamPreViewStart());
    ASSERT_TRUE(waitForFramesRead(2));
    // Freeing the library while previewing must close the device and end the preview thread.
    ASSERT_TRUE(FreeLibrary(hLib));
    hLib = nullptr;
    EXPECT_FALSE(driver().status().open) << "the device was closed";
    uint32_t reads = driver().status().framesRead;
    Sleep(1000);
    // No frames read over a second proves no thread kept reading.
    EXPECT_EQ(driver().status().framesRead, reads) << "no thread reads on";
}

}  // namespace
}  // namespace snapcore::testing
