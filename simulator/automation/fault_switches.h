// The names scripts give the stand-in's failure switches that have no device
// of their own: COM and the imaging API (platform/com/imaging_faults.h).
// The camera driver's are in simulator/camera/camera_faults.h.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/com/imaging_faults.h"

namespace sim {

struct ImagingSwitch {
    const char* name;  // as `imaging fail` takes it
    const char* what;  // one line for help and the docs
    // Turns the switch on or off.
    void (*set)(platform::com::ImagingFaults&, bool on);
    bool (*isOn)(const platform::com::ImagingFaults&);
};

const std::vector<ImagingSwitch>& imagingSwitches();
const ImagingSwitch* imagingSwitchNamed(std::string_view name);

}  // namespace sim
