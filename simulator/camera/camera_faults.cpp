/*
 * Keeps one table that pairs each camera fault with its command name and a line of help, and looks
 * faults up in it by name or by value. Both lookups scan the table in order, so the first matching
 * row wins.
 */
#include "simulator/camera/camera_faults.h"

namespace sim::camera {

const std::vector<CameraFaultInfo>& cameraFaults() {
    // The table is a function-local static, built once on first use and returned by reference, so
    // the name pointers that the lookups hand out stay valid for the program's life.
    static const std::vector<CameraFaultInfo> faults = {
        {CameraFault::NoDevice, "device", "opening CAM1: fails (no such device)"},
        {CameraFault::ReadEventName, "read-event", "the read event's name cannot be opened as an event"},
        {CameraFault::CaptureEventName, "capture-event", "the capture event's name cannot be opened as an event"},
        {CameraFault::SensorInfo, "sensor-info", "sensor information requests fail and answer nothing"},
        {CameraFault::ColorSpace, "color-space", "the sensor offers no YUV colour space (mask without bit 2)"},
        {CameraFault::RgbFormat, "rgb-format", "the sensor offers no RGB format 2 (mask without bit 2)"},
        {CameraFault::YuvFormat, "yuv-format", "the sensor offers no YUV format 1 (mask without bit 1)"},
        {CameraFault::StopAck, "stop-ack", "preview stops are never acknowledged"},
        {CameraFault::CaptureSignal, "capture-signal", "the capture event is never signalled"},
        {CameraFault::CaptureZero, "capture-zero", "the capture event is signalled with data 0 (capture failed)"},
        {CameraFault::CaptureSlow, "capture-slow",
         "the still is ready at once, but its event is signalled only after 30 s"},
        {CameraFault::JpegSave, "jpeg-save", "JPEG save requests fail and write no file"},
    };
    return faults;
}

std::optional<CameraFault> cameraFaultNamed(std::string_view name) {
    // Names compare exactly, case included, so "Device" matches nothing and the caller gets
    // nullopt.
    for (const auto& info : cameraFaults())
        if (name == info.name) return info.fault;
    return std::nullopt;
}

const char* cameraFaultName(CameraFault fault) {
    for (const auto& info : cameraFaults())
        if (info.fault == fault) return info.name;
    // A value with no row in the table, such as one cast from an out-of-range integer, prints as
    // "?" rather than as null.
    return "?";
}

}  // namespace sim::camera
