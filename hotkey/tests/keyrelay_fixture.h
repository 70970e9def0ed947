// A device with a hotkey table in its registry and Keyrelay running.
#pragma once

#include <windows.h>

#include <string>

#include "test_support.h"

namespace keyrelaytest {

class KeyrelayTest : public sim::testing::BootedTerminal {
protected:
    // Imports TABLE (the body of a .reg file, without its header line) and
    // starts the service.
    void startWith(const std::string& table) {
        importTable(table);
        startService();
    }
    void importTable(const std::string& table) {
        const auto file = folder_ / "table.reg";
        sim::testing::writeFile(file, "Windows Registry Editor Version 5.00\n\n" + table);
        ASSERT_OK(terminal.regImport(file));
    }
    void startService() {
        ASSERT_OK(terminal.start("Keyrelay"));
        ASSERT_OK(terminal.waitIdle());
        ASSERT_OK(terminal.expectRunning("Keyrelay", 1));
    }
    // Starts KeyView and waits until it is the focus window.
    void startKeyView() {
        ASSERT_OK(terminal.start("KeyView"));
        ASSERT_OK(terminal.waitWindow(sim::WindowSelector::parse("KeyView")));
    }
    sim::Result press(BYTE vk) { return terminal.key({vk}); }

    sim::testing::TempFolder folder_;
};

// A subkey of the table with its values, in .reg syntax.
inline std::string entry(const std::string& name, const std::string& values) {
    return "[HKEY_LOCAL_MACHINE\\Norvane\\Hotkey\\" + name + "]\n" + values + "\n";
}

}  // namespace keyrelaytest
