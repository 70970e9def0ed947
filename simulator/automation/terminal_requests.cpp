// Device-control requests that the recording stream drivers received, and the
// NDIS control device's switches.
#include "simulator/automation/terminal.h"
#include "simulator/camera/camera_driver.h"

namespace sim {
namespace {

std::string requestCount(size_t count) { return std::to_string(count) + (count == 1 ? " request" : " requests"); }

// The line a listing shows where the bounded record forgot entries first to last.
std::string forgottenLine(size_t first, size_t last, const char* what) {
    return "(" + std::to_string(first) + " to " + std::to_string(last) + ": " + std::to_string(last - first + 1) + " " +
        what + " forgotten; the first and the latest 1000 since the last clear are kept)";
}

Result noRecorder(std::string_view device) {
    return Result::failure("no device " + std::string(device) + " records its requests");
}

}  // namespace

// Lists every entry the log still holds, each as "number: description", and puts one "forgotten"
// line wherever the numbering skips.
Result Terminal::requests(std::string_view device) {
    settle();
    RecordingDevice* recorder = device_.peripherals().recordingDevice(device);
    if (!recorder) return noRecorder(device);
    Result result = Result::success();
    // The number the next entry would carry if nothing had been dropped; it starts at 1, so a gap
    // before the first kept entry is reported too.
    size_t expected = 1;
    for (const auto& [number, request] : recorder->requestLog().numbered()) {
        // For example, with entries 1 to 1000 kept and the next kept one numbered 1501, expected
        // is 1001, so the line reads "1001 to 1500: 500 requests forgotten".
        if (number != expected) result.output.push_back(forgottenLine(expected, number - 1, "requests"));
        result.output.push_back(std::to_string(number) + ": " + request.describe());
        expected = number + 1;
    }
    return result;
}

Result Terminal::requestsClear(std::string_view device) {
    settle();
    RecordingDevice* recorder = device_.peripherals().recordingDevice(device);
    if (!recorder) return noRecorder(device);
    // The log is reached through the recorder, so each device's log is cleared on its own.
    recorder->requestLog().clear();
    // The camera records its reads beside its requests.
    if (recorder == &device_.peripherals().camera()) device_.peripherals().camera().clearReads();
    return Result::success();
}

Result Terminal::ndisPresent(bool present) {
    settle();
    device_.peripherals().setNdisPresent(present);
    return Result::success();
}

Result Terminal::ndisFails(bool fails) {
    settle();
    device_.peripherals().ndis().setFailing(fails);
    return Result::success();
}

Result Terminal::expectRequest(std::string_view device, size_t index, DWORD code,
                               const std::optional<std::vector<BYTE>>& input) {
    settle();
    RecordingDevice* recorder = device_.peripherals().recordingDevice(device);
    if (!recorder) return noRecorder(device);
    const RequestLog& log = recorder->requestLog();
    std::string expected =
        "request " + std::to_string(index) + " to " + std::string(device) + " with code " + hexCode(code);
    if (input) expected += input->empty() ? " and no input" : " and input " + hexBytes(*input);
    const size_t count = log.count();
    // Indexes start at 1, so 0 and anything past the count never name a request; the mismatch
    // shows how many were counted, e.g. "3 requests".
    if (index == 0 || index > count) return Result::mismatch(expected, requestCount(count));
    const auto request = log.request(index);
    // An index within the count can still have no entry, because the count includes requests the
    // log no longer holds.
    if (!request) return Result::mismatch(expected, "it forgotten (only the first and the latest 1000 are kept)");
    // The input is compared only when one is given; a given empty input demands a request that
    // carried no input.
    if (request->code != code || (input && request->input != *input)) {
        return Result::mismatch(expected, request->describe());
    }
    return Result::success();
}

Result Terminal::expectRequests(std::string_view device, size_t count) {
    settle();
    RecordingDevice* recorder = device_.peripherals().recordingDevice(device);
    if (!recorder) return noRecorder(device);
    // The count includes forgotten requests, so this works however long the log has grown.
    const size_t actual = recorder->requestLog().count();
    if (actual == count) return Result::success();
    return Result::mismatch(requestCount(count) + " to " + std::string(device), requestCount(actual));
}

}  // namespace sim
