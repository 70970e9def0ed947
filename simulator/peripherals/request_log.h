// What a recording stream driver keeps of the device-control requests it was
// sent, so that tests and scripts can check them (termsim's `requests` and
// `expect request`). A driver that records implements RecordingDevice.
//
// Thread: any; the log guards itself.
#pragma once

#include <windef.h>

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simulator/peripherals/bounded_record.h"

namespace sim {

struct DeviceRequest {
    DWORD code = 0;
    std::vector<BYTE> input;       // the input buffer's bytes (none for a null buffer)
    bool hasOutputBuffer = false;  // the output pointer was not null
    DWORD outputSize = 0;          // the output size as the caller gave it

    // "code 0x00120828, in 26 bytes 5300...0000, out none"
    std::string describe() const;
};

// "0x00120828"; "5300440043" (upper-case pairs, nothing between them).
std::string hexCode(DWORD code);
std::string hexBytes(const std::vector<BYTE>& bytes);

// A driver that runs for hours (the camera sends two requests a frame) must not
// fill the host's memory: the log keeps the first kKeepFirst requests since
// the last clear and the latest kKeepLast (see BoundedRecord).
class RequestLog {
public:
    static constexpr size_t kKeepFirst = 1000;
    static constexpr size_t kKeepLast = 1000;

    // Copies the input bytes; a null buffer records none whatever its length.
    void record(DWORD code, const void* in, DWORD inLength, const void* out, DWORD outLength);
    // The kept requests since the last clear, oldest first.
    std::vector<DeviceRequest> requests() const;
    // The same with their numbers (from 1), which count the forgotten ones too.
    std::vector<std::pair<size_t, DeviceRequest>> numbered() const;
    // Request number (from 1); nullopt when there is none or it was forgotten.
    std::optional<DeviceRequest> request(size_t number) const;
    // Requests since the last clear, the forgotten ones included.
    size_t count() const;
    void clear();

private:
    mutable std::mutex mutex_;
    BoundedRecord<DeviceRequest> requests_{kKeepFirst, kKeepLast};
};

class RecordingDevice {
public:
    virtual ~RecordingDevice() = default;
    virtual RequestLog& requestLog() = 0;
};

}  // namespace sim
