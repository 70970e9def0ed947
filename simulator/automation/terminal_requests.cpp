// Device-control requests that the recording stream drivers received, and the
// NDIS control device's switches.
#include "simulator/automation/terminal.h"

namespace sim {
namespace {

std::string requestCount(size_t count) {
    return std::to_string(count) + (count == 1 ? " request" : " requests");
}

Result noRecorder(std::string_view device) {
    return Result::failure("no device " + std::string(device) + " records its requests");
}

}  // namespace

Result Terminal::requests(std::string_view device) {
    settle();
    RecordingDevice* recorder = device_.peripherals().recordingDevice(device);
    if (!recorder) return noRecorder(device);
    Result result = Result::success();
    size_t number = 0;
    for (const auto& request : recorder->requestLog().requests()) {
        result.output.push_back(std::to_string(++number) + ": " + request.describe());
    }
    return result;
}

Result Terminal::requestsClear(std::string_view device) {
    settle();
    RecordingDevice* recorder = device_.peripherals().recordingDevice(device);
    if (!recorder) return noRecorder(device);
    recorder->requestLog().clear();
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
    const auto requests = recorder->requestLog().requests();
    std::string expected = "request " + std::to_string(index) + " to " + std::string(device) + " with code " +
                           hexCode(code);
    if (input) expected += input->empty() ? " and no input" : " and input " + hexBytes(*input);
    if (index == 0 || index > requests.size()) return Result::mismatch(expected, requestCount(requests.size()));
    const DeviceRequest& request = requests[index - 1];
    if (request.code != code || (input && request.input != *input)) {
        return Result::mismatch(expected, request.describe());
    }
    return Result::success();
}

Result Terminal::expectRequests(std::string_view device, size_t count) {
    settle();
    RecordingDevice* recorder = device_.peripherals().recordingDevice(device);
    if (!recorder) return noRecorder(device);
    const size_t actual = recorder->requestLog().requests().size();
    if (actual == count) return Result::success();
    return Result::mismatch(requestCount(count) + " to " + std::string(device), requestCount(actual));
}

}  // namespace sim
