// Switches that make COM and the imaging API fail the way a device can, for
// the simulator and tests. They are process-wide and take effect at the next
// call; clear() turns every one off.
//
// What a switched-on failure gives:
// - initialisation: CoInitializeEx returns E_OUTOFMEMORY and counts nothing;
// - factory unavailable: CoCreateInstance of CLSID_ImagingFactory returns
//   CLASS_E_CLASSNOTAVAILABLE;
// - BMP encoder missing: GetInstalledEncoders lists no BMP encoder, and
//   CreateImageEncoderToFile with its class returns REGDB_E_CLASSNOTREG;
// - a failing step: that method returns E_FAIL. A failing EndSink writes no
//   picture; a failing TerminateEncoder or UnlockBits still closes the file or
//   releases the lock, so nothing stays half open.
//
// Thread: any.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform::com {

enum class ImagingStep : uint32_t {
    CreateBitmapFromBuffer,
    GetSize,
    LockBits,
    UnlockBits,
    GetInstalledEncoders,
    CreateImageEncoderToFile,
    GetEncodeSink,
    BeginSink,
    PushPixelData,
    EndSink,
    TerminateEncoder,
};

class ImagingFaults {
public:
    void setInitializeFails(bool on) { initializeFails_ = on; }
    bool initializeFails() const { return initializeFails_; }

    void setFactoryUnavailable(bool on) { factoryUnavailable_ = on; }
    bool factoryUnavailable() const { return factoryUnavailable_; }

    void setBmpEncoderMissing(bool on) { bmpEncoderMissing_ = on; }
    bool bmpEncoderMissing() const { return bmpEncoderMissing_; }

    void setStepFails(ImagingStep step, bool on) {
        if (on) failingSteps_ |= bit(step);
        else failingSteps_ &= ~bit(step);
    }
    bool stepFails(ImagingStep step) const { return (failingSteps_ & bit(step)) != 0; }

    void clear() {
        initializeFails_ = false;
        factoryUnavailable_ = false;
        bmpEncoderMissing_ = false;
        failingSteps_ = 0;
    }

private:
    static uint32_t bit(ImagingStep step) { return 1u << static_cast<uint32_t>(step); }

    std::atomic<bool> initializeFails_{false};
    std::atomic<bool> factoryUnavailable_{false};
    std::atomic<bool> bmpEncoderMissing_{false};
    std::atomic<uint32_t> failingSteps_{0};
};

ImagingFaults& imagingFaults();

}  // namespace platform::com
