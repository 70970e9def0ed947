// Test support for the shell library: the window fixture with a storage root
// holding the image (the shell test module, KeyView.exe), an input panel
// window standing in for the shell's, taps, and the commands a window got.
#pragma once

#include <aygshell.h>
#include <gtest/gtest.h>

#include <vector>

#include "support/device_fixture.h"
#include "window/window_test_support.h"

namespace shell_test {

class ShellFixture : public window_test::WindowFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A hidden window of the input panel's class, as the shell makes it.
    HWND makeInputPanel();
    // A tap at a screen point, then this thread's messages.
    void tap(POINT at);
    void tapCentre(const RECT& rect);
    // The WM_COMMAND ids the window received since the last call (posted ones
    // included: the queue is pumped first).
    std::vector<UINT> commandsTo(HWND hwnd);

    platform::testing::TemporaryStorageRoot root_{true};
    HMODULE module_ = nullptr;
};

POINT centreOf(const RECT& rect);

}  // namespace shell_test
