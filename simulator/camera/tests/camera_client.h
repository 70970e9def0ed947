// The camera driver installed on a fresh storage root with a fast clock, and a
// client that talks to it as the camera library does: the device handle, the
// two named events, device controls and frame reads.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <camdrv.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/device_fixture.h"
#include "platform/files/stream_driver.h"
#include "simulator/camera/camera_driver.h"

namespace sim::camera::testing {

inline constexpr double kClockRate = 50;
// How long a wait for something that must come may take, in device ms: long
// enough for a slow host (sanitizers), so it never decides a test by timing.
inline constexpr DWORD kPatienceMs = 60000;

// A client of the driver: its handle and events, closed when it goes.
class CameraClient {
public:
    CameraClient() = default;
    ~CameraClient() { closeDevice(); }
    CameraClient(const CameraClient&) = delete;
    CameraClient& operator=(const CameraClient&) = delete;

    // Opens CAM1: as the library does; false with the error kept in openError.
    bool openDevice() {
        device = CreateFileW(kCameraDeviceName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
        openError = device == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        return device != INVALID_HANDLE_VALUE;
    }
    void closeDevice() {
        for (HANDLE* handle : {&readEvent, &captureEvent}) {
            if (*handle) CloseHandle(*handle);
            *handle = nullptr;
        }
        if (device != INVALID_HANDLE_VALUE) CloseHandle(device);
        device = INVALID_HANDLE_VALUE;
    }

    // One request; the last error is kept in lastError (ERROR_SUCCESS on success).
    bool request(DWORD code, const void* in = nullptr, DWORD inSize = 0, void* out = nullptr, DWORD outSize = 0) {
        DWORD returned = 0xdeadbeef;
        SetLastError(0xdeadbeef);
        BOOL ok = DeviceIoControl(device, code, const_cast<void*>(in), inSize, out, outSize, &returned, nullptr);
        lastError = ok ? ERROR_SUCCESS : GetLastError();
        lastReturned = returned;
        return ok != FALSE;
    }
    bool requestValue(DWORD code, DWORD value) { return request(code, &value, sizeof value); }

    // The event whose name the request answers, opened as the library opens it.
    HANDLE openEvent(DWORD code) {
        WCHAR name[CAM_EVENT_NAME_CHARS] = {};
        request(code, nullptr, 0, name, sizeof name);
        name[CAM_EVENT_NAME_CHARS - 1] = 0;
        return CreateEventW(nullptr, FALSE, FALSE, name);
    }
    // The device and both events; the test fails if any cannot be had.
    void openCamera() {
        ASSERT_TRUE(openDevice()) << openError;
        readEvent = openEvent(IOCTL_CAM_GET_READ_EVENT);
        captureEvent = openEvent(IOCTL_CAM_GET_CAPTURE_EVENT);
        ASSERT_TRUE(readEvent && captureEvent);
    }

    static CAM_FORMAT format(int width, int height, RECT source) {
        CAM_FORMAT f{};
        f.dwColorSpace = CAM_COLORSPACE_YUV;
        f.dwFormat = 1;
        f.dwWidth = DWORD(width);
        f.dwHeight = DWORD(height);
        f.rcDest = {0, 0, width, height};
        f.rcSource = source;
        return f;
    }
    bool setPreviewFormat(const CAM_FORMAT& f) { return request(IOCTL_CAM_SET_PREVIEW_FORMAT, &f, sizeof f); }
    bool setStillFormat(const CAM_FORMAT& f) { return request(IOCTL_CAM_SET_STILL_FORMAT, &f, sizeof f); }

    // Waits for the next wake of the read event (device ms) and returns its data
    // word, or -1 when none came.
    int64_t nextWake(DWORD timeoutMs = kPatienceMs) {
        if (WaitForSingleObject(readEvent, timeoutMs) != WAIT_OBJECT_0) return -1;
        return GetEventData(readEvent);
    }

    // One preview frame as the library's preview thread takes it: the wake,
    // busy, the data word, the read, not busy. (No frame replaces the latest
    // while busy, so the data word names the frame read.)
    std::vector<uint8_t> takeFrame(DWORD* sequence = nullptr, DWORD bufferSize = 230400) {
        EXPECT_EQ(WaitForSingleObject(readEvent, kPatienceMs), DWORD(WAIT_OBJECT_0)) << "no frame came";
        requestValue(IOCTL_CAM_FRAME_BUSY, 1);
        // A frame that came between the wake and the busy flag set the event
        // again; it is the frame read now, so its signal must not wake the next
        // take with the same frame.
        ResetEvent(readEvent);
        int64_t data = GetEventData(readEvent);
        EXPECT_GT(data, 0) << "a wake without a frame";
        std::vector<uint8_t> frame(bufferSize, 0xCD);
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(device, frame.data(), bufferSize | CAM_READ_PREVIEW, &read, nullptr));
        frame.resize(read);
        requestValue(IOCTL_CAM_FRAME_BUSY, 0);
        if (sequence) *sequence = DWORD(data);
        return frame;
    }

    HANDLE device = INVALID_HANDLE_VALUE;
    HANDLE readEvent = nullptr;
    HANDLE captureEvent = nullptr;
    DWORD openError = 0;
    DWORD lastError = 0;
    DWORD lastReturned = 0;
};

// The driver installed as "CAM1:" on a fresh storage root, with a fast clock,
// and one client.
class CameraTest : public ::testing::Test, public CameraClient {
protected:
    CameraTest() {
        driver = std::make_shared<CameraDriver>();
        EXPECT_EQ(platform::files::registerStreamDriver(kCameraDeviceName, driver), DWORD(ERROR_SUCCESS));
    }
    ~CameraTest() override {
        closeDevice();
        platform::files::unregisterStreamDriver(kCameraDeviceName);
    }

    platform::testing::TemporaryStorageRoot storage;
    platform::testing::FastClock clock{kClockRate};
    std::shared_ptr<CameraDriver> driver;
};

// A pixel of an RGB565 frame (little-endian words, rows top first).
inline uint16_t pixel565(const std::vector<uint8_t>& frame, int width, int x, int y) {
    size_t at = (size_t(y) * width + x) * 2;
    return uint16_t(frame[at] | (frame[at + 1] << 8));
}

}  // namespace sim::camera::testing
