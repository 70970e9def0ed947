/*
 * Registers the simulated stream drivers on construction, after resetting the battery, and
 * unregisters them on destruction. NDIS goes through setNdisPresent both ways so its presence flag
 * stays in step. recording_ maps canonical names to the two recording devices.
 */
#include "simulator/peripherals/peripherals.h"

#include <cctype>
#include <stdexcept>
#include <string>

#include "platform/power/battery.h"
#include "platform/text/utf.h"

namespace sim {
namespace {

void registerDriver(std::u16string_view name, std::shared_ptr<platform::files::StreamDriver> driver) {
    // Any non-success result throws std::logic_error, so a failed registration aborts the
    // constructor instead of leaving a device missing.
    if (platform::files::registerStreamDriver(name, std::move(driver)) != ERROR_SUCCESS) {
        throw std::logic_error("a stream driver of the simulated hardware is registered twice");
    }
}

// "nds0" and "NDS0:" alike.
std::string canonicalDeviceName(std::string_view name) {
    std::string canonical;
    for (char c : name) canonical += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Upper-cases byte by byte and appends the colon only when absent, so "cam1" becomes "CAM1:".
    if (!canonical.ends_with(':')) canonical += ':';
    return canonical;
}

}  // namespace

Peripherals::Peripherals() {
    platform::power::resetBattery();
    registerDriver(RadioHardware::kName, radios_);
    setNdisPresent(true);
    recording_[platform::text::toUtf8(NdisControlDevice::kName)] = ndis_.get();
    registerDriver(camera::kCameraDeviceName, camera_);
    recording_[platform::text::toUtf8(camera::kCameraDeviceName)] = camera_.get();
}

Peripherals::~Peripherals() {
    platform::files::unregisterStreamDriver(RadioHardware::kName);
    platform::files::unregisterStreamDriver(camera::kCameraDeviceName);
    setNdisPresent(false);
}

void Peripherals::setNdisPresent(bool present) {
    // Returning early when nothing changes keeps a repeated call from registering twice and
    // reaching registerDriver's throw.
    if (present == ndisPresent_) return;
    if (present) {
        registerDriver(NdisControlDevice::kName, ndis_);
    } else {
        platform::files::unregisterStreamDriver(NdisControlDevice::kName);
    }
    ndisPresent_ = present;
}

RecordingDevice* Peripherals::recordingDevice(std::string_view name) {
    const auto it = recording_.find(canonicalDeviceName(name));
    return it == recording_.end() ? nullptr : it->second;
}

}  // namespace sim
