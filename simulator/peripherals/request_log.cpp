/*
 * Turns raw device-control requests into DeviceRequest values and keeps them in a BoundedRecord.
 * Every accessor takes the log's mutex, so drivers on any thread can record while a script reads
 * copies.
 */
#include "simulator/peripherals/request_log.h"

#include <cstdio>

namespace sim {

std::string hexCode(DWORD code) {
    char text[16];
    // Eight upper-case hex digits after 0x always fit in 16 chars with the terminator; for
    // example, 0x41 gives "0x00000041".
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
    return text;
}

std::string hexBytes(const std::vector<BYTE>& bytes) {
    std::string text;
    for (BYTE b : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", b);
        text += hex;
    }
    return text;
}

std::string DeviceRequest::describe() const {
    std::string text = "code " + hexCode(code) + ", in ";
    if (input.empty()) {
        text += "none";
    } else {
        // Uses the singular for one byte; input {0x41, 0, 0, 0} reads "in 4 bytes 41000000".
        text += std::to_string(input.size()) + (input.size() == 1 ? " byte " : " bytes ") + hexBytes(input);
    }
    text += ", out ";
    if (!hasOutputBuffer) {
        // A null output pointer with a nonzero size is told apart from giving no output at all.
        text += outputSize == 0 ? "none" : "null buffer of " + std::to_string(outputSize) + " bytes";
    } else {
        text += std::to_string(outputSize) + (outputSize == 1 ? " byte" : " bytes");
    }
    return text;
}

void RequestLog::record(DWORD code, const void* in, DWORD inLength, const void* out, DWORD outLength) {
    DeviceRequest request;
    request.code = code;
    if (in) {
        const auto* bytes = static_cast<const BYTE*>(in);
        request.input.assign(bytes, bytes + inLength);
    }
    request.hasOutputBuffer = out != nullptr;
    request.outputSize = outLength;
    // The request is built before locking, so the lock is held only for the append.
    std::lock_guard lock(mutex_);
    requests_.add(std::move(request));
}

std::vector<DeviceRequest> RequestLog::requests() const {
    std::lock_guard lock(mutex_);
    return requests_.kept();
}

std::vector<std::pair<size_t, DeviceRequest>> RequestLog::numbered() const {
    std::lock_guard lock(mutex_);
    return requests_.numbered();
}

std::optional<DeviceRequest> RequestLog::request(size_t number) const {
    std::lock_guard lock(mutex_);
    return requests_.at(number);
}

size_t RequestLog::count() const {
    std::lock_guard lock(mutex_);
    return requests_.count();
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

}  // namespace sim
