// What a recording stream driver keeps of the device-control requests it was
// sent, so that tests and scripts can check them (termsim's `requests` and
// `expect request`). A driver that records implements RecordingDevice.
//
// Thread: any; the log guards itself.
#pragma once

#include <windef.h>

#include <mutex>
#include <string>
#include <vector>

namespace sim {

struct DeviceRequest {
    DWORD code = 0;
    std::vector<BYTE> input;        // the input buffer's bytes (none for a null buffer)
    bool hasOutputBuffer = false;   // the output pointer was not null
    DWORD outputSize = 0;           // the output size as the caller gave it

    // "code 0x00120828, in 26 bytes 5300...0000, out none"
    std::string describe() const;
};

// "0x00120828"; "5300440043" (upper-case pairs, nothing between them).
std::string hexCode(DWORD code);
std::string hexBytes(const std::vector<BYTE>& bytes);

class RequestLog {
public:
    // Copies the input bytes; a null buffer records none whatever its length.
    void record(DWORD code, const void* in, DWORD inLength, const void* out, DWORD outLength);
    // Every request since the last clear, oldest first.
    std::vector<DeviceRequest> requests() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<DeviceRequest> requests_;
};

class RecordingDevice {
public:
    virtual ~RecordingDevice() = default;
    virtual RequestLog& requestLog() = 0;
};

}  // namespace sim
