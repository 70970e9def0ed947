// "NDS0:", the platform's NDIS control device, as far as programs on this
// terminal use it: it accepts adapter requests. It records every request
// (RecordingDevice) and answers it with success, or, once told to fail, with
// ERROR_GEN_FAILURE. That the device is missing altogether is the simulator's
// business (Peripherals registers it or not).
//
// Thread: any.
#pragma once

#include <atomic>

#include "platform/files/stream_driver.h"
#include "simulator/peripherals/request_log.h"

namespace sim {

class NdisControlDevice final : public platform::files::StreamDriver, public RecordingDevice {
public:
    static constexpr std::u16string_view kName = u"NDS0:";

    OpenResult open(DWORD access, DWORD shareMode) override;
    RequestLog& requestLog() override { return log_; }

    void setFailing(bool failing) { failing_ = failing; }
    bool failing() const { return failing_; }

private:
    RequestLog log_;
    std::atomic<bool> failing_ = false;
};

}  // namespace sim
