// The view's side of the device: what the page's messages and the automation
// endpoint do, as command lines run through termsim's one command table on
// the thread that owns the Terminal, and what the pages are sent back (the
// screen when it changed, the status, results, the debug log).
//
// Page messages (JSON text):
//   {"type":"command","line":"…","id":N,"record":B}  runs a command line, as the
//                                            console does (record false: not recorded)
//   {"type":"press"|"release","x":X,"y":Y}   a finger on the screen
//   {"type":"key","key":"0xD8"|"RETURN"|13,"down":true|false}
//   {"type":"text","text":"abc"}             types characters as key presses
//   {"type":"inspect","x":X,"y":Y}           what lies under the point
//   {"type":"status"}                        sends the status again
// Answers: {"type":"result",…}, {"type":"status",…}, {"type":"inspect",…},
// {"type":"log","lines":[…]}, {"type":"error","message":…}; and the screen as
// binary frames (screen_frame.h).
//
// Taps and keys are recorded (when recording) as the lines that replay them:
// a press and release at one spot as the tap line of screen_inspector.h, a
// drag as press and release, a key down and up as `key NAME`.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "simulator/termsim/command_table.h"
#include "simulator/termsim/recorder.h"
#include "simulator/view/device_queue.h"
#include "simulator/view/view_server.h"

namespace sim::view {

class ViewController final : public ServerHandler {
public:
    ViewController(Terminal& terminal, const CommandTable& commands, Recorder& recorder, DeviceQueue& queue);

    // The server to answer through; before it starts.
    void attach(ViewServer& server) { server_ = &server; }

    // The screen changed: the pages get a new frame soon (ScreenFeed calls
    // it). Never waits; a burst of calls makes one frame. Thread: any.
    void screenChanged();
    // Ends the view (Quit, quit, Ctrl-C, end of input). Thread: any.
    void requestQuit();
    bool quitRequested() const { return quit_.load(); }

    // Runs a command line as the console does; what it printed, and whether it
    // succeeded; recorded when record is set and a recording runs. Thread:
    // the Terminal's.
    struct Outcome {
        bool ok = true;
        std::vector<std::string> lines;
    };
    Outcome runCommand(const std::string& line, bool record = true);

    // The status as JSON. Thread: the Terminal's.
    std::string statusJson() const;

    // ServerHandler (the server's thread).
    std::optional<PageFile> pageFile(std::string_view path) override;
    void command(std::string line, std::function<void(std::string json)> reply) override;
    std::vector<uint8_t> screenPng() override;
    void clientJoined(ClientId client) override;
    void clientMessage(ClientId client, std::string text) override;
    void clientLeft(ClientId) override {}
    void interrupted() override { requestQuit(); }

private:
    // Thread: the Terminal's.
    Outcome runQuiet(const std::string& line);
    void afterAction();
    void press(int x, int y);
    void release(int x, int y);
    void key(BYTE vk, bool down);
    // Writes the pending half of a tap or key as its own line.
    void flushPending();
    void typeText(ClientId client, const std::u16string& text);
    void reply(ClientId client, const std::string& line, const Outcome& outcome, std::optional<long long> id);

    // Thread: the server's.
    void pushFrame(std::optional<ClientId> only);

    Terminal& terminal_;
    const CommandTable& commands_;
    Recorder& recorder_;
    DeviceQueue& queue_;
    ViewServer* server_ = nullptr;
    std::atomic<bool> framePending_{false};
    std::atomic<bool> quit_{false};

    // A press not yet released, and the line that replays it as a tap.
    struct PendingPress {
        int x = 0;
        int y = 0;
        std::string tapLine;
    };
    std::optional<PendingPress> pendingPress_;
    std::optional<BYTE> pendingKeyDown_;
};

}  // namespace sim::view
