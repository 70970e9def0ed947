// The automation API: what a person does with a terminal, as calls that tests
// make and that termsim's commands are built on.
//
// Every operation first lets the device settle (waits until it is idle, see
// platform::kernel::waitUntilIdle), so a caller never races the program it
// drives; then it acts or checks and reports a Result. Expectations ("expect…")
// fail with "expected …, found …"; other operations fail with their reason.
//
// Names used throughout:
// - PROGRAM: a device path or a name found in \Windows; ".exe" may be left out.
// - KEY: a registry key with its root, in full or short ("HKLM\Norvane").
// - device paths: "\Nand\x.txt"; host paths are the host's own.
// - windows: a WindowSelector (a top-level window's title, or its class);
//   controls: the window and the control's id.
// - screen coordinates: pixels from the screen's top left corner, as it is
//   turned now.
//
// A Terminal belongs to the thread that made it.
#pragma once

#include <windef.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/automation/parse.h"
#include "simulator/automation/reg_value.h"
#include "simulator/automation/result.h"
#include "simulator/automation/screen_subscription.h"
#include "simulator/automation/screen_words.h"
#include "simulator/automation/window_selector.h"
#include "simulator/device/device.h"
#include "platform/registry/registry_faults.h"
#include "simulator/peripherals/radio_hardware.h"

namespace sim {

struct CamRequestSlot;  // terminal_camapp.cpp
namespace screencast {
class ScreenRecording;
}  // namespace screencast

// Which lines of the debug log to show.
struct LogQuery {
    std::string text;                   // lines containing it (case counts); empty: any
    std::string process;                // lines written by this program ("AirSwitch", ".exe" optional); empty: any
    std::optional<std::regex> pattern;  // lines whose text the regular expression matches somewhere
    size_t last = 0;                    // only the last N of the lines chosen; 0: all of them
};

class Terminal {
public:
    // How long an operation waits for the device to settle before it acts anyway
    // (with a warning on stderr), in host time.
    static constexpr std::chrono::milliseconds kSettleTimeout{10000};
    static constexpr std::chrono::milliseconds kDefaultIdleTimeout{10000};  // host time
    // How long `kill`, and the waits for a process, a window or a message box
    // without a timeout, wait: this much real time, or device time when the
    // clock runs slow.
    static constexpr uint64_t kPatienceMs = 10000;
    // The exit code of a process that `kill` ends.
    static constexpr DWORD kKilledExitCode = 1;
    // The fastest the device clock may run (device ms per host ms).
    static constexpr double kMaxClockRate = 1000000;
    // The slowest: a thousandth of real time. Slower, a short wait would
    // outlast any run.
    static constexpr double kMinClockRate = 0.001;
    // The longest wait and timeout a script may ask for: one day.
    static constexpr uint64_t kMaxWaitMs = 24ull * 60 * 60 * 1000;

    explicit Terminal(Device& device);
    ~Terminal();  // ends a screen recording that runs, writing its file

    Device& device() { return device_; }

    // ---- processes -----------------------------------------------------------
    // Starts PROGRAM with the arguments joined by blanks as its command line
    // (an argument with blanks is put in double quotes).
    Result start(std::string_view program, const std::vector<std::string>& args = {});
    Result ps();
    // Ends every running instance of PROGRAM and waits until they are gone.
    Result kill(std::string_view program);

    // ---- waiting -------------------------------------------------------------
    Result waitIdle(std::chrono::milliseconds hostTimeout = kDefaultIdleTimeout);
    // Waits until no instance of PROGRAM runs; fails if it never ran. Without a
    // timeout (device ms) it waits kPatienceMs of real or device time,
    // whichever is longer, so a fast clock does not cut a slow host short.
    Result waitExit(std::string_view program, std::optional<uint64_t> deviceTimeoutMs = std::nullopt);
    // Lets device time pass.
    Result waitDeviceTime(uint64_t deviceMs);

    // ---- registry ------------------------------------------------------------
    Result regImport(const std::filesystem::path& file);
    // UTF-16LE as the platform's own tools write it, or UTF-8 when asked.
    enum class RegFileEncoding { Utf16, Utf8 };
    Result regExport(std::string_view key, const std::filesystem::path& file,
                     RegFileEncoding encoding = RegFileEncoding::Utf16);
    // The key's subkeys and values (type and data, as regGet shows them); with
    // recursive, every key below it too.
    Result regList(std::string_view key, bool recursive = false);
    Result regSet(std::string_view key, std::string_view name, const RegValue& value);
    // Reports the value as RegValue::describe() writes it.
    Result regGet(std::string_view key, std::string_view name);
    std::optional<RegValue> regValue(std::string_view key, std::string_view name);
    // Without a name: the key and everything below it. With one: that value.
    Result regDelete(std::string_view key, std::optional<std::string_view> name = std::nullopt);

    // ---- files ---------------------------------------------------------------
    // A device path that names a folder (or ends with "\") receives the file
    // under its own name; likewise a host folder for fileGet.
    // filePut copies only a regular host file of at most kMaxFilePutBytes.
    static constexpr uint64_t kMaxFilePutBytes = 256 * 1024 * 1024;
    Result filePut(const std::filesystem::path& hostFile, std::string_view devicePath);
    Result fileGet(std::string_view devicePath, const std::filesystem::path& hostFile);
    // One line per entry: "<DIR>" or the size, then the name; sorted by name.
    Result fileLs(std::string_view deviceFolder);
    // A file, or an empty folder.
    Result fileRm(std::string_view devicePath);
    // The folder and its parents; an existing folder is fine.
    Result mkdir(std::string_view deviceFolder);

    // ---- debug log -----------------------------------------------------------
    // The lines that contain filter (all when empty).
    Result log(std::string_view filter = {});
    Result log(const LogQuery& query);
    // Shows (through show) each line the query chooses as it is written, from
    // now on, until stop() says so or the terminal is interrupted.
    Result logFollow(const LogQuery& query, const std::function<void(const std::string&)>& show,
                     const std::function<bool()>& stop);
    Result logClear();

    // ---- clock ---------------------------------------------------------------
    Result clockRate(double rate);
    Result clockSet(const DateTime& localTime);

    // ---- the screen ----------------------------------------------------------
    // Turns the screen to 0, 90, 180 or 270 degrees while programs run:
    // maximised windows are fitted to the new work area.
    Result rotate(int angle);
    // A PNG of the screen, or of one window as it shows on the screen; missing
    // host folders above the file are created.
    Result screenshot(const std::filesystem::path& file, const std::optional<WindowSelector>& window = std::nullopt);
    // The window tree, one line a window, children indented below their parent.
    Result windows();

    // ---- the screen over time ------------------------------------------------
    // A subscription to the screen's changes (see screen_subscription.h). It
    // does not wait for the device, and may be handed to another thread.
    ScreenSubscription watchScreen();
    // Records the screen into FILE (.webp or .gif; missing host folders are
    // made): a frame whenever it changes, at the device time of the change,
    // until recordScreenStop or, when given, that much device time has passed.
    // One recording at a time.
    Result recordScreen(const std::filesystem::path& file, std::optional<uint64_t> deviceLimitMs = std::nullopt);
    // Ends the recording and writes its file. Fails when none runs, also when
    // the one that ran has ended at its time limit (its file is written).
    Result recordScreenStop();
    // Ends a recording that still runs (a script ended): its outcome, or
    // nullopt when none ran.
    std::optional<Result> endScreenRecording();

    // ---- touch and keys ------------------------------------------------------
    // A tap: a press, the device settles, a release. Fails outside the screen.
    Result tap(int x, int y);
    Result press(int x, int y);
    Result release(int x, int y);
    // A tap on the control with that id in the window: on its centre, or at
    // `at` in the control's own window coordinates.
    Result click(const WindowSelector& window, UINT_PTR id, std::optional<POINT> at = std::nullopt);
    // Hardware keys held together: Press presses them in order and lets them
    // go in reverse order; Down and Up do only that half.
    enum class KeyAction { Press, Down, Up };
    Result key(const std::vector<BYTE>& keys, KeyAction action = KeyAction::Press);
    // Types the text (UTF-8) with the keys that make its characters, Shift held
    // where needed. Fails, typing nothing, when a character has no key.
    Result type(std::string_view text);
    // The input log: every tap and key since it was cleared, and where it went.
    Result input();
    Result inputClear();

    // ---- windows, message boxes and the cursor ------------------------------
    // Waits (device ms) until the window shows.
    Result waitWindow(const WindowSelector& window, std::optional<uint64_t> deviceTimeoutMs = std::nullopt);
    // Waits (device ms) until a message box shows.
    Result waitMessageBox(std::optional<uint64_t> deviceTimeoutMs = std::nullopt);
    // Presses the button with that id (IDOK, IDYES, …) of the top-most message box.
    Result answer(int buttonId);
    // Taps the OK button in the window's caption.
    Result close(const WindowSelector& window);
    // The text of the window, or of its control with that id, as one output line.
    Result text(const WindowSelector& window, std::optional<UINT_PTR> id = std::nullopt);
    Result expectText(const WindowSelector& window, std::optional<UINT_PTR> id, std::string_view text);
    // Waits (device ms) until the control is in that state.
    Result waitControl(const WindowSelector& window, UINT_PTR id, ControlState state,
                       std::optional<uint64_t> deviceTimeoutMs = std::nullopt);
    // The window under a screen point and the controls down to the one that
    // takes it: handle, class, title, id, process.
    Result at(int x, int y);
    // Posts a message to the window, or sends it and reports what the window
    // procedure returned. A send that has not returned once the device is idle
    // (a message box waits for an answer) is reported and left to return later.
    Result post(const WindowSelector& window, UINT message, WPARAM wParam, LPARAM lParam);
    Result send(const WindowSelector& window, UINT message, WPARAM wParam, LPARAM lParam);
    // ---- camera ("CAM1:") ----------------------------------------------------
    // What the sensor looks at: "test" for the synthetic test scene, else a
    // host PNG or JPEG file stretched over the sensor.
    Result cameraScene(std::string_view testOrHostFile);
    // Preview frames per second of device time.
    Result cameraFps(uint64_t fps);
    // Turns on one of the driver's failure switches (camera::cameraFaults()),
    // or "ok" turns them all off.
    Result cameraFail(std::string_view what);
    // The driver's state and counters, one line each.
    Result cameraStatus();
    // The reads since the last `requestsClear("CAM1:")`, numbered from 1: the
    // length word as given and the bytes delivered.
    Result cameraReads();
    // The index-th read had this length word and, when given, delivered this many bytes.
    Result expectCameraRead(size_t index, DWORD lengthWord, std::optional<DWORD> bytes = std::nullopt);
    Result expectCameraReads(size_t count);
    // ---- battery -------------------------------------------------------------
    // The main battery's voltage in millivolts, as the power-status query reports it.
    Result battery(DWORD millivolts);
    // The power-status query fails (true) or answers again (false).
    Result batteryFails(bool fails);
    // "3900 mV" or "3900 mV, query fails".
    Result batteryStatus();

    // ---- radios and Radiokit -------------------------------------------------
    Result radioPower(Radio radio, RadioPower power);
    // Switching the radio fails (true) or works again (false).
    Result radioSwitchFails(Radio radio, bool fails);
    // Switching takes this much device time.
    Result radioDelay(Radio radio, DWORD deviceMs);
    // The state query returns this result (nullopt: 0, or -1 when unknown).
    Result radioQueryResult(Radio radio, std::optional<LONG> result);
    // The Radiokit calls since the last radioClear, one line each.
    Result radioCalls();
    Result radioClear();
    enum class RadiokitBuild { Full, Partial };
    // Installs that build of the library as \Windows\Radiokit.dll.
    Result radiokitInstall(RadiokitBuild build);
    // Removes \Windows\Radiokit.dll; fine when it is not there.
    Result radiokitRemove();

    // ---- failure switches of the stand-in (docs/termsim.md, "Failure switches") --
    // COM and imaging: a name of imagingSwitches() turns that switch on; "ok"
    // turns them all off.
    Result imagingFail(std::string_view what);
    Result imagingStatus();
    // Allocations fail: of one process (a process id, or a program with one
    // running instance) or of all, once `after` more have succeeded.
    Result memoryFail(std::optional<std::string_view> process, uint64_t after = 0);
    Result memoryOk();
    Result memoryStatus();
    // The subkey KEY fails to enumerate in its parent, or to open.
    Result regFail(platform::registry::KeyFault fault, std::string_view key);
    Result regFailOk();
    Result regFailures();
    // String id is missing from the program's module (every process of it).
    Result stringMissing(std::string_view program, UINT id);
    Result stringsOk();
    Result missingStrings();

    // ---- device requests -----------------------------------------------------
    // DEVICE: a recording stream driver ("NDS0:", "CAM1:"; case and the colon are free).
    // The requests since the last clear, one line each, numbered from 1.
    Result requests(std::string_view device);
    // Clears the camera's reads too.
    Result requestsClear(std::string_view device);
    // "NDS0:" is there (true) or missing (false).
    Result ndisPresent(bool present);
    // "NDS0:" fails its requests (true) or answers them again (false).
    Result ndisFails(bool fails);

    // ---- expectations --------------------------------------------------------
    Result expectLog(std::string_view text);
    Result expectLogOrder(const std::vector<std::string>& texts);
    Result expectNoLog(std::string_view text);
    // The instance of PROGRAM that ended last ended with this code.
    Result expectExit(std::string_view program, DWORD code);
    // count unset: at least one instance runs.
    Result expectRunning(std::string_view program, std::optional<size_t> count = std::nullopt);
    // `*` and `?` may appear in the last component.
    Result expectFile(std::string_view devicePath);
    Result expectNoFile(std::string_view devicePath);
    // The file (the newest match when the last component has `*` or `?`) is a
    // picture of width × height that decodes as format ("bmp" or "jpg"), or as
    // what its first bytes say when format is empty.
    Result expectImage(std::string_view devicePath, int width, int height, std::string_view format = {});
    // The words are read by the value's type (see RegValue::matches).
    Result expectReg(std::string_view key, std::string_view name, const std::vector<std::string>& value);
    Result expectReg(std::string_view key, std::string_view name, DWORD value);
    Result expectReg(std::string_view key, std::string_view name, std::string_view text);
    Result expectNoReg(std::string_view key, std::optional<std::string_view> name = std::nullopt);
    // Focus: the window or one of its controls has the keyboard focus.
    Result expectWindow(const WindowSelector& window, WindowState state);
    Result expectControl(const WindowSelector& window, UINT_PTR id, ControlState state);
    // The control's rectangle in its parent's client coordinates.
    Result expectControlRect(const WindowSelector& window, UINT_PTR id, const RECT& rect);
    // The top-most message box shows this text (its line breaks read as blanks)
    // and, when given, this caption and these buttons (ids left to right).
    Result expectMessageBox(std::string_view text, std::optional<std::string_view> caption = std::nullopt,
                            std::optional<std::vector<int>> buttons = std::nullopt);
    Result expectNoMessageBox();
    // The modal dialog (or message box) titled so that ended last returned this
    // (what DialogBoxParamW or MessageBoxW gave its caller).
    Result expectDialogResult(std::string_view title, long result);
    Result expectCursor(platform::window::CursorKind cursor);
    // The screen's pixel, compared at the screen's 16-bit depth.
    Result expectPixel(int x, int y, COLORREF color);
    // The key events programs injected (keybd_event) since the input log was
    // cleared, in order, written as parseKeyEvents reads them ("none" for none).
    Result expectInjected(std::string_view keyLog);

    // ---- the shell -------------------------------------------------------------
    // Every registered hotkey, one line each: key, modifiers, id, window, owner.
    Result hotkeys();
    // Opens or closes the Start menu, as its button or Escape would.
    Result startMenu(bool open);
    // Brings the window to the foreground, as the shell's task list does
    // (SetForegroundWindow), also a hidden one.
    Result activate(const WindowSelector& window);
    // Shows or hides the input panel (SipShowIM).
    Result sip(bool show);
    Result expectSip(bool on);
    // A hotkey of key vk is (or is not) registered. modifiers (MOD_* with
    // MOD_KEYUP) unset: with any modifiers; set: exactly those. With a program,
    // only hotkeys owned by a process of that program count.
    Result expectHotkey(UINT vk, std::optional<UINT> modifiers, bool registered,
                        std::optional<std::string_view> program = std::nullopt);
    // No hotkey is registered at all, or none by a process of the program.
    Result expectNoHotkeys(std::optional<std::string_view> program = std::nullopt);
    // A program was started through the shell (ShellExecuteEx) since the last
    // launchedClear; with args, with exactly the command line they make (as
    // start makes it: joined by blanks, one with blanks in double quotes).
    Result expectLaunched(std::string_view program, std::optional<std::vector<std::string>> args = std::nullopt);
    Result launchedClear();
    // The foreground window has this title, or this class written "class:NAME".
    Result expectActive(std::string_view title);

    // ---- camera application --------------------------------------------------
    // Calls one export of the camera library on the running camera application's
    // thread (CamApp.exe) and reports its result, also through *value. The
    // arguments are the words of termsim's `cam` (docs/termsim.md). Fails when
    // no camera application runs, or when the export has not returned once the
    // device is idle (a message box is up); it is then still pending.
    Result cam(std::string_view exportName, const std::vector<std::string>& args, long* value = nullptr);
    // Starts one export on the application's thread without waiting for it, so
    // that the next cam can call another while it runs (CamClose during a
    // CamCapture that shows a message box). Its result is reported by the next
    // cam or waitCam once it has returned.
    Result camAsync(std::string_view exportName, const std::vector<std::string>& args);
    // CamRawData COUNT, and the bytes it copied written to a host file.
    Result camRawData(DWORD count, const std::filesystem::path& file, long* value = nullptr);
    // Waits (device ms) until every export started has returned, and reports them.
    Result waitCam(std::optional<uint64_t> deviceTimeoutMs = std::nullopt);
    // The result of the last `cam` that returned.
    std::optional<long> lastCamResult() const { return lastCamResult_; }
    // The index-th request since the last clear (from 1) has this code and, when
    // given, exactly this input.
    Result expectRequest(std::string_view device, size_t index, DWORD code,
                         const std::optional<std::vector<BYTE>>& input = std::nullopt);
    Result expectRequests(std::string_view device, size_t count);
    Result expectRadio(Radio radio, RadioPower power);
    // The Radiokit calls since the last radioClear, each as RadioCall::describe
    // writes it ("SetWLANPowerControl(1) -> 1"); blanks count only between words.
    Result expectRadioCalls(const std::vector<std::string>& calls);

    // ---- interrupting --------------------------------------------------------
    // Asks the operation under way to give up soon (it then fails with
    // "interrupted"); safe to call from a signal handler or another thread.
    // Waits and follows look at it; the device runs on.
    void interrupt() { interrupted_.store(true); }
    void clearInterrupt() { interrupted_.store(false); }
    bool interrupted() const { return interrupted_.load(); }

private:
    // How often a long wait looks for an interruption, in host time, and the
    // device time that makes at the clock's rate (at most INFINITE - 1 ms).
    static constexpr std::chrono::milliseconds kInterruptCheck{100};
    static uint64_t interruptStepMs();
    // Waits until the device is idle; false (after a warning) on timeout.
    bool settle();
    // kPatienceMs of real time in device time, and never less than that much device time.
    static uint64_t patienceMs();
    // Settles and checks, again and again, until the condition holds or the
    // device time is up.
    bool settleUntil(const std::function<bool()>& condition, uint64_t deviceTimeoutMs);

    Device& device_;
    struct CamCall {
        bool async = false;
        std::optional<std::filesystem::path> rawFile;
    };
    Result callCam(std::string_view exportName, const std::vector<std::string>& args, const CamCall& how, long* value);
    // Reports (and forgets) the calls at the front of camPending_ that have returned.
    void collectCamResults(Result& result);

    // The camera requests the application holds, oldest first; kept until they
    // have returned and been reported.
    std::deque<std::shared_ptr<CamRequestSlot>> camPending_;
    std::optional<long> lastCamResult_;
    std::unique_ptr<screencast::ScreenRecording> screenRecording_;
    std::atomic<bool> interrupted_{false};
};

}  // namespace sim
