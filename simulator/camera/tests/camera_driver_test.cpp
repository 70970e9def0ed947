// The camera driver "CAM1:" driven as the camera library drives it: requests
// and their answers, preview frames and the frame-busy flag, the stop
// acknowledgement, what the pixels show, stills, JPEG files and the faults.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "camera_client.h"
#include "platform/gdi/png_writer.h"
#include "platform/gdi/surface.h"
#include "platform/com/jpeg_file.h"
#include "simulator/camera/frame_render.h"

namespace sim::camera::testing {
namespace {

namespace scene = test_scene;

// Little-endian bytes of a DWORD, matching the driver's input and answer buffers.
std::vector<uint8_t> dword(DWORD value) {
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}
// The raw bytes of the structure, as they go to DeviceIoControl, so the request log can be
// compared byte for byte.
std::vector<uint8_t> bytesOf(const CAM_FORMAT& f) {
    const auto* p = reinterpret_cast<const uint8_t*>(&f);
    return {p, p + sizeof f};
}
// UTF-16 little-endian with a two-byte terminator: the exact bytes an event-name request writes.
std::vector<uint8_t> wideBytes(std::u16string_view text) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text) bytes.insert(bytes.end(), {uint8_t(c), uint8_t(c >> 8)});
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// The background colour the scene shows at a sensor point, worked out from
// the scene's documented geometry; nullopt near an edge of a bar, a band or a
// grid line, or on the counter or the marker, where sampling may fall either side.
std::optional<Rgb> plainBackground(int x, int y) {
    // True within 8 pixels of a multiple of step; with step 100, values 93 to 107 count as near
    // 100.
    auto nearMultiple = [](int value, int step) {
        int within = value % step;
        return within < 8 || within > step - 8;
    };
    // Bar edges (multiples of 200), band edges (multiples of 200) and grid lines (multiples of
    // 100) all fall on multiples of 100, so this one check skips every edge. The 8-pixel margin
    // absorbs the rounding of scaled sampling.
    if (nearMultiple(x, scene::kGridStep) || nearMultiple(y, scene::kGridStep)) return std::nullopt;
    // Whole rows across the counter's plate are skipped, with a margin, because the digits change
    // every frame.
    if (y >= scene::kPlateTop - 8 && y < scene::kPlateBottom + 8) return std::nullopt;
    if (y >= scene::kMarkerTop - 8 && y < scene::kMarkerTop + scene::kMarkerSize + 8) return std::nullopt;
    // Recomputes the background from the published constants rather than calling
    // test_scene::background, so a change in either one shows up here.
    const Rgb lit = scene::kBars[x / scene::kBarWidth];
    const int band = y / scene::kBandHeight;
    if (lit == Rgb{0, 0, 0}) {
        auto grey = uint8_t(band * scene::kBlackBarStep);
        return Rgb{grey, grey, grey};
    }
    auto level = uint8_t(scene::bandLevel(band));
    return Rgb{uint8_t(lit.r * level), uint8_t(lit.g * level), uint8_t(lit.b * level)};
}

// Checks a picture of width × height against the scene seen through a window
// of the sensor (sensor pixels), every 7th pixel across and down. pixelAt gives
// the picture's colour; tolerance allows for lossy files.
void expectScene(int width, int height, RECT window, const std::function<Rgb(int, int)>& pixelAt, int tolerance = 8) {
    int compared = 0, wrong = 0;
    for (int row = 0; row < height; row += 7) {
        for (int column = 0; column < width; column += 7) {
            // Maps the centre of picture column c into the window. For the window 480..1120 at
            // width 640, column 14 gives 480 + int(14.5) = 494.
            const int x = window.left + int((column + 0.5) * (window.right - window.left) / width);
            const int y = window.top + int((row + 0.5) * (window.bottom - window.top) / height);
            auto expected = plainBackground(x, y);
            // Points near an edge, the plate or the marker are not compared at all.
            if (!expected) continue;
            const Rgb got = pixelAt(column, row);
            ++compared;
            if (std::abs(got.r - expected->r) > tolerance || std::abs(got.g - expected->g) > tolerance ||
                std::abs(got.b - expected->b) > tolerance) {
                // Only the first three mismatches are reported, to keep a wholly wrong picture
                // from flooding the log; all of them still count.
                if (++wrong <= 3)
                    ADD_FAILURE() << "pixel (" << column << ", " << row << ") from sensor (" << x << ", " << y
                                  << "): got " << int(got.r) << "," << int(got.g) << "," << int(got.b) << " expected "
                                  << int(expected->r) << "," << int(expected->g) << "," << int(expected->b);
            }
        }
    }
    // Requires at least 100 compared samples, so that a window falling mostly on skipped points
    // cannot pass with nothing checked.
    EXPECT_GT(compared, 100);
    EXPECT_EQ(wrong, 0) << "of " << compared << " pixels compared";
}

Rgb fromFrame(const std::vector<uint8_t>& frame, int width, int x, int y) {
    COLORREF c = platform::gdi::fromRgb565(pixel565(frame, width, x, y));
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

std::vector<uint8_t> readHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// ---- requests ----------------------------------------------------------------

struct RequestCase {
    const char* what;
    DWORD code;
    std::vector<uint8_t> input;
    // Size of the output buffer offered; it is filled with 0xCD first, so bytes the driver leaves
    // alone stay visible.
    DWORD outSize;
    DWORD error;
    // Compared only when error is ERROR_SUCCESS, and also checked against the byte count the
    // driver reports.
    std::vector<uint8_t> answer;  // checked when the request succeeds
};

TEST_F(CameraTest, AnswersEachRequestAndRecordsItsBytes) {
    ASSERT_TRUE(openDevice());
    // A 320 × 240 window in the middle of the 800 × 600 preview field; the later cases are
    // variations of it.
    const CAM_FORMAT zoomed = format(320, 240, {240, 180, 560, 420});
    CAM_FORMAT offField = zoomed;
    // The right edge at 801 lies one column past the field.
    offField.rcSource = {0, 0, 801, 600};
    CAM_FORMAT empty = zoomed;
    // Left equals right, so the window has no width.
    empty.rcSource = {100, 100, 100, 200};
    CAM_FORMAT noSize = zoomed;
    noSize.dwWidth = 0;
    CAM_FORMAT rgbSpace3 = zoomed;
    rgbSpace3.dwColorSpace = 3;
    // The whole sensor is refused as a preview window but accepted as a still window.
    const CAM_FORMAT wholeSensor = format(1600, 1200, {0, 0, 1600, 1200});
    std::vector<uint8_t> shortFormat = bytesOf(zoomed);
    // Cut to 40 bytes, which is shorter than a whole CAM_FORMAT.
    shortFormat.resize(40);
    std::vector<uint8_t> item5(CAM_SENSOR_INFO_BYTES, 0);
    std::memcpy(item5.data(), "SIM2M", 5);

    // The order matters. The request log is checked against this table entry by entry, and the
    // state left behind is checked at the end: flash on, the zoomed preview format and the
    // whole-sensor still format.
    const RequestCase cases[] = {
        {"read event name", IOCTL_CAM_GET_READ_EVENT, {}, 64, ERROR_SUCCESS, wideBytes(kReadEventName)},
        {"capture event name", IOCTL_CAM_GET_CAPTURE_EVENT, {}, 64, ERROR_SUCCESS, wideBytes(kCaptureEventName)},
        {"event name into 8 bytes", IOCTL_CAM_GET_READ_EVENT, {}, 8, ERROR_INSUFFICIENT_BUFFER, {}},
        {"sizes offered", IOCTL_CAM_GET_SENSOR_INFO, dword(1), 4, ERROR_SUCCESS, dword(0x3FF)},
        {"colour spaces RGB and YUV", IOCTL_CAM_GET_SENSOR_INFO, dword(2), 4, ERROR_SUCCESS, dword(0x6)},
        {"RGB formats 1 and 2", IOCTL_CAM_GET_SENSOR_INFO, dword(3), 4, ERROR_SUCCESS, dword(0x6)},
        {"YUV formats 1 and 2", IOCTL_CAM_GET_SENSOR_INFO, dword(4), 4, ERROR_SUCCESS, dword(0x6)},
        {"item 5, ten bytes", IOCTL_CAM_GET_SENSOR_INFO, dword(5), 10, ERROR_SUCCESS, item5},
        {"item 6 into 4 bytes", IOCTL_CAM_GET_SENSOR_INFO, dword(6), 4, ERROR_INSUFFICIENT_BUFFER, {}},
        {"item 0", IOCTL_CAM_GET_SENSOR_INFO, dword(0), 4, ERROR_INVALID_PARAMETER, {}},
        {"item 8", IOCTL_CAM_GET_SENSOR_INFO, dword(8), 10, ERROR_INVALID_PARAMETER, {}},
        {"item number missing", IOCTL_CAM_GET_SENSOR_INFO, {}, 4, ERROR_INVALID_PARAMETER, {}},
        {"preview format", IOCTL_CAM_SET_PREVIEW_FORMAT, bytesOf(zoomed), 0, ERROR_SUCCESS, {}},
        {"preview format, 40 bytes", IOCTL_CAM_SET_PREVIEW_FORMAT, shortFormat, 0, ERROR_INVALID_PARAMETER, {}},
        {"preview window off the field",
         IOCTL_CAM_SET_PREVIEW_FORMAT,
         bytesOf(offField),
         0,
         ERROR_INVALID_PARAMETER,
         {}},
        {"preview window empty", IOCTL_CAM_SET_PREVIEW_FORMAT, bytesOf(empty), 0, ERROR_INVALID_PARAMETER, {}},
        {"preview width 0", IOCTL_CAM_SET_PREVIEW_FORMAT, bytesOf(noSize), 0, ERROR_INVALID_PARAMETER, {}},
        {"colour space 3", IOCTL_CAM_SET_PREVIEW_FORMAT, bytesOf(rgbSpace3), 0, ERROR_INVALID_PARAMETER, {}},
        {"preview of the whole sensor",
         IOCTL_CAM_SET_PREVIEW_FORMAT,
         bytesOf(wholeSensor),
         0,
         ERROR_INVALID_PARAMETER,
         {}},
        {"still of the whole sensor", IOCTL_CAM_SET_STILL_FORMAT, bytesOf(wholeSensor), 0, ERROR_SUCCESS, {}},
        {"frame busy 1", IOCTL_CAM_FRAME_BUSY, dword(1), 0, ERROR_SUCCESS, {}},
        {"frame busy 2", IOCTL_CAM_FRAME_BUSY, dword(2), 0, ERROR_INVALID_PARAMETER, {}},
        {"flash on", IOCTL_CAM_FLASH, dword(1), 0, ERROR_SUCCESS, {}},
        {"flash 3", IOCTL_CAM_FLASH, dword(3), 0, ERROR_INVALID_PARAMETER, {}},
        {"autofocus", IOCTL_CAM_AUTOFOCUS, {}, 0, ERROR_SUCCESS, {}},
        {"JPEG before any still",
         IOCTL_CAM_SAVE_JPEG,
         std::vector<uint8_t>(sizeof(CAM_JPEG_REQUEST), 0),
         0,
         ERROR_INVALID_PARAMETER,
         {}},
        {"capture end without a capture", IOCTL_CAM_CAPTURE_END, {}, 0, ERROR_SUCCESS, {}},
        {"function 5", CAM_IOCTL(5), {}, 0, ERROR_NOT_SUPPORTED, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> out(c.outSize, 0xCD);
        // An empty input or output is passed as a null pointer, as a caller with no buffer would
        // pass it.
        EXPECT_EQ(request(c.code, c.input.empty() ? nullptr : c.input.data(), DWORD(c.input.size()),
                          out.empty() ? nullptr : out.data(), c.outSize),
                  c.error == ERROR_SUCCESS);
        EXPECT_EQ(lastError, c.error);
        if (c.error == ERROR_SUCCESS) {
            // The returned byte count must equal the answer's length exactly.
            EXPECT_EQ(lastReturned, c.answer.size());
            out.resize(c.answer.size());
            EXPECT_EQ(out, c.answer);
        }
    }

    // Refused requests are logged too, so there is exactly one record per case.
    auto records = driver->requestLog().requests();
    ASSERT_EQ(records.size(), std::size(cases));
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(records[i].code, cases[i].code);
        EXPECT_EQ(records[i].input, cases[i].input);
        EXPECT_EQ(records[i].outputSize, cases[i].outSize);
    }
    auto status = driver->status();
    EXPECT_TRUE(status.flashOn);
    // Only the zoomed format was accepted, so every later refusal must have left its left edge at
    // 240.
    EXPECT_EQ(status.previewFormat.rcSource.left, 240);  // refused formats changed nothing
    EXPECT_EQ(status.stillFormat.dwWidth, 1600u);
}

TEST_F(CameraTest, SensorAnswersCanBeWithheldOrChanged) {
    ASSERT_TRUE(openDevice());
    // Withholding an item makes its request fail; changing an item replaces the bytes it answers.
    driver->setSensorAnswer(CAM_SENSOR_COLORSPACE_MASK, std::nullopt);
    driver->setSensorAnswer(CAM_SENSOR_YUV_FORMAT_MASK, dword(0x2));
    DWORD item = CAM_SENSOR_COLORSPACE_MASK, answer = 0xdeadbeef;
    EXPECT_FALSE(request(IOCTL_CAM_GET_SENSOR_INFO, &item, 4, &answer, 4));
    EXPECT_EQ(lastError, DWORD(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(answer, 0xdeadbeef) << "a withheld item writes nothing";
    item = CAM_SENSOR_YUV_FORMAT_MASK;
    EXPECT_TRUE(request(IOCTL_CAM_GET_SENSOR_INFO, &item, 4, &answer, 4));
    EXPECT_EQ(answer, 0x2u);
    // With the answer already changed to 0x2, the fault clears bit 0x2 and leaves 0.
    driver->setFault(CameraFault::YuvFormat, true);  // a fault takes its bit from the changed answer too
    EXPECT_TRUE(request(IOCTL_CAM_GET_SENSOR_INFO, &item, 4, &answer, 4));
    EXPECT_EQ(answer, 0x0u);
}

TEST_F(CameraTest, OneClientAtATime) {
    ASSERT_TRUE(openDevice());
    // A second open while the first handle is held must be refused with a sharing violation; after
    // the close the device opens again.
    HANDLE second = CreateFileW(kCameraDeviceName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(second, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    closeDevice();
    EXPECT_TRUE(openDevice());
}

// ---- preview -----------------------------------------------------------------

TEST_F(CameraTest, PreviewFramesComeInOrderAndAreDroppedWhileTheClientIsBusy) {
    openCamera();
    ASSERT_TRUE(request(IOCTL_CAM_PREVIEW_START));
    // A frame that comes between a wake and the busy flag leaves the event set
    // for a frame already read, so a number may repeat but never go back.
    DWORD first = 0, previous = 0;
    // Four takes are made in a row. A sequence number may repeat, but it must not go back, and it
    // must have moved on by the last take.
    for (int i = 0; i < 4; ++i) {
        DWORD sequence = 0;
        auto frame = takeFrame(&sequence);
        // The default preview is 320 × 240 in RGB565, 153600 bytes, read into a 230400-byte
        // buffer.
        EXPECT_EQ(frame.size(), 320u * 240 * 2);
        EXPECT_GE(sequence, previous);
        if (i == 0) first = sequence;
        previous = sequence;
    }
    EXPECT_GT(previous, first);

    // The busy flag is held for 5 s of device time: frames keep being made, but they are counted
    // as skipped and none is signalled.
    requestValue(IOCTL_CAM_FRAME_BUSY, 1);
    const auto before = driver->status();
    Sleep(5000);
    const auto after = driver->status();
    EXPECT_EQ(after.framesDelivered, before.framesDelivered) << "a frame was signalled while busy";
    EXPECT_GT(after.framesSkipped, before.framesSkipped);

    requestValue(IOCTL_CAM_FRAME_BUSY, 0);
    // A zero timeout consumes a signal left from before the busy flag went up, so that nextWake
    // sees only a new frame.
    WaitForSingleObject(readEvent, 0);  // one signalled before the busy flag went up
    EXPECT_GT(nextWake(), int64_t(previous)) << "frames did not resume";
    EXPECT_GE(driver->status().framesRead, 3u);
}

TEST_F(CameraTest, AStopIsAcknowledgedWithZeroAndNotOverwrittenByARestart) {
    openCamera();
    ASSERT_TRUE(request(IOCTL_CAM_PREVIEW_START));
    takeFrame();
    ASSERT_TRUE(request(IOCTL_CAM_PREVIEW_STOP));
    // A stop is acknowledged by a wake whose data word is 0, and no frame follows it.
    EXPECT_EQ(nextWake(), 0);
    EXPECT_EQ(WaitForSingleObject(readEvent, 1000), DWORD(WAIT_TIMEOUT)) << "a frame after the stop";

    // A stop and a start at once, as a zoom sends them: the 0 waits for the client.
    requestValue(IOCTL_CAM_FRAME_BUSY, 1);
    requestValue(IOCTL_CAM_FRAME_BUSY, 0);
    ASSERT_TRUE(request(IOCTL_CAM_PREVIEW_START));
    takeFrame();
    ASSERT_TRUE(request(IOCTL_CAM_PREVIEW_STOP));
    // A stop followed at once by a start: the pending 0 must still be the next wake after a
    // second, not replaced by a frame number.
    ASSERT_TRUE(request(IOCTL_CAM_PREVIEW_START));
    Sleep(1000);
    EXPECT_EQ(nextWake(), 0);
    // Only after the client has taken the 0 and cycled its busy flag do frame numbers come again.
    requestValue(IOCTL_CAM_FRAME_BUSY, 1);
    requestValue(IOCTL_CAM_FRAME_BUSY, 0);
    EXPECT_GT(nextWake(), 0);
}

TEST_F(CameraTest, APreviewFrameShowsItsWindowUprightAtItsSize) {
    struct WindowCase {
        const char* what;
        RECT field;  // on the 800 × 600 preview field
        int width, height;
    };
    const WindowCase cases[] = {
        {"whole field", {0, 0, 800, 600}, 320, 240},
        {"zoom step 1", {60, 45, 740, 555}, 320, 240},
        {"zoom step 4", {240, 180, 560, 420}, 320, 240},
        {"left top quarter, 160 x 120", {0, 0, 400, 300}, 160, 120},
    };
    openCamera();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(setPreviewFormat(format(c.width, c.height, c.field)));
        ASSERT_TRUE(request(IOCTL_CAM_PREVIEW_START));
        auto frame = takeFrame();
        ASSERT_EQ(frame.size(), size_t(c.width) * c.height * 2);
        // Preview field coordinates are half of sensor coordinates; zoom step 4, field 240..560,
        // becomes sensor 480..1120, two sensor pixels per preview pixel at width 320.
        const RECT sensor = {c.field.left * 2, c.field.top * 2, c.field.right * 2, c.field.bottom * 2};
        expectScene(c.width, c.height, sensor, [&](int x, int y) { return fromFrame(frame, c.width, x, y); });
        ASSERT_TRUE(request(IOCTL_CAM_PREVIEW_STOP));
        EXPECT_EQ(nextWake(), 0);
        // Each case ends as the client handles a stop: take the 0, then cycle the busy flag, so
        // the next start delivers frames.
        requestValue(IOCTL_CAM_FRAME_BUSY, 1);
        requestValue(IOCTL_CAM_FRAME_BUSY, 0);
    }
}

TEST(FrameRender, PreviewRowsEqualTheScenePixelUnderEachCentre) {
    // Windows whose columns fall on the counter and the marker at several
    // frames, a marker at the sensor's right edge, sizes up and down.
    struct RenderCase {
        SensorWindow window;
        int width, height;
        uint32_t frame;
    };
    // The window 1500..1600 at frame 64 puts the marker at 64 * 24 % 1552 = 1536, against the
    // sensor's right edge. The window 600..1000 × 370..640 at frame 26 covers both the plate and
    // the marker at 624.
    const RenderCase cases[] = {{{0, 0, 1600, 1200}, 320, 240, 1},         {{0, 0, 1600, 1200}, 800, 600, 7},
                                {{480, 360, 1120, 840}, 320, 240, 123456}, {{600, 370, 1000, 640}, 400, 270, 26},
                                {{1500, 560, 1600, 640}, 250, 80, 64},     {{3, 5, 1597, 1195}, 97, 61, 999999}};
    const auto scene = Scene::testScene();
    PreviewRenderer renderer;  // a stream of frames, each case a new window or size
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " from " << c.window.left << ", "
                                          << c.window.top << ", frame " << c.frame);
        std::vector<uint8_t> frame(size_t(c.width) * c.height * 2);
        // Each frame pixel must equal the RGB565 form of the scene pixel at the sensor point that
        // the window assigns to that column and row.
        renderRgb565(*scene, c.window, c.width, c.height, c.frame, frame);
        for (int row = 0; row < c.height; ++row)
            for (int column = 0; column < c.width; ++column) {
                const Rgb colour =
                    scene->at(c.window.sensorX(column, c.width), c.window.sensorY(row, c.height), c.frame);
                ASSERT_EQ(pixel565(frame, c.width, column, row),
                          platform::gdi::toRgb565(RGB(colour.r, colour.g, colour.b)))
                    << "at " << column << ", " << row;
            }
        // One renderer is reused through every case, across changes of window and size, and must
        // match a fresh render at the same frame, the next one and one 40 frames on.
        for (uint32_t next : {c.frame, c.frame + 1, c.frame + 40}) {
            std::vector<uint8_t> streamed(frame.size());
            renderer.render(scene, c.window, c.width, c.height, next, streamed);
            renderRgb565(*scene, c.window, c.width, c.height, next, frame);
            ASSERT_TRUE(streamed == frame) << "the stream's frame " << next;
        }
    }
}

TEST_F(CameraTest, TheMarkerMovesAndTheCounterCountsFromFrameToFrame) {
    openCamera();
    // A preview of the whole 800 × 600 field, so each preview pixel stands for two sensor pixels
    // in each direction.
    ASSERT_TRUE(setPreviewFormat(format(800, 600, {0, 0, 800, 600})));  // one preview pixel, two sensor pixels
    ASSERT_TRUE(request(IOCTL_CAM_PREVIEW_START));
    DWORD first = 0, second = 0;
    auto a = takeFrame(&first, 800 * 600 * 2);
    auto b = takeFrame(&second, 800 * 600 * 2);
    ASSERT_EQ(a.size(), 800u * 600 * 2);
    ASSERT_EQ(b.size(), a.size());
    ASSERT_NE(first, second);
    // The marker's white middle sits where the frame's number puts it.
    for (auto [frame, sequence] : {std::pair{&a, first}, std::pair{&b, second}}) {
        // The marker's centre in preview pixels. For frame 10, markerLeft is 240, so x = (240 +
        // 24) / 2 = 132, and y = (576 + 24) / 2 = 300. It must be the white middle, 0xFFFF.
        const int middleX = (scene::markerLeft(sequence) + scene::kMarkerSize / 2) / 2;
        const int middleY = (scene::kMarkerTop + scene::kMarkerSize / 2) / 2;
        EXPECT_EQ(pixel565(*frame, 800, middleX, middleY), 0xFFFF) << "frame " << sequence;
    }
    // The counter's plate differs between the two frames.
    bool differs = false;
    // The plate in preview pixels is columns 310..489 and rows 190..239; any difference between
    // the two frames passes.
    for (int y = scene::kPlateTop / 2; y < scene::kPlateBottom / 2 && !differs; ++y)
        for (int x = scene::kPlateLeft / 2; x < scene::kPlateRight / 2 && !differs; ++x)
            differs = pixel565(a, 800, x, y) != pixel565(b, 800, x, y);
    EXPECT_TRUE(differs);
}

// ---- stills and JPEG files ------------------------------------------------------

TEST_F(CameraTest, AStillComesFromTheStillWindowAndAReadStopsAtItsCount) {
    openCamera();
    const int w = 640, h = 480;
    // The window 480..1120 × 360..840 is 640 × 480, the same as the still, so the still is the
    // sensor one to one.
    ASSERT_TRUE(setStillFormat(format(w, h, {480, 360, 1120, 840})));
    ASSERT_TRUE(request(IOCTL_CAM_CAPTURE_START));
    ASSERT_EQ(WaitForSingleObject(captureEvent, kPatienceMs), DWORD(WAIT_OBJECT_0));
    // A non-zero data word on the capture event says the still is ready to read.
    EXPECT_NE(GetEventData(captureEvent), 0u);

    // The buffer has 16 bytes of 0xCD beyond a whole 24-bit still, to catch writes past the count.
    std::vector<uint8_t> still(size_t(w) * h * 3 + 16, 0xCD);
    DWORD read = 0;
    // The read's byte count is ORed with CAM_READ_STILL. A count smaller than the still copies
    // exactly that many bytes.
    ASSERT_TRUE(ReadFile(device, still.data(), DWORD(w * h * 2) | CAM_READ_STILL, &read, nullptr));
    EXPECT_EQ(read, DWORD(w * h * 2));
    EXPECT_EQ(still[w * h * 2], 0xCD) << "wrote past the count";
    // Asking for more than the still returns only its w × h × 3 bytes, 3 per pixel in blue, green,
    // red order.
    ASSERT_TRUE(ReadFile(device, still.data(), DWORD(w * h * 3 + 16) | CAM_READ_STILL, &read, nullptr));
    EXPECT_EQ(read, DWORD(w * h * 3));
    EXPECT_EQ(still[w * h * 3], 0xCD);
    expectScene(w, h, {480, 360, 1120, 840}, [&](int x, int y) {
        const uint8_t* p = &still[(size_t(y) * w + x) * 3];
        return Rgb{p[2], p[1], p[0]};
    });

    ASSERT_TRUE(request(IOCTL_CAM_CAPTURE_END));
    // After the capture ends the still is gone, and a read reports ERROR_NOT_READY.
    EXPECT_FALSE(ReadFile(device, still.data(), DWORD(w * h * 2) | CAM_READ_STILL, &read, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_READY));
}

class JpegTest : public CameraTest {
protected:
    void SetUp() override {
        // The folder the stills are saved into, made inside the temporary storage root.
        ASSERT_TRUE(CreateDirectoryW(u"\\Nand", nullptr));
        openCamera();
        // The window 240..1360 × 180..1020 is 1120 × 840, matching w and h.
        ASSERT_TRUE(setStillFormat(format(w, h, {240, 180, 1360, 1020})));
        ASSERT_TRUE(request(IOCTL_CAM_CAPTURE_START));
        ASSERT_EQ(WaitForSingleObject(captureEvent, kPatienceMs), DWORD(WAIT_OBJECT_0));
    }
    // bMode 1 is the default; the width and height default to the still's own size.
    bool save(const WCHAR* name, DWORD quality, DWORD width = w, DWORD height = h, BYTE mode = 1) {
        CAM_JPEG_REQUEST r{};
        r.bMode = mode;
        r.pszFileName = name;
        r.dwWidth = width;
        r.dwHeight = height;
        r.dwQuality = quality;
        return request(IOCTL_CAM_SAVE_JPEG, &r, sizeof r);
    }
    static constexpr int w = 1120, h = 840;
};

TEST_F(JpegTest, TheStillIsWrittenAtTheRequestedQuality) {
    struct QualityCase {
        DWORD quality;
        // With the usual libjpeg quality scaling, quality 60 scales 16 by 80 %, giving 13, and
        // quality 90 scales it by 20 %, giving 3. Quality 0 is taken as 1 (5000 %) and limited to
        // 255.
        int firstLumaQuant;  // the standard table's 16 scaled for that quality
    };
    for (auto [quality, quant] : {QualityCase{60, 13}, QualityCase{90, 3}, QualityCase{0, 255}}) {
        SCOPED_TRACE(quality);
        ASSERT_TRUE(save(u"\\Nand\\shot.JPG", quality)) << lastError;
        std::string error;
        int firstLumaQuant = 0;
        auto image =
            platform::com::decodeJpeg(readHostFile(storage.path() / "Nand" / "shot.JPG"), &error, &firstLumaQuant);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(int(image->width), w);
        EXPECT_EQ(int(image->height), h);
        EXPECT_EQ(firstLumaQuant, quant);
        // Pixels are checked only at quality 90, with a tolerance of 24 for JPEG loss.
        if (quality == 90)
            expectScene(
                w, h, {240, 180, 1360, 1020},
                [&](int x, int y) {
                    const uint8_t* p = image->row(UINT(y)) + size_t(x) * 3;  // blue, green, red
                    return Rgb{p[2], p[1], p[0]};
                },
                24);
    }
    // Each case overwrites the same file, but all three saves are counted.
    EXPECT_EQ(driver->status().jpegsWritten, 3u);
}

TEST_F(JpegTest, ABadRequestWritesNoFile) {
    // A name longer than MAX_PATH with no terminator inside that limit.
    std::u16string endless(MAX_PATH + 8, u'a');  // no terminator within MAX_PATH characters
    endless.insert(0, u"\\Nand\\");
    struct BadCase {
        const char* what;
        std::function<bool()> send;
        DWORD error;
    };
    const BadCase cases[] = {
        {"mode 0", [&] { return save(u"\\Nand\\bad.JPG", 60, w, h, 0); }, ERROR_INVALID_PARAMETER},
        {"another size", [&] { return save(u"\\Nand\\bad.JPG", 60, 800, 600); }, ERROR_INVALID_PARAMETER},
        {"no name", [&] { return save(nullptr, 60); }, ERROR_INVALID_PARAMETER},
        {"name without end", [&] { return save(endless.c_str(), 60); }, ERROR_INVALID_PARAMETER},
        {"missing folder", [&] { return save(u"\\Nand\\Album\\bad.JPG", 60); }, ERROR_PATH_NOT_FOUND},
        {"short record",
         [&] {
             CAM_JPEG_REQUEST r{};
             // A request record 4 bytes short of a whole CAM_JPEG_REQUEST.
             return request(IOCTL_CAM_SAVE_JPEG, &r, sizeof r - 4);
         },
         ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.send());
        EXPECT_EQ(lastError, c.error);
    }
    // No refused request may leave any file behind in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(storage.path() / "Nand"));
    ASSERT_TRUE(request(IOCTL_CAM_CAPTURE_END));
    // Ending the capture releases the still, so a later save is refused.
    EXPECT_FALSE(save(u"\\Nand\\late.JPG", 60));
    EXPECT_EQ(lastError, DWORD(ERROR_NOT_READY)) << "the still outlived its capture";
}

TEST_F(CameraTest, AFileSceneIsWhatTheSensorSees) {
    // Left half red, right half blue, at a size unlike the sensor's.
    platform::gdi::Surface picture(64, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 64; ++x) picture.row(y)[x] = x < 32 ? 0xF800 : 0x001F;
    const auto file = storage.path() / "scene.png";
    ASSERT_TRUE(platform::gdi::writePng(picture, file));
    std::string error;
    auto scene = Scene::fromFile(file, &error);
    ASSERT_TRUE(scene) << error;
    driver->setScene(scene);

    openCamera();
    ASSERT_TRUE(request(IOCTL_CAM_PREVIEW_START));
    auto frame = takeFrame();
    // Column 10 of 320 falls in the picture's left half and column 310 in its right half.
    EXPECT_EQ(pixel565(frame, 320, 10, 120), 0xF800);
    EXPECT_EQ(pixel565(frame, 320, 310, 120), 0x001F);
    // The scene's reported name is the file name alone, without its folder.
    EXPECT_EQ(driver->status().scene, "scene.png");

    // Text does not begin with either signature, so it is refused before any decoder is tried.
    std::ofstream(storage.path() / "notes.txt") << "not a picture";
    EXPECT_FALSE(Scene::fromFile(storage.path() / "notes.txt", &error));
    EXPECT_NE(error.find("neither a PNG nor a JPEG"), std::string::npos) << error;
}

// ---- faults ------------------------------------------------------------------

TEST_F(CameraTest, EachFaultShowsAsTheClientWouldMeetIt) {
    auto sensorMask = [](CameraClient& t, DWORD item) {
        DWORD answer = 0xdeadbeef;
        EXPECT_TRUE(t.request(IOCTL_CAM_GET_SENSOR_INFO, &item, 4, &answer, 4));
        return answer;
    };
    // Starts a capture and waits as the library does, 10 s, or as long as a
    // signal that must come may take.
    auto capture = [](CameraClient& t, DWORD timeoutMs = 10000) {
        EXPECT_TRUE(t.request(IOCTL_CAM_CAPTURE_START));
        return WaitForSingleObject(t.captureEvent, timeoutMs);
    };
    struct Case {
        CameraFault fault;
        std::function<void(CameraClient&)> check;
    };
    const Case cases[] = {
        {CameraFault::NoDevice,
         [](CameraClient& t) {
             // The device cannot be opened at all, so this case skips the opening that every other
             // case does.
             EXPECT_FALSE(t.openDevice());
             EXPECT_EQ(t.openError, DWORD(ERROR_FILE_NOT_FOUND));
         }},
        {CameraFault::ReadEventName,
         [](CameraClient& t) {
             EXPECT_EQ(t.openEvent(IOCTL_CAM_GET_READ_EVENT), nullptr);
             HANDLE capture = t.openEvent(IOCTL_CAM_GET_CAPTURE_EVENT);
             EXPECT_NE(capture, nullptr);
             CloseHandle(capture);
         }},
        {CameraFault::CaptureEventName,
         [](CameraClient& t) { EXPECT_EQ(t.openEvent(IOCTL_CAM_GET_CAPTURE_EVENT), nullptr); }},
        {CameraFault::SensorInfo,
         [](CameraClient& t) {
             DWORD item = 2, answer = 0xdeadbeef;
             EXPECT_FALSE(t.request(IOCTL_CAM_GET_SENSOR_INFO, &item, 4, &answer, 4));
             EXPECT_EQ(answer, 0xdeadbeef);
         }},
        {CameraFault::ColorSpace, [&](CameraClient& t) { EXPECT_EQ(sensorMask(t, 2) & 4, 0u); }},
        {CameraFault::RgbFormat, [&](CameraClient& t) { EXPECT_EQ(sensorMask(t, 3) & 4, 0u); }},
        {CameraFault::YuvFormat,
         [&](CameraClient& t) {
             EXPECT_EQ(sensorMask(t, 4) & 2, 0u);
             // The YUV fault leaves the colour-space item untouched.
             EXPECT_EQ(sensorMask(t, 2) & 4, 4u);  // only its own item changes
         }},
        {CameraFault::StopAck,
         [](CameraClient& t) {
             EXPECT_TRUE(t.request(IOCTL_CAM_PREVIEW_START));
             t.takeFrame();
             EXPECT_TRUE(t.request(IOCTL_CAM_PREVIEW_STOP));
             // No zero arrives within a second of the stop.
             EXPECT_EQ(t.nextWake(1000), -1);
         }},
        {CameraFault::CaptureSignal,
         [&](CameraClient& t) {
             // The capture is never signalled, and its data word stays 0.
             EXPECT_EQ(capture(t), DWORD(WAIT_TIMEOUT));
             EXPECT_EQ(GetEventData(t.captureEvent), 0u);
         }},
        {CameraFault::CaptureZero,
         [&](CameraClient& t) {
             // The capture is signalled, but with 0 in place of a ready still.
             EXPECT_EQ(capture(t, kPatienceMs), DWORD(WAIT_OBJECT_0));
             EXPECT_EQ(GetEventData(t.captureEvent), 0u);
         }},
        {CameraFault::CaptureSlow,
         [&](CameraClient& t) {
             // The signal misses the client's 10 s wait, but the still is already readable, and
             // reading it lets the signal come after all.
             EXPECT_EQ(capture(t), DWORD(WAIT_TIMEOUT));
             EXPECT_NE(GetEventData(t.captureEvent), 0u) << "the still should be ready";
             std::vector<uint8_t> still(800 * 600 * 2);
             DWORD read = 0;
             EXPECT_TRUE(ReadFile(t.device, still.data(), DWORD(still.size()) | CAM_READ_STILL, &read, nullptr));
             EXPECT_EQ(WaitForSingleObject(t.captureEvent, kPatienceMs), DWORD(WAIT_OBJECT_0)) << "signalled at last";
         }},
        {CameraFault::JpegSave,
         [&](CameraClient& t) {
             ASSERT_EQ(capture(t, kPatienceMs), DWORD(WAIT_OBJECT_0));
             // The fields, in order: mode 1, the name, 800 × 600 and quality 60.
             CAM_JPEG_REQUEST r{1, u"\\shot.JPG", 800, 600, 60};
             EXPECT_FALSE(t.request(IOCTL_CAM_SAVE_JPEG, &r, sizeof r));
             EXPECT_EQ(t.lastError, DWORD(ERROR_DISK_FULL));
             // A refused save leaves no file behind.
             EXPECT_EQ(GetFileAttributesW(u"\\shot.JPG"), INVALID_FILE_ATTRIBUTES);
         }},
    };
    // The table must cover every fault that cameraFaults() lists.
    ASSERT_EQ(std::size(cases), cameraFaults().size()) << "a fault without a case";
    for (const auto& c : cases) {
        SCOPED_TRACE(cameraFaultName(c.fault));
        CameraClient client;
        if (c.fault != CameraFault::NoDevice) {
            ASSERT_TRUE(client.openDevice());
            client.readEvent = client.openEvent(IOCTL_CAM_GET_READ_EVENT);
            client.captureEvent = client.openEvent(IOCTL_CAM_GET_CAPTURE_EVENT);
        }
        // Each fault is on only during its own check, then switched off; the device must open
        // again before the next case.
        driver->setFault(c.fault, true);
        c.check(client);
        client.closeDevice();
        driver->setFault(c.fault, false);
        // Switched off, the device works again.
        ASSERT_TRUE(client.openDevice());
        client.closeDevice();
    }
}

}  // namespace
}  // namespace sim::camera::testing
