// A booted terminal with the camera driver, snapcore.dll loaded into the test's
// own process as a camera application loads it, its exports, a preview window
// of 240 x 320, and a helper that answers the library's message boxes.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <camdrv.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "camera/api/CamApi.h"
#include "simulator/device/device.h"

namespace snapcore::testing {

// Closes every message box shown with OK and keeps its text; a box with an
// owner or a caption is noted as a fault of its own.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer();
    ~MessageBoxAnswerer();
    std::vector<std::string> texts() const;
    void clear();

private:
    void run();
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Exports {
    PFN_CamInit CamInit;
    PFN_CamVoid CamOpen, CamClose, CamPreViewStart, CamPreViewStop, CamPause, CamResume, CamCapture, CamAutoFocus;
    PFN_CamGetRawDataSize CamGetRawDataSize;
    PFN_CamRawData CamRawData;
    PFN_CamFlashOnOff CamFlashOnOff;
    PFN_CamSetOption CamSetOption;
    PFN_CamGetOption CamGetOption;
    PFN_CamZoomInOut CamZoomInOut;
};

class SnapcoreTest : public ::testing::Test {
public:
    static constexpr double kClockRate = 50;

protected:
    SnapcoreTest();
    ~SnapcoreTest() override;

    sim::camera::CameraDriver& driver() { return device.peripherals().camera(); }
    // Sets the model name and the display rotation the library reads at open.
    void setOrientation(const char16_t* model, DWORD angle);
    // CamInit with the test's window, CamOpen, drawing on (options at their defaults).
    void openCamera(BOOL bDraw = TRUE);
    CAM_OPTION defaultOptions(BOOL bDraw = FALSE) const { return CAM_OPTION{3, 1, 60, 800, 600, 0, 0, 0, bDraw}; }
    // Waits until the driver has had `count` more frames read (at most 20 s of host time).
    bool waitForFramesRead(uint32_t count);

    // Log lines (UTF-8, without line end) written since the test began.
    std::vector<std::string> logLines() const;
    bool logged(const std::string& text) const;
    // The requests the driver received since clearRecords, without the preview
    // thread's frame-busy requests, which come at any time.
    std::vector<sim::DeviceRequest> requests();
    // Forgets the requests and reads recorded so far.
    void clearRecords();
    std::vector<DWORD> requestCodes();
    std::filesystem::path hostPath(const std::string& devicePath) const;

    mutable sim::Device device;
    MessageBoxAnswerer boxes;
    HMODULE hLib = nullptr;
    Exports cam{};
    HWND hWnd = nullptr;
};

// A 24-bit BMP file read back: pixels as blue, green, red, top row first.
struct Bmp24 {
    int width = 0, height = 0;
    std::vector<uint8_t> bgr;
    const uint8_t* at(int x, int y) const { return &bgr[(size_t(y) * width + x) * 3]; }
};
bool readBmp24(const std::filesystem::path& file, Bmp24& out);

}  // namespace snapcore::testing
