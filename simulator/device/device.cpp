#include "simulator/device/device.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>

#include "platform/com/imaging_faults.h"
#include "platform/debug/debug_log.h"
#include "platform/files/storage.h"
#include "platform/kernel/current.h"
#include "platform/kernel/device_clock.h"
#include "platform/kernel/memory_faults.h"
#include "platform/kernel/process_control.h"
#include "platform/registry/registry_io.h"
#include "platform/resources/resource_faults.h"
#include "platform/shell/launches.h"
#include "platform/window/dialog_info.h"
#include "platform/window/screen.h"
#include "platform/window/window_destroy.h"
#include "simulator/device/default_registry.h"
#include "platform/text/utf.h"

#ifndef SIM_DEFAULT_IMAGE_DIR
#error "SIM_DEFAULT_IMAGE_DIR names the build's image folder"
#endif

namespace sim {
namespace {

// The platform's state is the host process's, so a second device would share
// (and wreck) the first one's processes, registry and storage.
std::atomic_flag deviceBooted;

constexpr const WCHAR* kShellProgram = u"\\Windows\\Shell.exe";
constexpr std::chrono::milliseconds kShellStartTimeout{10000};

}  // namespace

std::filesystem::path DeviceOptions::defaultImageDir() { return SIM_DEFAULT_IMAGE_DIR; }

Device::BootLock::BootLock() {
    if (deviceBooted.test_and_set()) {
        throw BootError("a device is already running in this process");
    }
}

Device::BootLock::~BootLock() { deviceBooted.clear(); }

Device::Device(DeviceOptions options) : options_(std::move(options)), storage_(options_.root) {
    if (!(options_.clockRate > 0)) throw BootError("the clock rate must be greater than 0");

    // Whatever a previous boot left running goes before the tables restart.
    platform::kernel::shutdownAllProcesses();
    platform::kernel::resetProcessTable();
    // Device processes took their windows with them; what the host's own
    // threads (a test's) made on the last device goes too.
    platform::window::dropWindowsOfProcess(platform::kernel::kHostProcessId);

    storage_.prepare(options_.image);
    try {
        platform::files::setStorageRoot(storage_.path());
    } catch (const std::filesystem::filesystem_error& error) {
        throw BootError("cannot use " + storage_.path().string() + " as the storage root: " + error.what());
    }

    auto& clock = platform::kernel::deviceClock();
    clock.reset();
    clock.setRate(options_.clockRate);

    // A fresh device has every failure switch of the stand-in off (the
    // registry's go with the registry, the hardware's with the peripherals).
    platform::com::imagingFaults().clear();
    platform::kernel::memoryFaults().clear();
    platform::resources::resourceFaults().clear();

    auto& log = platform::debug::debugLog();
    log.clear();
    log.setEcho(options_.echoLog);

    loadRegistry();
    // The screen reads its rotation from the registry just loaded.
    platform::window::bootScreen();
    platform::shell::clearLaunches();
    platform::window::clearEndedDialogs();
    startShell();
}

Device::~Device() { endAllProcesses(); }

void Device::endAllProcesses() { platform::kernel::shutdownAllProcesses(); }

void Device::startShell() {
    // An image without the shell (a test's tiny image) boots without one.
    if (GetFileAttributesW(kShellProgram) == INVALID_FILE_ATTRIBUTES) return;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(kShellProgram, u"", nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process))
        throw BootError("cannot start the shell: error " + std::to_string(GetLastError()));
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // The desktop, taskbar and input panel exist before anything else starts.
    if (!platform::kernel::waitForInputIdle(process.dwProcessId, kShellStartTimeout))
        throw BootError("the shell did not start");
}

void Device::loadRegistry() {
    platform::registry::clearRegistry();
    auto result = platform::registry::importRegText(platform::text::toUtf16(defaultRegistryText()), "default.reg");
    if (!result.ok) throw BootError("the default registry is malformed: " + result.error);
    for (const auto& file : options_.regFiles) {
        result = platform::registry::importRegFile(file);
        if (!result.ok) throw BootError("cannot import " + file.string() + ": " + result.error);
    }
}

}  // namespace sim
