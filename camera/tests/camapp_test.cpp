// The camera application on snapcore, started plainly: the preview comes up,
// and its tap and keys reach the library.
#include <gtest/gtest.h>
#include <windows.h>

#include "simulator/automation/terminal.h"
#include "simulator/camapp/camapp_request.h"

namespace snapcore::testing {
namespace {

class CamAppTest : public ::testing::Test {
protected:
    static sim::DeviceOptions fastClock() {
        sim::DeviceOptions options;
        options.clockRate = 10;
        return options;
    }

    // The application's window, once it is up.
    HWND window() {
        EXPECT_TRUE(terminal.waitIdle());
        return FindWindowW(CAMAPP_CLASS, nullptr);
    }
    void post(UINT message, WPARAM wParam) {
        HWND hWnd = window();
        ASSERT_NE(hWnd, nullptr);
        ASSERT_TRUE(PostMessageW(hWnd, message, wParam, 0));
        ASSERT_TRUE(terminal.waitIdle());
    }

    sim::Device device{fastClock()};
    sim::Terminal terminal{device};
};

TEST_F(CamAppTest, TapAndKeysDriveTheCamera) {
    ASSERT_TRUE(terminal.start("CamApp"));
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(terminal.expectLogOrder({"Vireo_Camera::Open", "CCamCtrlDevice::Open", "Start"}));

    post(WM_LBUTTONDOWN, 0);  // a JPG still at the selected 800 x 600
    EXPECT_TRUE(terminal.expectLog("SaveFormat[1]"));
    post(WM_KEYDOWN, 'B');  // BMP from now on
    EXPECT_TRUE(terminal.expectLog("CamApp: format BMP"));
    post(WM_KEYDOWN, VK_UP);  // zoom step 1
    post(WM_KEYDOWN, 'F');    // flash on
    post(WM_KEYDOWN, 'A');    // autofocus
    post(WM_LBUTTONDOWN, 0);
    EXPECT_TRUE(terminal.expectLog("SaveFormat[0]"));
    auto& camera = device.peripherals().camera();
    EXPECT_TRUE(camera.status().flashOn);
    EXPECT_EQ(camera.status().autofocusRuns, 1u);
    EXPECT_EQ(camera.status().stillFormat.dwWidth, 1360u) << "zoom step 1 is applied again after the still";

    post(WM_KEYDOWN, 'P');  // pause
    EXPECT_FALSE(camera.status().streaming);
    post(WM_KEYDOWN, 'P');  // resume
    EXPECT_TRUE(camera.status().streaming);

    post(WM_KEYDOWN, VK_ESCAPE);  // ends, closing the camera
    EXPECT_TRUE(terminal.waitExit("CamApp"));
    EXPECT_FALSE(camera.status().open);
}

}  // namespace
}  // namespace snapcore::testing
