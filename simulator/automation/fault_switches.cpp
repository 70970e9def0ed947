/*
 * Builds the table that maps the switch names scripts use to setters and getters on ImagingFaults,
 * and looks rows up by name. Each row holds two plain function pointers, so its lambdas capture
 * nothing. The imaging steps that fail the same way come from stepSwitch, which fixes the step as
 * a template argument. The table is a function-local static, built on the first call and shared
 * after that, so pointers returned by imagingSwitchNamed stay valid for the life of the program.
 */
#include "simulator/automation/fault_switches.h"

namespace sim {
namespace {

using platform::com::ImagingFaults;
using platform::com::ImagingStep;

// A row for one imaging step that fails with E_FAIL.
template <ImagingStep step>
ImagingSwitch stepSwitch(const char* name, const char* what) {
    // Because step is a template parameter and not a captured value, these lambdas stay
    // captureless and convert to the row's function pointers.
    return {name, what, [](ImagingFaults& f, bool on) { f.setStepFails(step, on); },
            [](const ImagingFaults& f) { return f.stepFails(step); }};
}

}  // namespace

const std::vector<ImagingSwitch>& imagingSwitches() {
    static const std::vector<ImagingSwitch> switches = {
        {"com-init", "CoInitializeEx returns E_OUTOFMEMORY",
         [](ImagingFaults& f, bool on) { f.setInitializeFails(on); },
         [](const ImagingFaults& f) { return f.initializeFails(); }},
        {"factory", "the imaging factory cannot be created (CLASS_E_CLASSNOTAVAILABLE)",
         [](ImagingFaults& f, bool on) { f.setFactoryUnavailable(on); },
         [](const ImagingFaults& f) { return f.factoryUnavailable(); }},
        {"bmp-encoder", "no BMP encoder is installed (the encoder list leaves it out)",
         [](ImagingFaults& f, bool on) { f.setBmpEncoderMissing(on); },
         [](const ImagingFaults& f) { return f.bmpEncoderMissing(); }},
        stepSwitch<ImagingStep::CreateBitmapFromBuffer>("bitmap", "CreateBitmapFromBuffer returns E_FAIL"),
        stepSwitch<ImagingStep::GetSize>("size", "IBitmapImage::GetSize returns E_FAIL"),
        stepSwitch<ImagingStep::LockBits>("lock", "IBitmapImage::LockBits returns E_FAIL"),
        stepSwitch<ImagingStep::UnlockBits>("unlock",
                                            "IBitmapImage::UnlockBits returns E_FAIL (the lock is still released)"),
        stepSwitch<ImagingStep::GetInstalledEncoders>("encoder-list", "GetInstalledEncoders returns E_FAIL"),
        stepSwitch<ImagingStep::CreateImageEncoderToFile>("encoder-file", "CreateImageEncoderToFile returns E_FAIL"),
        stepSwitch<ImagingStep::GetEncodeSink>("sink", "IImageEncoder::GetEncodeSink returns E_FAIL"),
        stepSwitch<ImagingStep::BeginSink>("begin", "IImageSink::BeginSink returns E_FAIL"),
        stepSwitch<ImagingStep::PushPixelData>("push", "IImageSink::PushPixelData returns E_FAIL"),
        stepSwitch<ImagingStep::EndSink>("end", "IImageSink::EndSink returns E_FAIL and writes no picture"),
        stepSwitch<ImagingStep::TerminateEncoder>(
            "terminate", "IImageEncoder::TerminateEncoder returns E_FAIL (the file is still closed)"),
    };
    return switches;
}

// The match is exact and case-sensitive. Returns nullptr when no row has that name.
const ImagingSwitch* imagingSwitchNamed(std::string_view name) {
    for (const auto& row : imagingSwitches())
        if (name == row.name) return &row;
    return nullptr;
}

}  // namespace sim
