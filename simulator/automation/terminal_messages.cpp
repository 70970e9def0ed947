// Messages a script posts or sends to a window, as another program would.
#include <windows.h>

#include <chrono>
#include <memory>
#include <thread>

#include "simulator/automation/message_names.h"
#include "simulator/automation/terminal.h"

namespace sim {
namespace {

// A sent message's answer, filled by the sending thread whenever the window
// procedure returns.
struct SendSlot {
    std::atomic<bool> done{false};
    LRESULT result = 0;
};

std::string sentText(UINT message, WPARAM wParam, LPARAM lParam) {
    return messageName(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam);
}

}  // namespace

Result Terminal::post(const WindowSelector& selector, UINT message, WPARAM wParam, LPARAM lParam) {
    settle();
    if (carriesPointer(message))
        return Result::badArgument(messageName(message) + " carries a pointer; it cannot be posted with numbers");
    auto window = findTopLevel(selector);
    if (!window) return Result::failure("no " + selector.describe());
    if (!PostMessageW(window->handle, message, wParam, lParam))
        return Result::failure("cannot post to " + selector.describe() + " (error " + std::to_string(GetLastError()) +
                               ")");
    settle();
    return Result::success("posted " + sentText(message, wParam, lParam));
}

Result Terminal::send(const WindowSelector& selector, UINT message, WPARAM wParam, LPARAM lParam) {
    settle();
    if (carriesPointer(message))
        return Result::badArgument(messageName(message) + " carries a pointer; it cannot be sent with numbers");
    auto window = findTopLevel(selector);
    if (!window) return Result::failure("no " + selector.describe());
    // Sent from a thread of its own: a window procedure that opens a message box
    // does not return until it is answered, which this thread must stay free to do.
    auto slot = std::make_shared<SendSlot>();
    const HWND target = window->handle;
    std::thread([slot, target, message, wParam, lParam] {
        slot->result = SendMessageW(target, message, wParam, lParam);
        slot->done.store(true);
    }).detach();
    // The sender needs a moment to hand the message over; after that, an idle
    // device with no answer means the window procedure waits for someone.
    constexpr auto kHandOver = std::chrono::milliseconds(50);
    const auto started = std::chrono::steady_clock::now();
    while (!slot->done.load() && !interrupted()) {
        settle();
        if (std::chrono::steady_clock::now() - started >= kHandOver) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!slot->done.load())
        return Result::failure("sent " + sentText(message, wParam, lParam) +
                               "; it has not returned (is a message box waiting for an answer?)");
    Result result = Result::success();
    result.output.push_back(messageName(message) + " = " + std::to_string(slot->result));
    return result;
}

}  // namespace sim
