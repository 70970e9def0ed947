// The camera stream driver "CAM1:": its device control requests, the records
// they carry, the read kinds of ReadFile and the two named events.
//
// A client opens "CAM1:", asks the driver for the names of its read event and
// its capture event (IOCTL_CAM_GET_READ_EVENT, IOCTL_CAM_GET_CAPTURE_EVENT)
// and opens them with CreateEventW. Every event carries a data word
// (GetEventData):
// - read event: nonzero (the frame's sequence number) when a preview frame is
//   ready to be read; 0 when the driver has stopped the preview, its answer to
//   IOCTL_CAM_PREVIEW_STOP;
// - capture event: nonzero (the still's sequence number) when the still
//   picture that IOCTL_CAM_CAPTURE_START asked for is ready; 0 when it failed.
//
// While a client handles a wake of the read event it sets the frame-busy flag
// (IOCTL_CAM_FRAME_BUSY 1, back to 0 before it waits again); the driver drops
// the frames that fall due meanwhile instead of signalling them.
//
// ReadFile takes a length word: a read kind in the top four bits and the byte
// count in the rest. CAM_READ_PREVIEW reads the latest preview frame in the
// display's 16-bit format (RGB565, rows top first, 2 bytes per pixel);
// CAM_READ_STILL reads the captured still in 24-bit pixels (blue, green, red;
// rows top first, 3 × width bytes apart). The driver writes no more than the
// byte count and no more than the picture holds, and reports what it wrote.
#pragma once

#include <windef.h>
#include <winioctl.h>

#include <stddef.h>

// Request codes: device type 0x31, the function number, buffered, any access.
#define FILE_DEVICE_CAMERA_STREAM 0x00000031
#define CAM_IOCTL(function) \
    CTL_CODE(FILE_DEVICE_CAMERA_STREAM, function, METHOD_BUFFERED, FILE_ANY_ACCESS)

#define IOCTL_CAM_SET_PREVIEW_FORMAT CAM_IOCTL(2)  // in: CAM_FORMAT
#define IOCTL_CAM_PREVIEW_STOP CAM_IOCTL(3)        // acknowledged on the read event with data 0
#define IOCTL_CAM_GET_READ_EVENT CAM_IOCTL(7)      // out: the event's name, CAM_EVENT_NAME_BYTES
#define IOCTL_CAM_GET_SENSOR_INFO CAM_IOCTL(8)     // in: DWORD item 1 to 7; out: the item's bytes
#define IOCTL_CAM_FRAME_BUSY CAM_IOCTL(12)         // in: DWORD 1 or 0
#define IOCTL_CAM_PREVIEW_START CAM_IOCTL(13)
#define IOCTL_CAM_FLASH CAM_IOCTL(18)              // in: DWORD 1 (on) or 0 (off)
#define IOCTL_CAM_GET_CAPTURE_EVENT CAM_IOCTL(20)  // out: the event's name, CAM_EVENT_NAME_BYTES
#define IOCTL_CAM_SET_STILL_FORMAT CAM_IOCTL(21)   // in: CAM_FORMAT
#define IOCTL_CAM_CAPTURE_START CAM_IOCTL(22)      // answered on the capture event
#define IOCTL_CAM_CAPTURE_END CAM_IOCTL(23)
#define IOCTL_CAM_AUTOFOCUS CAM_IOCTL(25)
#define IOCTL_CAM_SAVE_JPEG CAM_IOCTL(26)  // in: CAM_JPEG_REQUEST

// An event name: a terminated UTF-16 text of at most 31 characters.
#define CAM_EVENT_NAME_CHARS 32
#define CAM_EVENT_NAME_BYTES (CAM_EVENT_NAME_CHARS * 2)

// The length word of ReadFile.
#define CAM_READ_PREVIEW 0x20000000
#define CAM_READ_STILL 0x40000000
#define CAM_READ_KIND_MASK 0xF0000000
#define CAM_READ_COUNT_MASK 0x0FFFFFFF

// Colour space codes of CAM_FORMAT and of the sensor's masks (bit n for code n).
#define CAM_COLORSPACE_RGB 1
#define CAM_COLORSPACE_YUV 2

// Item numbers of IOCTL_CAM_GET_SENSOR_INFO.
#define CAM_SENSOR_RESOLUTION_MASK 1
#define CAM_SENSOR_COLORSPACE_MASK 2
#define CAM_SENSOR_RGB_FORMAT_MASK 3
#define CAM_SENSOR_YUV_FORMAT_MASK 4
#define CAM_SENSOR_INFO5 5
#define CAM_SENSOR_INFO6 6
#define CAM_SENSOR_INFO7 7
#define CAM_SENSOR_INFO_BYTES 10  // items 5 to 7; items 1 to 4 are DWORDs

// The input of the two format requests: what the stream delivers, and from
// where on the sensor (the zoom window).
typedef struct _CAM_FORMAT {
    DWORD dwColorSpace;  // CAM_COLORSPACE_*
    DWORD dwFormat;      // format code within the colour space
    DWORD dwWidth;       // output size in pixels
    DWORD dwHeight;
    RECT rcDest;    // 0, 0, width, height
    RECT rcSource;  // the window on the sensor
} CAM_FORMAT, *PCAM_FORMAT;

// The sensor information, one field per item.
typedef struct _CAM_SENSOR_INFO {
    DWORD dwResolutionMask;  // item 1
    DWORD dwColorSpaceMask;  // item 2
    DWORD dwReserved;        // not an item
    DWORD dwRgbFormatMask;   // item 3
    DWORD dwYuvFormatMask;   // item 4
    BYTE abInfo5[CAM_SENSOR_INFO_BYTES];
    BYTE abInfo6[CAM_SENSOR_INFO_BYTES];
    BYTE abInfo7[CAM_SENSOR_INFO_BYTES];
} CAM_SENSOR_INFO, *PCAM_SENSOR_INFO;

// The input of IOCTL_CAM_SAVE_JPEG: the driver encodes the captured still and
// writes it to the named file. The name is read during the request only.
typedef struct _CAM_JPEG_REQUEST {
    BYTE bMode;  // 1
    // A full device path, terminated, at most MAX_PATH characters with the
    // terminator.
    LPCWSTR pszFileName;
    DWORD dwWidth;  // the still's size
    DWORD dwHeight;
    DWORD dwQuality;  // JPEG quality, 1 to 100
} CAM_JPEG_REQUEST, *PCAM_JPEG_REQUEST;

#ifdef __cplusplus
static_assert(sizeof(CAM_FORMAT) == 48 && offsetof(CAM_FORMAT, dwFormat) == 4 &&
                  offsetof(CAM_FORMAT, dwWidth) == 8 && offsetof(CAM_FORMAT, dwHeight) == 12 &&
                  offsetof(CAM_FORMAT, rcDest) == 16 && offsetof(CAM_FORMAT, rcSource) == 32,
              "CAM_FORMAT is 48 bytes");
static_assert(sizeof(CAM_SENSOR_INFO) == 52 && offsetof(CAM_SENSOR_INFO, dwColorSpaceMask) == 4 &&
                  offsetof(CAM_SENSOR_INFO, dwReserved) == 8 &&
                  offsetof(CAM_SENSOR_INFO, dwRgbFormatMask) == 12 &&
                  offsetof(CAM_SENSOR_INFO, dwYuvFormatMask) == 16 &&
                  offsetof(CAM_SENSOR_INFO, abInfo5) == 20 &&
                  offsetof(CAM_SENSOR_INFO, abInfo6) == 30 &&
                  offsetof(CAM_SENSOR_INFO, abInfo7) == 40,
              "CAM_SENSOR_INFO: items at their offsets, 50 bytes padded to 52");
#endif
PLATFORM_ASSERT_LAYOUT(sizeof(CAM_JPEG_REQUEST) == 20 &&
                           offsetof(CAM_JPEG_REQUEST, pszFileName) == 4 &&
                           offsetof(CAM_JPEG_REQUEST, dwWidth) == 8 &&
                           offsetof(CAM_JPEG_REQUEST, dwHeight) == 12 &&
                           offsetof(CAM_JPEG_REQUEST, dwQuality) == 16,
                       "CAM_JPEG_REQUEST is 20 bytes");
