// The shell: hotkeys, the Start menu, the input panel, what the shell started,
// and the foreground window.
#include <windows.h>
#include <sipapi.h>

#include <cstdio>

#include "platform/kernel/process_control.h"
#include "platform/shell/input_panel.h"
#include "platform/shell/launches.h"
#include "platform/text/utf.h"
#include "platform/window/hotkeys.h"
#include "platform/window/window.h"
#include "simulator/automation/program.h"
#include "simulator/automation/terminal.h"
#include "simulator/shell/shell_windows.h"

namespace sim {
namespace {

using platform::text::toUtf8;

// The registrations are read under the window lock and returned as a copy, so callers walk them
// after the lock is released.
std::vector<platform::window::Hotkey> hotkeyTable() {
    platform::window::WindowLock lock(platform::window::windowLock());
    return platform::window::registeredHotkeys();
}

std::string ownerOf(const platform::window::Hotkey& hotkey) {
    auto process = platform::kernel::findProcess(hotkey.processId);
    // A process that cannot be found gives "?", e.g. "? (process 42)".
    std::string name = process ? toUtf8(process->name) : "?";
    return name + " (process " + std::to_string(hotkey.processId) + ")";
}

bool ownedBy(const platform::window::Hotkey& hotkey, std::string_view program) {
    auto process = platform::kernel::findProcess(hotkey.processId);
    // False when the owning process is no longer found.
    return process && runsProgram(*process, program);
}

std::string hex(unsigned value, int digits = 2) {
    char text[16];
    // Zero-padded to the given width: hex(0x1B) gives "0x1B", hex(5) gives "0x05", hex(0x1234, 8)
    // gives "0x00001234".
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string describe(const platform::window::Hotkey& hotkey) {
    return "key " + hex(hotkey.vk) + " " + modifiersText(hotkey.modifiers) + " by " + ownerOf(hotkey);
}

// "\Windows\KeyView.exe" and "KeyView.exe" name the same program; a name is
// compared with the file name.
bool sameProgram(const std::u16string& imagePath, std::string_view program) {
    // Builds a ProcessInfo from the path alone, so runsProgram matches a recorded launch the same
    // way it matches a running process; the name is the text after the last backslash, or the
    // whole path if there is none.
    platform::kernel::ProcessInfo info;
    info.imagePath = imagePath;
    const size_t slash = imagePath.find_last_of(u'\\');
    info.name = slash == std::u16string::npos ? imagePath : imagePath.substr(slash + 1);
    return runsProgram(info, program);
}

std::string windowText(HWND hwnd, bool className) {
    WCHAR text[256] = {};
    // The buffer starts zeroed, so a call that fails gives an empty text; longer texts are cut to
    // 255 characters.
    if (className) GetClassNameW(hwnd, text, 256);
    else GetWindowTextW(hwnd, text, 256);
    return toUtf8(text);
}

}  // namespace

Result Terminal::hotkeys() {
    settle();
    Result result = Result::success();
    char line[160];
    // The header uses the same column widths as the rows below it.
    std::snprintf(line, sizeof line, "%-5s  %-15s  %-6s  %-10s  %s", "KEY", "MODIFIERS", "ID", "WINDOW", "OWNER");
    result.output.push_back(line);
    for (const auto& hotkey : hotkeyTable()) {
        std::snprintf(line, sizeof line, "%-5s  %-15s  %-6s  %-10s  ", hex(hotkey.vk).c_str(),
                      modifiersText(hotkey.modifiers).c_str(), hex(static_cast<unsigned>(hotkey.id)).c_str(),
                      hex(static_cast<unsigned>(reinterpret_cast<uintptr_t>(hotkey.hwnd)), 8).c_str());
        // The owner is appended after the padded columns, since its length varies.
        result.output.push_back(line + ownerOf(hotkey));
    }
    return result;
}

Result Terminal::startMenu(bool open) {
    settle();
    HWND menu = FindWindowW(shell::kStartMenuClass, nullptr);
    if (!menu) return Result::failure("there is no Start menu (no shell runs)");
    // The message is only posted, so the settle after it is what lets the menu act before its
    // visibility is checked.
    PostMessageW(menu, open ? shell::kOpenStartMenu : shell::kCloseStartMenu, 0, 0);
    settle();
    // Success only if visibility now matches the request: visible after opening, hidden after
    // closing.
    if ((IsWindowVisible(menu) != FALSE) != open)
        return Result::failure(std::string("the Start menu did not ") + (open ? "open" : "close"));
    return Result::success();
}

Result Terminal::activate(const WindowSelector& window) {
    settle();
    auto found = findTopLevel(window);
    if (!found) return Result::failure("no " + window.describe());
    if (!SetForegroundWindow(found->handle))
        return Result::failure("cannot bring " + window.describe() + " to the front");
    settle();
    return Result::success();
}

Result Terminal::sip(bool show) {
    settle();
    if (!SipShowIM(show ? SIPF_ON : SIPF_OFF)) return Result::failure("there is no input panel (no shell runs)");
    settle();
    return Result::success();
}

Result Terminal::expectSip(bool on) {
    settle();
    auto shown = platform::shell::inputPanelShown();
    // No value means there is no input panel at all, which is reported apart from on or off.
    if (!shown) return Result::mismatch(std::string("the input panel ") + (on ? "on" : "off"), "no input panel");
    if (*shown == on) return Result::success();
    return Result::mismatch(std::string("the input panel ") + (on ? "on" : "off"), *shown ? "on" : "off");
}

Result Terminal::expectHotkey(UINT vk, std::optional<UINT> modifiers, bool registered,
                              std::optional<std::string_view> program) {
    settle();
    std::string what = "key " + hex(vk);
    if (modifiers) what += " " + modifiersText(*modifiers);
    if (program) what += " by " + withExe(*program);
    std::vector<std::string> matching;
    std::vector<std::string> sameKey;
    for (const auto& hotkey : hotkeyTable()) {
        if (hotkey.vk != vk) continue;
        // Every hotkey of this key is kept, whatever its modifiers or owner, so a failed
        // expectation can show the near misses.
        sameKey.push_back(describe(hotkey));
        if (modifiers && hotkey.modifiers != *modifiers) continue;
        if (program && !ownedBy(hotkey, *program)) continue;
        matching.push_back(describe(hotkey));
    }
    // Succeeds when the outcome matches the expectation: some match when one is expected, none
    // when none is.
    if (registered == !matching.empty()) return Result::success();
    auto join = [](const std::vector<std::string>& texts) {
        std::string out;
        for (const auto& t : texts) out += (out.empty() ? "" : ", ") + t;
        return out;
    };
    if (registered)
        return Result::mismatch("a hotkey " + what, sameKey.empty() ? "no hotkey of that key" : join(sameKey));
    // When none was expected, only the hotkeys that did match are shown.
    return Result::mismatch("no hotkey " + what, join(matching));
}

Result Terminal::expectNoHotkeys(std::optional<std::string_view> program) {
    settle();
    std::string registered;
    for (const auto& hotkey : hotkeyTable()) {
        if (program && !ownedBy(hotkey, *program)) continue;
        registered += (registered.empty() ? "" : ", ") + describe(hotkey);
    }
    if (registered.empty()) return Result::success();
    return Result::mismatch(program ? "no hotkey registered by " + withExe(*program)
                                    : std::string("no hotkey registered"),
                            registered);
}

Result Terminal::expectLaunched(std::string_view program, std::optional<std::vector<std::string>> argList) {
    settle();
    std::optional<std::string> args;
    // The arguments are joined into one command line, which is compared as a whole string.
    if (argList) args = commandLineOf(*argList);
    std::string expected = withExe(program) + " started through the shell";
    if (args) expected += " with " + *args;
    const auto launches = platform::shell::launches();
    std::string found;
    for (const auto& launch : launches) {
        const std::string line = toUtf8(launch.commandLine);
        // Without arguments any launch of the program matches; the first match ends the search.
        if (sameProgram(launch.program, program) && (!args || line == *args)) return Result::success();
        // Launches that do not match are gathered, and shown only if none matches.
        found += (found.empty() ? "" : ", ") + toUtf8(launch.program) + (line.empty() ? "" : " " + line);
    }
    return Result::mismatch(expected, found.empty() ? "no launch" : found);
}

Result Terminal::launchedClear() {
    settle();
    platform::shell::clearLaunches();
    return Result::success();
}

Result Terminal::expectActive(std::string_view title) {
    settle();
    // A "class:" prefix compares the class name instead: "class:Dialog" looks for the class
    // "Dialog".
    const bool byClass = title.starts_with("class:");
    const std::string wanted(byClass ? title.substr(6) : title);
    HWND foreground = GetForegroundWindow();
    const std::string expected =
        std::string(byClass ? "a window of class " : "a window titled ") + "\"" + wanted + "\" in the foreground";
    if (!foreground) return Result::mismatch(expected, "no foreground window");
    const std::string text = windowText(foreground, byClass);
    if (text == wanted) return Result::success();
    // The mismatch always shows both the title and the class, whichever was compared.
    return Result::mismatch(expected,
                            "\"" + windowText(foreground, false) + "\" (class " + windowText(foreground, true) + ")");
}

}  // namespace sim
