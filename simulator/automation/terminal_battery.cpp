// The battery: its voltage and whether its query answers.
#include "platform/power/battery.h"
#include "simulator/automation/terminal.h"

namespace sim {

Result Terminal::battery(DWORD millivolts) {
    // Settles the simulated device before the change; all three commands here settle first.
    settle();
    platform::power::setBatteryVoltage(millivolts);
    return Result::success();
}

Result Terminal::batteryFails(bool fails) {
    settle();
    platform::power::setBatteryQueryFails(fails);
    return Result::success();
}

Result Terminal::batteryStatus() {
    settle();
    Result result = Result::success();
    std::string line = std::to_string(platform::power::batteryVoltage()) + " mV";
    // The failure switch is added after the voltage only while it is on, for example "3700 mV,
    // query fails".
    if (platform::power::batteryQueryFails()) line += ", query fails";
    result.output.push_back(line);
    return result;
}

}  // namespace sim
