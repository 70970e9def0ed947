// The application framework as a program uses it: the probe program
// (program/probe.cpp) runs its application object and dialog on the device
// and reports to the debug log; the test drives it with taps and looks at the
// screen, its windows and message boxes.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/debug/debug_log.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/process_control.h"
#include "platform/text/utf.h"
#include "platform/window/dialog_info.h"
#include "platform/window/input.h"
#include "platform/window/screen.h"
#include "program/resource.h"
#include "support/device_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr char kPrefix[] = "MfcProbe: ";
constexpr COLORREF kBackground = RGB(0, 128, 255);  // the probe's OnCtlColor brush
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kYellow = RGB(255, 255, 0);

COLORREF onScreen(COLORREF color) { return platform::gdi::fromRgb565(platform::gdi::toRgb565(color)); }

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::debug::debugLog().clear();
        platform::window::bootScreen();
    }
    void TearDown() override { platform::kernel::shutdownAllProcesses(); }

    void start(const char16_t* arguments) {
        ASSERT_TRUE(CreateProcessW(TEXT("MfcProbe"), arguments, NULL, NULL, FALSE, 0, NULL, NULL, NULL, &pi_))
            << "error " << GetLastError();
    }

    DWORD finish() {
        // Device time on a fast clock: generous, as a sanitizer build loads the program slowly.
        EXPECT_EQ(WaitForSingleObject(pi_.hProcess, 600000), WAIT_OBJECT_0);
        DWORD code = 0xdeadbeef;
        EXPECT_TRUE(GetExitCodeProcess(pi_.hProcess, &code));
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
        pi_ = {};
        return code;
    }

    // Starts the dialog and waits until it is up and quiet.
    void startDialog() {
        start(TEXT(""));
        ASSERT_TRUE(logHas("OnSize"));
        settle();
        dialog_ = FindWindowW(nullptr, TEXT("MfcProbe"));
        ASSERT_NE(dialog_, nullptr);
    }

    // Host time: a sanitizer build may take many seconds to show a dialog.
    static constexpr auto kPatience = 60s;

    static void settle() { ASSERT_TRUE(platform::kernel::waitUntilIdle(kPatience)); }

    static bool logHas(const std::string& text) {
        return platform::debug::debugLog().waitFor(
            [&](const platform::debug::LogLine& line) {
                return platform::text::toUtf8(line.text).find(kPrefix + text) != std::string::npos;
            },
            kPatience);
    }

    // The probe's lines so far, without prefix and line end.
    static std::vector<std::string> probeLines(bool withColors = false) {
        std::vector<std::string> lines;
        for (const auto& line : platform::debug::debugLog().lines()) {
            std::string text = platform::text::toUtf8(line.text);
            if (text.rfind(kPrefix, 0) != 0) continue;
            text = text.substr(sizeof(kPrefix) - 1);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            if (!withColors && text.rfind("OnCtlColor", 0) == 0) continue;
            lines.push_back(text);
        }
        return lines;
    }

    RECT screenRectOf(int id) const {
        RECT rect{};
        EXPECT_TRUE(GetWindowRect(GetDlgItem(dialog_, id), &rect));
        return rect;
    }

    static void tap(int x, int y) {
        platform::window::tapDown(x, y);
        platform::window::tapUp(x, y);
        settle();
    }
    void tapControl(int id) {
        RECT r = screenRectOf(id);
        tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    static COLORREF screenPixel(int x, int y) {
        auto screen = platform::window::composeScreenshot();
        return platform::gdi::fromRgb565(screen->row(y)[x]);
    }

    PROCESS_INFORMATION pi_{};
    HWND dialog_ = nullptr;
    platform::testing::TemporaryStorageRoot root_{true};
    platform::testing::FastClock clock_{20};
};

TEST_F(FrameworkTest, InitInstanceReturningFalseEndsTheProgramWithoutAWindow) {
    start(TEXT("quit"));
    EXPECT_EQ(finish(), 0u);
    std::vector<std::string> expected = {
        "app MfcProbe exe MfcProbe",  // the application's name is the executable's
        "handles 1",
        "registry Probe Key profile MfcProbe",
    };
    EXPECT_EQ(probeLines(), expected);
}

TEST_F(FrameworkTest, DialogWithoutTemplateIsNotMadeAndDoModalSaysSo) {
    start(TEXT("missing"));
    EXPECT_EQ(finish(), 0u);
    EXPECT_TRUE(logHas("missing template -1"));
    EXPECT_EQ(FindWindowW(nullptr, TEXT("MfcProbe")), nullptr);
}

TEST_F(FrameworkTest, StringsComeFromTheProgramsStringTable) {
    start(TEXT("strings"));
    EXPECT_EQ(finish(), 0u);
    EXPECT_TRUE(logHas("greeting 1 안녕하세요"));
    EXPECT_TRUE(logHas("missing 0 kept"));
    EXPECT_TRUE(logHas("formatted x=42"));
}

TEST_F(FrameworkTest, DialogLivesThroughItsMessageMapsFromInitialisationToEnd) {
    startDialog();
    // The caption's OK button sends IDOK; CDialog's map gives it to the virtual OnOK.
    PostMessageW(dialog_, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(finish(), 0u);
    // Only the first size notification matters here: how often the dialog
    // manager resizes a shown dialog is its own business.
    auto lines = probeLines();
    auto firstSize =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("OnSize", 0) == 0; });
    if (firstSize != lines.end())
        lines.erase(std::remove_if(firstSize + 1, lines.end(),
                                   [](const std::string& l) { return l.rfind("OnSize", 0) == 0; }),
                    lines.end());
    std::vector<std::string> expected = {
        "app MfcProbe exe MfcProbe",
        "handles 1",
        "registry Probe Key profile MfcProbe",
        "OnInitDialog",
        "DoDataExchange 0",
        "picture bound 1",  // DDX_Control made the member the control's object
        "bitmaps 1",
        "combine 3",                      // COMPLEXREGION
        "OnSize 240 268 client 240 268",  // maximised: the work area less the caption
        "OnOK",
        "DoDataExchange 1",
        "base OnDestroy",  // the base class's map, reached through the chain
        "DoModal 1",
        "main window cleared",  // m_pMainWnd does not outlive the dialog object
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(FrameworkTest, ControlColoursReachTheirHandlerWithTheirKind) {
    startDialog();
    auto lines = probeLines(true);
    auto has = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
    EXPECT_TRUE(has("OnCtlColor 4 from 0")) << "CTLCOLOR_DLG from the dialog itself";
    EXPECT_TRUE(has("OnCtlColor 6 from " + std::to_string(IDC_TEXT))) << "CTLCOLOR_STATIC from the text";

    // The handler's brush paints the dialog and the text's background.
    POINT client{200, 200};
    ClientToScreen(dialog_, &client);
    EXPECT_EQ(screenPixel(client.x, client.y), onScreen(kBackground));
    RECT text = screenRectOf(IDC_TEXT);
    EXPECT_EQ(screenPixel(text.right - 2, text.bottom - 2), onScreen(kBackground));
}

TEST_F(FrameworkTest, PictureButtonShowsItsOnlyImageInEveryState) {
    startDialog();
    HWND picture = GetDlgItem(dialog_, IDC_PICTURE);
    RECT r = screenRectOf(IDC_PICTURE);
    ASSERT_EQ(r.right - r.left, 40);
    ASSERT_EQ(r.bottom - r.top, 40);

    auto expectPicture = [&](const char* state) {
        SCOPED_TRACE(state);
        // A full repaint: the button clears itself before the picture is drawn.
        InvalidateRect(picture, nullptr, TRUE);
        settle();
        // Inside the plus-shaped region: the picture's four quarters, upright.
        EXPECT_EQ(screenPixel(r.left + 15, r.top + 15), onScreen(kRed));
        EXPECT_EQ(screenPixel(r.left + 25, r.top + 15), onScreen(kGreen));
        EXPECT_EQ(screenPixel(r.left + 15, r.top + 25), onScreen(kBlue));
        EXPECT_EQ(screenPixel(r.left + 25, r.top + 25), onScreen(kYellow));
        // Outside it the dialog shows through.
        EXPECT_EQ(screenPixel(r.left + 3, r.top + 3), onScreen(kBackground));
    };
    expectPicture("focused");
    platform::window::tapDown(r.left + 20, r.top + 20);
    settle();
    ASSERT_EQ(SendMessageW(picture, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    expectPicture("pressed");
    platform::window::tapUp(r.left + 20, r.top + 20);
    settle();
    tapControl(IDC_BASE);  // the focus moves on
    ASSERT_NE(GetFocus(), picture);
    expectPicture("normal");
    EnableWindow(picture, FALSE);
    settle();
    expectPicture("disabled");
}

TEST_F(FrameworkTest, TapsReachTheHandlersOfTheClassAndOfItsBase) {
    startDialog();
    RECT r = screenRectOf(IDC_PICTURE);
    // The region is the union of the two bars: a corner is not the button's.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetWindowRgn(GetDlgItem(dialog_, IDC_PICTURE), region), COMPLEXREGION);
    struct Point {
        int x, y;
        bool inside;
    } points[] = {{20, 2, true}, {2, 20, true},  {37, 20, true}, {20, 37, true},
                  {3, 3, false}, {36, 3, false}, {3, 36, false}, {36, 36, false}};
    for (const auto& p : points) EXPECT_EQ(PtInRegion(region, p.x, p.y) != 0, p.inside) << p.x << "," << p.y;
    DeleteObject(region);

    tap(r.left + 3, r.top + 3);
    tap(r.left + 20, r.top + 20);
    tapControl(IDC_BASE);
    std::vector<std::string> clicks;
    for (const auto& line : probeLines())
        if (line.find("clicked") != std::string::npos) clicks.push_back(line);
    EXPECT_EQ(clicks, (std::vector<std::string>{"picture clicked", "base clicked"}));
}

TEST_F(FrameworkTest, AfxMessageBoxIsCaptionedWithTheApplicationsNameAndOwnedByTheMainWindow) {
    startDialog();
    PostMessageW(GetDlgItem(dialog_, IDC_ASK), BM_CLICK, 0, 0);
    settle();
    auto boxes = platform::window::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"MfcProbe");
    EXPECT_EQ(boxes[0].text, u"계속할까요?");
    EXPECT_EQ(boxes[0].owner, dialog_);
    EXPECT_EQ(boxes[0].buttons, (std::vector<int>{IDYES, IDNO}));

    RECT no{};
    GetWindowRect(GetDlgItem(boxes[0].handle, IDNO), &no);
    tap((no.left + no.right) / 2, (no.top + no.bottom) / 2);
    EXPECT_TRUE(logHas("answer 7"));
}

TEST_F(FrameworkTest, WaitCursorNestsAndRestoresTheCursorBefore) {
    startDialog();
    tapControl(IDC_BUSY);
    EXPECT_TRUE(logHas("wait cursor 1 1 restored 1"));
}

}  // namespace
