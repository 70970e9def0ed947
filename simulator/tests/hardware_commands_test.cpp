// termsim's commands for the hardware outside the system (battery, radios,
// Radiokit, device requests): how each line is read, what it changes, and
// what a malformed one says.
#include <functional>
#include <sstream>

#include "platform/power/battery.h"
#include "simulator/termsim/script_runner.h"
#include "test_support.h"

namespace sim {
namespace {

// Each call to run builds a new ScriptRunner over the fixture's one terminal and one command
// table. Whatever a line changes (battery voltage, radio power, the installed Radiokit, the
// request log) is still there for the next line.
class HardwareCommands : public testing::BootedTerminal {
protected:
    // Runs one line; returns what it printed without the trailing line break.
    std::string run(const std::string& line) {
        std::ostringstream out;
        // With echoing off, the stream holds only what the command itself printed, which is what
        // each case's printed text is compared with.
        ScriptRunner runner(terminal, commands, out, {.echoCommands = false});
        runner.runText(line, "t.tsim", ".");
        // Only trailing line breaks are dropped; those between lines stay, so a two-line answer
        // compares whole as "3500 mV\nOK".
        std::string text = out.str();
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    const CommandTable commands = standardCommands();
};

// The cases run in order against one booted terminal, and many depend on the ones before. 0x0DAC
// is 3500, so the bare "battery" after it prints 3500 mV. The second "radiokit remove" reports
// nothing installed because the first already removed it. "expect radio bt off" fails because
// "RADIO BT unknown", written in capitals, left Bluetooth unknown. Inserting or reordering cases
// can change what later ones print.
TEST_F(HardwareCommands, ReadTheirArgumentsAndAct) {
    struct Case {
        const char* line;
        const char* printed;
        // Left null when only the printed text is checked.
        std::function<bool(Peripherals&)> holds;  // what the line changed
    };
    const Case cases[] = {
        {"battery 3499", "OK", [](Peripherals&) { return platform::power::batteryVoltage() == 3499; }},
        {"battery 0x0DAC", "OK", [](Peripherals&) { return platform::power::batteryVoltage() == 3500; }},
        {"battery", "3500 mV\nOK", nullptr},
        {"battery fail", "OK", [](Peripherals&) { return platform::power::batteryQueryFails(); }},
        {"battery", "3500 mV, query fails\nOK", nullptr},
        {"battery ok", "OK", [](Peripherals&) { return !platform::power::batteryQueryFails(); }},
        {"battery -5", "t.tsim:1: \"-5\" is not a voltage in millivolts", nullptr},
        {"battery 3500 mV", "t.tsim:1: usage: battery [MV]", nullptr},

        {"radio wlan off", "OK", [](Peripherals& p) { return p.radios().power(Radio::Wlan) == RadioPower::Off; }},
        {"radio bt on", "OK", [](Peripherals& p) { return p.radios().power(Radio::Bluetooth) == RadioPower::On; }},
        {"RADIO BT unknown", "OK",
         [](Peripherals& p) { return p.radios().power(Radio::Bluetooth) == RadioPower::Unknown; }},
        {"radio wlan fail-set", "OK", nullptr},
        {"radio wlan delay 250", "OK", nullptr},
        {"radio wlan delay", "t.tsim:1: radio wlan delay needs MS", nullptr},
        {"radio wlan delay soon", "t.tsim:1: \"soon\" is not a time in milliseconds", nullptr},
        {"radio wlan on now", "t.tsim:1: radio wlan on takes nothing more", nullptr},
        {"radio wlan query-result -3", "OK", nullptr},
        {"radio wlan query-result", "t.tsim:1: radio wlan query-result needs N", nullptr},
        {"radio wlan query-result 0x5", "t.tsim:1: \"0x5\" is not a whole number", nullptr},
        {"radio bt sideways", "t.tsim:1: \"sideways\" is none of on, off, unknown, fail-set, query-result, ok, delay",
         nullptr},
        {"radio fm on",
         "  radio wlan on|off|unknown|fail-set|query-result N|ok|delay MS\n"
         "  radio bt on|off|unknown|fail-set|query-result N|ok|delay MS\n"
         "  radio calls\n  radio clear\nt.tsim:1: \"fm\" is no radio command; the radio commands are above",
         nullptr},
        {"radio clear now", "t.tsim:1: usage: radio clear", nullptr},

        {"radiokit remove", "OK", nullptr},
        {"radiokit remove", "\\Windows\\Radiokit.dll was not installed\nOK", nullptr},
        {"radiokit partial", "installed the partial Radiokit as \\Windows\\Radiokit.dll\nOK", nullptr},
        {"radiokit install", "installed the full Radiokit as \\Windows\\Radiokit.dll\nOK", nullptr},
        {"radiokit upgrade", "t.tsim:1: \"upgrade\" is none of install, remove, partial", nullptr},

        {"expect radio wlan off", "OK", nullptr},
        {"expect radio bt off", "t.tsim:1: expected bt off, found bt unknown", nullptr},
        {"expect radio bt unknown", "t.tsim:1: \"unknown\" is neither on nor off", nullptr},
        {"expect radio fm on", "t.tsim:1: \"fm\" is neither wlan nor bt", nullptr},
        {"expect radiocalls none", "OK", nullptr},
        {"expect radiocalls GetWLANPowerControl -> 0",
         "t.tsim:1: expected Radiokit calls GetWLANPowerControl -> 0, found none", nullptr},

        {"requests NDS0:", "OK", nullptr},
        {"requests clear nds0", "OK", nullptr},
        {"requests CAM9:", "t.tsim:1: no device CAM9: records its requests", nullptr},
        {"expect requests NDS0: 0", "OK", nullptr},
        {"expect requests NDS0: some", "t.tsim:1: \"some\" is not a count", nullptr},
        {"expect request NDS0: 0 0x00120828", "t.tsim:1: \"0\" is not an index from 1", nullptr},
        {"expect request NDS0: 1 IOCTL", "t.tsim:1: \"IOCTL\" is not a control code", nullptr},
        {"expect request NDS0: 1 0x00120828 5g", "t.tsim:1: the input is not hex bytes", nullptr},
        {"expect request NDS0: 1 0x00120828 53,00 4400",
         "t.tsim:1: expected request 1 to NDS0: with code 0x00120828 and input 53004400, found 0 requests", nullptr},
        {"ndis fail", "OK", [](Peripherals& p) { return p.ndis().failing(); }},
        {"ndis ok", "OK", [](Peripherals& p) { return !p.ndis().failing(); }},
        {"ndis absent", "OK", [](Peripherals& p) { return !p.ndisPresent(); }},
        {"ndis present", "OK", [](Peripherals& p) { return p.ndisPresent(); }},
        {"ndis broken", "t.tsim:1: \"broken\" is none of absent, present, fail, ok", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.line), c.printed) << c.line;
        // The check runs after the line has run and reads the same device the terminal drives.
        if (c.holds) {
            EXPECT_TRUE(c.holds(device.peripherals())) << c.line;
        }
    }
}

// The first device is driven into non-default battery, radio, Radiokit, call-record and NDIS
// states and then destroyed. A second device built with the same options must show the defaults
// again, including the battery state read through free platform functions rather than through the
// device.
TEST(HardwareBoot, StartsTheHardwareAfresh) {
    DeviceOptions options;
    options.clockRate = 100;
    {
        Device device(options);
        Terminal terminal(device);
        ASSERT_OK(terminal.battery(3000));
        ASSERT_OK(terminal.batteryFails(true));
        ASSERT_OK(terminal.radioPower(Radio::Wlan, RadioPower::Unknown));
        ASSERT_OK(terminal.radioPower(Radio::Bluetooth, RadioPower::On));
        // Switching Bluetooth from another process also leaves an entry in the Radiokit call
        // record, which the second device must start without.
        ASSERT_OK(terminal.start("ProofApp", {"radiokit", "set", "bt", "0"}));
        ASSERT_OK(terminal.waitExit("ProofApp"));
        ASSERT_OK(terminal.ndisPresent(false));
        ASSERT_OK(terminal.radiokitInstall(Terminal::RadiokitBuild::Partial));
    }
    Device device(options);
    Terminal terminal(device);
    EXPECT_EQ(platform::power::batteryVoltage(), platform::power::kDefaultBatteryVoltage);
    EXPECT_FALSE(platform::power::batteryQueryFails());
    // These defaults differ from what the first device set, WLAN unknown and Bluetooth on, so a
    // state that outlived the device would show here.
    EXPECT_OK(terminal.expectRadio(Radio::Wlan, RadioPower::On));
    EXPECT_OK(terminal.expectRadio(Radio::Bluetooth, RadioPower::Off));
    EXPECT_OK(terminal.expectRadioCalls({"none"}));
    EXPECT_TRUE(device.peripherals().ndisPresent());
    // The full library is back in \Windows.
    ASSERT_OK(terminal.start("ProofApp", {"radiokit", "get", "bt"}));
    ASSERT_OK(terminal.waitExit("ProofApp"));
    // The get in this fresh process is checked by its exit code; with the partial build still
    // installed, its get exports would not be found.
    EXPECT_OK(terminal.expectExit("ProofApp", 100));
}

}  // namespace
}  // namespace sim
