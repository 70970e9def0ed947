// The ways the camera driver can be told to misbehave, for tests and scripts
// (termsim's `camera fail WHAT|ok`). Several may be on at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim::camera {

enum class CameraFault {
    NoDevice,          // opening "CAM1:" fails as for a device that is not there
    ReadEventName,     // the read event's name is one CreateEventW refuses
    CaptureEventName,  // likewise the capture event's
    SensorInfo,        // every sensor information request fails, writing nothing
    ColorSpace,        // the sensor does not offer the YUV colour space (code 2)
    RgbFormat,         // nor RGB format code 2
    YuvFormat,         // nor YUV format code 1
    StopAck,           // a preview stop is never acknowledged
    CaptureSignal,     // the capture event is never signalled
    CaptureZero,       // the capture event is signalled with data 0 (failed)
    CaptureSlow,       // the still is ready at once but signalled only after kSlowCaptureMs
    JpegSave,          // saving a JPEG file fails and writes nothing
};

struct CameraFaultInfo {
    CameraFault fault;
    const char* name;  // as `camera fail` takes it
    const char* what;  // one line for help
};

const std::vector<CameraFaultInfo>& cameraFaults();
std::optional<CameraFault> cameraFaultNamed(std::string_view name);
const char* cameraFaultName(CameraFault fault);

}  // namespace sim::camera
