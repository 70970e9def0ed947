// The camera stream driver's protocol as the driver sees it: request codes,
// the length word of a read, and the records that requests carry.
#pragma once

#include <windef.h>

#include <cstddef>
#include <cstring>

namespace sim::camera {

// Device type 0x31, METHOD_BUFFERED, FILE_ANY_ACCESS.
constexpr DWORD cameraRequest(DWORD function) { return (0x31u << 16) | (function << 2); }

enum Request : DWORD {
    kSetPreviewFormat = cameraRequest(2),
    kPreviewStop = cameraRequest(3),
    kGetReadEvent = cameraRequest(7),
    kGetSensorInfo = cameraRequest(8),
    kFrameBusy = cameraRequest(12),
    kPreviewStart = cameraRequest(13),
    kFlash = cameraRequest(18),
    kGetCaptureEvent = cameraRequest(20),
    kSetStillFormat = cameraRequest(21),
    kCaptureStart = cameraRequest(22),
    kCaptureEnd = cameraRequest(23),
    kAutoFocus = cameraRequest(25),
    kSaveJpeg = cameraRequest(26),
};

// Name of a request code ("IOCTL_CAM_PREVIEW_START"), or null for another code.
const char* requestName(DWORD code);

// A read's length word: what is read in the top four bits, the byte count below.
constexpr DWORD kReadPreview = 0x20000000;
constexpr DWORD kReadStill = 0x40000000;
constexpr DWORD kReadKindMask = 0xF0000000;

// The sensor, and the preview field (the sensor read at half size) on which
// preview source rectangles lie.
constexpr int kSensorWidth = 1600, kSensorHeight = 1200;
constexpr int kFieldWidth = 800, kFieldHeight = 600;
constexpr int kPreviewWidth = 320, kPreviewHeight = 240;
constexpr DWORD kPreviewFrameBytes = kPreviewWidth * kPreviewHeight * 2;

// The 48-byte format record: colour space, format code, output size, output
// and source rectangles. Read from the bytes at their offsets, so the layout
// holds on every host.
struct Format {
    DWORD colorSpace = 0, format = 0, width = 0, height = 0;
    RECT dest{}, source{};

    static constexpr DWORD kSize = 48;
    static Format fromBytes(const BYTE* bytes) {
        Format f;
        auto word = [bytes](size_t at) {
            DWORD v;
            std::memcpy(&v, bytes + at, 4);
            return v;
        };
        auto rect = [&word](size_t at) {
            return RECT{LONG(word(at)), LONG(word(at + 4)), LONG(word(at + 8)), LONG(word(at + 12))};
        };
        f.colorSpace = word(0), f.format = word(4), f.width = word(8), f.height = word(12);
        f.dest = rect(16), f.source = rect(32);
        return f;
    }
};

// The JPEG save request. It carries a pointer, so its layout is the calling
// module's: declared with the same fields in the same order (20 bytes where
// pointers are 4 bytes).
struct JpegRequest {
    BYTE bMode;
    const WCHAR* pszFileName;
    DWORD dwWidth;
    DWORD dwHeight;
    DWORD dwQuality;
};
PLATFORM_ASSERT_LAYOUT(sizeof(JpegRequest) == 20 && offsetof(JpegRequest, pszFileName) == 4 &&
                           offsetof(JpegRequest, dwQuality) == 16,
                       "the JPEG request is 20 bytes");

// Sizes of the sensor information answers by item number (1 to 7).
constexpr DWORD sensorItemSize(DWORD item) { return item >= 1 && item <= 4 ? 4 : item >= 5 && item <= 7 ? 10 : 0; }

}  // namespace sim::camera
