/*
 * Maps each camera request code to a printable name, for logs of the requests the driver receives.
 */
#include "camera_protocol.h"

namespace sim::camera {

// Codes are compared whole, so a code with the right function number but another device type or
// method is unknown and yields null.
const char* requestName(DWORD code) {
    switch (code) {
    case kSetPreviewFormat: return "IOCTL_CAM_SET_PREVIEW_FORMAT";
    case kPreviewStop: return "IOCTL_CAM_PREVIEW_STOP";
    case kGetReadEvent: return "IOCTL_CAM_GET_READ_EVENT";
    case kGetSensorInfo: return "IOCTL_CAM_GET_SENSOR_INFO";
    case kFrameBusy: return "IOCTL_CAM_FRAME_BUSY";
    case kPreviewStart: return "IOCTL_CAM_PREVIEW_START";
    case kFlash: return "IOCTL_CAM_FLASH";
    case kGetCaptureEvent: return "IOCTL_CAM_GET_CAPTURE_EVENT";
    case kSetStillFormat: return "IOCTL_CAM_SET_STILL_FORMAT";
    case kCaptureStart: return "IOCTL_CAM_CAPTURE_START";
    case kCaptureEnd: return "IOCTL_CAM_CAPTURE_END";
    case kAutoFocus: return "IOCTL_CAM_AUTOFOCUS";
    case kSaveJpeg: return "IOCTL_CAM_SAVE_JPEG";
    default: return nullptr;
    }
}

}  // namespace sim::camera
