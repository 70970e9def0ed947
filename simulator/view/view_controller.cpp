/*
 * Turns page messages and automation command lines into termsim command lines that run on the
 * Terminal's thread, and sends results, status and screen frames back through the ViewServer. The
 * server-thread entry points (clientMessage, command, clientJoined) check their input there and
 * push the real work onto the DeviceQueue, whose jobs call runCommand, press, release, key or
 * typeText. afterAction then waits for the device to settle and broadcasts the status. Taps and
 * keys run through runQuiet and are recorded here: a press or key-down is held in pendingPress_ or
 * pendingKeyDown_ until its other half shows whether the pair makes one tap or key line. attach
 * must come before the server starts, since replies are skipped while server_ is null.
 */
#include "simulator/view/view_controller.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/gdi/png_writer.h"
#include "platform/kernel/device_clock.h"
#include "platform/kernel/process_control.h"
#include "platform/power/battery.h"
#include "platform/text/utf.h"
#include "platform/window/screen.h"
#include "simulator/automation/key_names.h"
#include "simulator/termsim/script_runner.h"
#include "simulator/view/log_stream.h"
#include "simulator/view/page_files.h"
#include "simulator/view/screen_frame.h"
#include "simulator/view/screen_inspector.h"

namespace sim::view {
namespace {

using nlohmann::json;

// How far a finger may move between press and release and still tap.
constexpr int kTapSlop = 3;
// How long (host time) an action waits for the device to settle before the
// pages get its status.
constexpr std::chrono::milliseconds kActionSettle{2000};

// Builds the error answer that the server's thread sends for input refused before it reaches the
// queue.
std::string errorJson(const std::string& message) { return json{{"type", "error"}, {"message", message}}.dump(); }

// Splits a runner's output for the "lines" array. getline drops each newline, so "a\nb\n" gives
// two lines, not three, and empty text gives none.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// A key as the page names it: a code (13) or a word termsim reads ("RETURN", "0xD8").
std::optional<BYTE> keyOf(const json& key) {
    // Integer codes are taken only in 1..0xFE, so 0 and 255 give nullopt, which the page sees as
    // "not a key".
    if (key.is_number_integer()) {
        const auto code = key.get<long long>();
        if (code < 1 || code > 0xFE) return std::nullopt;
        return static_cast<BYTE>(code);
    }
    // A string goes through termsim's key-name parser, so the page accepts the names a script
    // uses.
    if (key.is_string()) return parseVirtualKey(key.get<std::string>());
    return std::nullopt;
}

std::optional<int> coordinate(const json& message, const char* name) {
    auto found = message.find(name);
    // A missing field or a non-number such as "ten" gives nullopt, which the caller answers with
    // its "needs x and y" error.
    if (found == message.end() || !found->is_number()) return std::nullopt;
    const double value = found->get<double>();
    // Non-finite or very large values are refused before the cast to int. Fractions round down, so
    // 10.7 gives 10 and -0.5 gives -1, which later counts as outside the screen.
    if (!std::isfinite(value) || std::fabs(value) > 1e6) return std::nullopt;
    return static_cast<int>(std::floor(value));
}

// The rect goes out as left, top, width, height: a window from (10,20) to (110,70) becomes
// [10,20,100,50].
json windowJson(const platform::window::WindowInfo& window) {
    return {{"title", platform::text::toUtf8(window.title)},
            {"class", platform::text::toUtf8(window.className)},
            {"id", window.id},
            {"rect",
             {window.rect.left, window.rect.top, window.rect.right - window.rect.left,
              window.rect.bottom - window.rect.top}}};
}

// The keys that type a character: a letter or digit, a blank, Shift with a
// capital; nothing for what the hardware keys cannot type.
std::optional<std::vector<BYTE>> keysFor(char16_t c) {
    // A lower-case letter is its upper-case virtual key alone, so 'a' gives 'A'. An upper-case
    // letter puts VK_SHIFT before the same key.
    if (c >= u'a' && c <= u'z') return std::vector<BYTE>{static_cast<BYTE>(c - u'a' + 'A')};
    if (c >= u'A' && c <= u'Z') return std::vector<BYTE>{VK_SHIFT, static_cast<BYTE>(c)};
    if (c >= u'0' && c <= u'9') return std::vector<BYTE>{static_cast<BYTE>(c)};
    if (c == u' ') return std::vector<BYTE>{VK_SPACE};
    if (c == u'\n') return std::vector<BYTE>{VK_RETURN};
    // Any other character, such as ';', has no key sequence, and typeText stops at it.
    return std::nullopt;
}

// Joins the keys with '+' after "key ", so Shift with 'A' becomes one line naming both keys.
std::string keyLine(const std::vector<BYTE>& keys) {
    std::string line = "key ";
    for (size_t i = 0; i < keys.size(); ++i) line += (i ? "+" : "") + virtualKeyName(keys[i]);
    return line;
}

}  // namespace

// Only references are kept, so the Terminal, table, recorder and queue must outlive the
// controller.
ViewController::ViewController(Terminal& terminal, const CommandTable& commands, Recorder& recorder, DeviceQueue& queue)
    : terminal_(terminal), commands_(commands), recorder_(recorder), queue_(queue) {}

void ViewController::screenChanged() {
    // exchange lets only the first call of a burst post a frame job. Later calls return until
    // pushFrame clears the flag, so ten changes made before the server thread runs give one frame.
    // Nothing is posted before attach.
    if (!server_ || framePending_.exchange(true)) return;
    server_->post([this] { pushFrame(std::nullopt); });
}

void ViewController::requestQuit() {
    // The exchange makes only the first call act. Pages are sent a quit message and the
    // DeviceQueue is closed.
    if (quit_.exchange(true)) return;
    if (server_) server_->broadcastText(json{{"type", "quit"}}.dump());
    queue_.close();
}

// ---- the Terminal's thread ------------------------------------------------

ViewController::Outcome ViewController::runCommand(const std::string& line, bool record) {
    // A half-recorded press or key-down is written before the command's own recorded line, so the
    // recording keeps the order things happened in.
    flushPending();
    std::ostringstream out;
    // The recorder goes to the runner only when record is set. A page command with "record": false
    // still runs but leaves no line.
    ScriptRunner runner(terminal_, commands_, out, {.echoCommands = false, .recorder = record ? &recorder_ : nullptr});
    runner.runText(line, "view", std::filesystem::current_path());
    Outcome outcome{runner.allPassed(), splitLines(out.str())};
    // A command that stopped the runner ends the view too.
    if (runner.stopped()) requestQuit();
    // Every command, automation ones included, waits for the device to settle and broadcasts the
    // status before its outcome is returned.
    afterAction();
    return outcome;
}

ViewController::Outcome ViewController::runQuiet(const std::string& line) {
    // Runs without flushing, recording or broadcasting a status. press, release, key and typeText
    // use it because they record their own lines and their callers run afterAction.
    std::ostringstream out;
    ScriptRunner runner(terminal_, commands_, out, {.echoCommands = false});
    runner.runText(line, "view", std::filesystem::current_path());
    return {runner.allPassed(), splitLines(out.str())};
}

void ViewController::afterAction() {
    // What the action set off is done before the status goes out; the screen
    // goes out by itself when it changes (ScreenFeed).
    platform::kernel::waitUntilIdle(kActionSettle);
    if (server_) server_->broadcastText(statusJson());
}

// Each pending half becomes a line of its own: a held press as "press X Y", a held key as "key
// NAME down". Both are reset so each is written once.
void ViewController::flushPending() {
    if (pendingPress_) {
        recorder_.add("press " + std::to_string(pendingPress_->x) + " " + std::to_string(pendingPress_->y));
        pendingPress_.reset();
    }
    if (pendingKeyDown_) {
        recorder_.add("key " + virtualKeyName(*pendingKeyDown_) + " down");
        pendingKeyDown_.reset();
    }
}

void ViewController::press(int x, int y) {
    flushPending();
    // Named before the press, while the screen still shows what was tapped.
    const std::string line = tapLine(inspectPoint(x, y));
    Outcome outcome = runQuiet("press " + std::to_string(x) + " " + std::to_string(y));
    // A press the device refused is not held, so a later successful release records only "release
    // X Y".
    if (outcome.ok) pendingPress_ = PendingPress{x, y, line};
}

void ViewController::release(int x, int y) {
    // The pending press is taken out first so that flushPending writes only a held key, not this
    // press as a separate line.
    std::optional<PendingPress> pressed = std::exchange(pendingPress_, std::nullopt);
    flushPending();
    Outcome outcome = runQuiet("release " + std::to_string(x) + " " + std::to_string(y));
    // When the release fails, only the held press (if any) is written, on its own.
    if (!outcome.ok) {
        if (pressed) recorder_.add("press " + std::to_string(pressed->x) + " " + std::to_string(pressed->y));
        return;
    }
    // Within kTapSlop (3) on both axes, the pair is one tap. Press 10,10 with release 12,13
    // records the tap line; release at 14,10 moved 4, so it records the press and the release.
    if (pressed && std::abs(pressed->x - x) <= kTapSlop && std::abs(pressed->y - y) <= kTapSlop) {
        recorder_.add(pressed->tapLine);
        return;
    }
    if (pressed) recorder_.add("press " + std::to_string(pressed->x) + " " + std::to_string(pressed->y));
    recorder_.add("release " + std::to_string(x) + " " + std::to_string(y));
}

void ViewController::key(BYTE vk, bool down) {
    // As in release, the held key is taken out before flushPending so that it can pair with this
    // event.
    const std::optional<BYTE> heldAlone = std::exchange(pendingKeyDown_, std::nullopt);
    flushPending();
    const std::string name = virtualKeyName(vk);
    Outcome outcome = runQuiet("key " + name + (down ? " down" : " up"));
    // A different key that was held alone is written as its own down, even when this event fails,
    // so holding one key and pressing another keeps both in the recording.
    if (heldAlone && *heldAlone != vk) recorder_.add("key " + virtualKeyName(*heldAlone) + " down");
    if (!outcome.ok) return;
    // A down is held back until its up or another event arrives. Down then up of the same key
    // records "key NAME", an up with nothing held records "key NAME up", and a failed event
    // records nothing of its own.
    if (down) {
        pendingKeyDown_ = vk;
    } else if (heldAlone == vk) {
        recorder_.add("key " + name);
    } else {
        recorder_.add("key " + name + " up");
    }
}

void ViewController::typeText(ClientId client, const std::u16string& text) {
    flushPending();
    // Characters are typed and recorded one at a time. At the first one that cannot be typed or
    // that fails, the page gets an answer and the rest are dropped, so "a;" types and records 'a'
    // and then reports ';'.
    for (char16_t c : text) {
        auto keys = keysFor(c);
        if (!keys) {
            if (server_)
                server_->sendText(client,
                                  errorJson("the keys cannot type \"" + platform::text::toUtf8(std::u16string(1, c)) +
                                            "\" (letters, digits and blanks only)"));
            return;
        }
        const std::string line = keyLine(*keys);
        Outcome outcome = runQuiet(line);
        if (!outcome.ok) {
            // A failed key line is answered as a result with ok false and no id.
            reply(client, line, outcome, std::nullopt);
            return;
        }
        recorder_.add(line);
    }
}

void ViewController::reply(ClientId client, const std::string& line, const Outcome& outcome,
                           std::optional<long long> id) {
    if (!server_) return;
    json message{{"type", "result"}, {"line", line}, {"ok", outcome.ok}, {"lines", outcome.lines}};
    // The id is echoed only when the page sent an integer one, so the page can match answers to
    // its commands.
    if (id) message["id"] = *id;
    server_->sendText(client, message.dump());
}

std::string ViewController::statusJson() const {
    json status{{"type", "status"}};
    json battery{{"mv", platform::power::batteryVoltage()}};
    // When the power status cannot be read, the report says so instead of leaving the field out.
    if (auto report = platform::power::batteryStatus()) {
        battery["report"] = "GetSystemPowerStatusEx2: BatteryVoltage " + std::to_string(report->BatteryVoltage) +
            " mV, BatteryLifePercent " + std::to_string(report->BatteryLifePercent) + ", ACLineStatus " +
            std::to_string(report->ACLineStatus);
    } else {
        battery["report"] = "GetSystemPowerStatusEx2 fails";
    }
    status["battery"] = battery;
    json radios = json::object();
    // Each radio is shown as on, off or unknown; any other RadioPower value counts as unknown.
    for (Radio radio : {Radio::Wlan, Radio::Bluetooth}) {
        const RadioPower power = terminal_.device().peripherals().radios().power(radio);
        radios[std::string(radioName(radio))] = power == RadioPower::On ? "on"
            : power == RadioPower::Off                                  ? "off"
                                                                        : "unknown";
    }
    status["radios"] = radios;
    status["rotation"] = platform::window::rotationAngle();
    const auto& clock = platform::kernel::deviceClock();
    // The local time as the device reads it: milliseconds since 1601.
    const int64_t localMs = clock.localTimeMs();
    FILETIME fileTime{};
    // FILETIME counts 100 ns units since 1601, which is ten thousand per millisecond: 1 ms becomes
    // 10000 units, split into its low and high 32 bits.
    const uint64_t units = static_cast<uint64_t>(localMs) * 10000;
    fileTime.dwLowDateTime = static_cast<DWORD>(units & 0xFFFFFFFF);
    fileTime.dwHighDateTime = static_cast<DWORD>(units >> 32);
    SYSTEMTIME time{};
    char local[48] = "";
    // If the conversion fails, local stays empty and "local" is sent as an empty string.
    if (FileTimeToSystemTime(&fileTime, &time))
        std::snprintf(local, sizeof local, "%04d-%02d-%02d %02d:%02d:%02d", time.wYear, time.wMonth, time.wDay,
                      time.wHour, time.wMinute, time.wSecond);
    status["clock"] = {{"deviceMs", clock.nowMs()}, {"rate", clock.rate()}, {"local", local}};
    json processes = json::array();
    // Only running processes are listed.
    for (const auto& process : platform::kernel::processes())
        if (process.running) processes.push_back({{"id", process.id}, {"name", platform::text::toUtf8(process.name)}});
    status["processes"] = processes;
    status["recording"] = {{"on", recorder_.recording()}, {"file", recorder_.file().string()}};
    return status.dump();
}

// ---- the server's thread ----------------------------------------------------

std::optional<ServerHandler::PageFile> ViewController::pageFile(std::string_view path) {
    // Both "/" and "/index.html" serve the page. Any other unknown path returns nullopt and the
    // server answers 404.
    if (path == "/" || path == "/index.html") return PageFile{pageHtml(), "text/html; charset=utf-8"};
    if (path == "/style.css") return PageFile{pageStyle(), "text/css; charset=utf-8"};
    if (path == "/script.js") return PageFile{pageScript(), "text/javascript; charset=utf-8"};
    return std::nullopt;
}

void ViewController::command(std::string line, std::function<void(std::string json)> reply) {
    // After quit nothing is queued, but the caller still gets a JSON answer with ok false.
    if (quit_.load()) {
        reply(json{{"ok", false}, {"lines", {"the view is ending"}}}.dump());
        return;
    }
    // The line runs on the Terminal's thread, and reply is called there too, so the server side
    // posts it back to its own thread.
    queue_.push([this, line = std::move(line), reply = std::move(reply)] {
        Outcome outcome = runCommand(line);
        reply(json{{"ok", outcome.ok}, {"lines", outcome.lines}}.dump());
    });
}

std::vector<uint8_t> ViewController::screenPng() {
    // Composes and encodes on the server's thread, at the moment of the request.
    return platform::gdi::encodePng(*platform::window::composeScreenshot());
}

void ViewController::clientJoined(ClientId client) {
    // A new page gets a frame of its own at once instead of waiting for the next change, then the
    // log backlog. statusJson belongs to the Terminal's thread, so the status is queued and
    // arrives later.
    pushFrame(client);
    server_->sendText(client, LogStream::backlog());
    queue_.push([this, client] {
        if (server_) server_->sendText(client, statusJson());
    });
}

void ViewController::clientMessage(ClientId client, std::string text) {
    // Parsing with exceptions off turns malformed text into a discarded value. That value is
    // answered with an error and the page stays open.
    json message = json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object() || !message.contains("type") || !message["type"].is_string()) {
        server_->sendText(client, errorJson("not a message the view knows (JSON with a \"type\")"));
        return;
    }
    const std::string type = message["type"].get<std::string>();
    // Inspect is answered at once on the server's thread. assert is echoed back, and is false when
    // absent.
    if (type == "inspect") {
        auto x = coordinate(message, "x"), y = coordinate(message, "y");
        if (!x || !y) {
            server_->sendText(client, errorJson("inspect needs x and y"));
            return;
        }
        const PointInfo point = inspectPoint(*x, *y);
        json answer{{"type", "inspect"},
                    {"x", *x},
                    {"y", *y},
                    {"tap", tapLine(point)},
                    {"expectations", expectationLines(point)},
                    {"assert", message.value("assert", false)}};
        if (point.window) answer["window"] = windowJson(*point.window);
        if (point.control) answer["control"] = windowJson(*point.control);
        server_->sendText(client, answer.dump());
        return;
    }
    if (type == "command") {
        if (!message.contains("line") || !message["line"].is_string()) {
            server_->sendText(client, errorJson("command needs a line"));
            return;
        }
        std::optional<long long> id;
        if (message.contains("id") && message["id"].is_number_integer()) id = message["id"].get<long long>();
        // Recording stays on unless the page sends "record" as false.
        const bool record = !message.contains("record") || message["record"] != false;
        queue_.push([this, client, id, record, line = message["line"].get<std::string>()] {
            Outcome outcome = runCommand(line, record);
            reply(client, line, outcome, id);
        });
        return;
    }
    if (type == "press" || type == "release") {
        auto x = coordinate(message, "x"), y = coordinate(message, "y");
        if (!x || !y) {
            server_->sendText(client, errorJson(type + " needs x and y"));
            return;
        }
        const bool down = type == "press";
        // The bounds are checked on the Terminal's thread, where the current screen size is read.
        // The check before queuing only makes sure the values are numbers.
        queue_.push([this, client, down, x = *x, y = *y] {
            const auto size = platform::window::screenSize();
            if (x < 0 || y < 0 || x >= size.width || y >= size.height) {
                // Outside the screen: the half that was pressed inside is let go.
                if (!down && pendingPress_) {
                    release(pendingPress_->x, pendingPress_->y);
                    afterAction();
                }
                reply(client, (down ? "press " : "release ") + std::to_string(x) + " " + std::to_string(y),
                      {false, {std::to_string(x) + " " + std::to_string(y) + " is outside the screen"}}, std::nullopt);
                return;
            }
            if (down) press(x, y);
            else release(x, y);
            afterAction();
        });
        return;
    }
    if (type == "key") {
        auto vk = message.contains("key") ? keyOf(message["key"]) : std::nullopt;
        if (!vk) {
            server_->sendText(client,
                              errorJson("not a key: " + (message.contains("key") ? message["key"].dump() : "none")));
            return;
        }
        // down defaults to true, so {"type":"key","key":13} holds the key until an up arrives.
        const bool down = message.value("down", true);
        queue_.push([this, vk = *vk, down] {
            key(vk, down);
            afterAction();
        });
        return;
    }
    if (type == "text") {
        if (!message.contains("text") || !message["text"].is_string()) {
            server_->sendText(client, errorJson("text needs a text"));
            return;
        }
        // The text is converted to UTF-16 so that keysFor can look up each char16_t.
        queue_.push([this, client, text = platform::text::toUtf16(message["text"].get<std::string>())] {
            typeText(client, text);
            afterAction();
        });
        return;
    }
    if (type == "status") {
        // Like every statusJson call, the status is built on the Terminal's thread.
        queue_.push([this, client] { server_->sendText(client, statusJson()); });
        return;
    }
    server_->sendText(client, errorJson("unknown message type \"" + type + "\""));
}

void ViewController::pushFrame(std::optional<ClientId> only) {
    // Only a broadcast clears framePending_, and it does so before composing, so a change during
    // composition posts another frame. A frame for one new page leaves the flag alone.
    if (!only) framePending_.store(false);
    // With no pages connected, nothing is composed.
    if (!server_ || server_->clientCount() == 0) return;
    auto screen = platform::window::composeScreenshot();
    // One encoded frame, stamped with the device time, is shared by every session that sends it.
    auto frame = std::make_shared<const std::string>(encodeFrame(*screen, platform::kernel::deviceClock().nowMs()));
    if (only) server_->sendFrame(*only, std::move(frame));
    else server_->broadcastFrame(std::move(frame));
}

}  // namespace sim::view
