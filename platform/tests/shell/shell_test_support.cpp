#include "shell_test_support.h"

#include "platform/kernel/process_control.h"
#include "platform/shell/launches.h"
#include "platform/shell/shell_layout.h"
#include "platform/window/input.h"

namespace shell_test {

using namespace window_test;

POINT centreOf(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

void ShellFixture::SetUp() {
    WindowFixture::SetUp();
    platform::shell::clearLaunches();
    module_ = LoadLibraryW(u"ShellTest");
    ASSERT_NE(module_, nullptr) << "error " << GetLastError();
}

void ShellFixture::TearDown() {
    platform::kernel::shutdownAllProcesses();
    WindowFixture::TearDown();
    UnregisterClassW(platform::shell::kInputPanelClass, nullptr);
    if (module_) FreeLibrary(module_);
}

HWND ShellFixture::makeInputPanel() {
    WNDCLASSW cls{};
    cls.lpfnWndProc = DefWindowProcW;
    cls.lpszClassName = platform::shell::kInputPanelClass;
    RegisterClassW(&cls);
    const RECT area = platform::shell::inputPanelArea();
    return CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, platform::shell::kInputPanelClass, u"", WS_POPUP,
                           area.left, area.top, area.right - area.left, area.bottom - area.top, nullptr, nullptr,
                           nullptr, nullptr);
}

void ShellFixture::tap(POINT at) {
    platform::window::tapDown(at.x, at.y);
    pumpMessages();
    platform::window::tapUp(at.x, at.y);
    pumpMessages();
}

void ShellFixture::tapCentre(const RECT& rect) { tap(centreOf(rect)); }

std::vector<UINT> ShellFixture::commandsTo(HWND hwnd) {
    pumpMessages();
    std::vector<UINT> ids;
    for (const Seen& seen : messageLog().take())
        if (seen.hwnd == hwnd && seen.message == WM_COMMAND) ids.push_back(LOWORD(seen.wParam));
    return ids;
}

}  // namespace shell_test
