// The terminal's hardware around the programs that lies outside the system:
// the battery, the radios behind Radiokit ("RDO1:"), the NDIS control device
// ("NDS0:") and the camera ("CAM1:"). Made at boot, it registers the stream drivers and puts the
// battery in its default state; destroyed at shutdown, it unregisters them.
//
// Owned by the Device; all functions on the thread that owns the Device. The
// drivers themselves are called from any device thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "simulator/camera/camera_driver.h"
#include "simulator/peripherals/ndis_device.h"
#include "simulator/peripherals/radio_hardware.h"
#include "simulator/peripherals/request_log.h"

namespace sim {

class Peripherals {
public:
    Peripherals();
    ~Peripherals();
    Peripherals(const Peripherals&) = delete;
    Peripherals& operator=(const Peripherals&) = delete;

    RadioHardware& radios() { return *radios_; }
    NdisControlDevice& ndis() { return *ndis_; }
    camera::CameraDriver& camera() { return *camera_; }

    // "NDS0:" missing: opening it fails as for any unknown device. Handles
    // already open keep working.
    void setNdisPresent(bool present);
    bool ndisPresent() const { return ndisPresent_; }

    // The recording device of that name ("NDS0:", "nds0"; the colon may be left
    // out), or null when there is none.
    RecordingDevice* recordingDevice(std::string_view name);

private:
    std::shared_ptr<RadioHardware> radios_ = std::make_shared<RadioHardware>();
    std::shared_ptr<NdisControlDevice> ndis_ = std::make_shared<NdisControlDevice>();
    std::shared_ptr<camera::CameraDriver> camera_ = std::make_shared<camera::CameraDriver>();
    bool ndisPresent_ = false;
    // The devices that record their requests, by canonical name ("NDS0:").
    std::map<std::string, RecordingDevice*> recording_;
};

}  // namespace sim
