// The driver's requests and reads, each checked against what the protocol
// allows: a buffer too short, a value out of range or a window off the sensor
// fails the request and changes nothing.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/kernel/device_clock.h"
#include "simulator/camera/camera_driver.h"
#include "simulator/camera/frame_render.h"
#include "platform/com/jpeg_file.h"

namespace sim::camera {

using platform::files::StreamResult;

namespace {

// Capture deadlines are read from the device clock, the same clock the pacer compares them
// against.
uint64_t deviceNowMs() { return platform::kernel::deviceClock().nowMs(); }

// Reads the first four bytes of a request's input through memcpy, so an unaligned buffer works. A
// null or shorter input yields nullopt, which the callers turn into ERROR_INVALID_PARAMETER.
std::optional<DWORD> dwordIn(const void* in, DWORD inLength) {
    if (!in || inLength < sizeof(DWORD)) return std::nullopt;
    DWORD value;
    std::memcpy(&value, in, sizeof value);
    return value;
}

}  // namespace

// Dispatches one request. Every call is logged first, then every request except the JPEG save runs
// under the driver mutex, and the result is wrapped as a StreamResult that carries the Win32 error
// code on failure.
StreamResult CameraDriver::ioControl(DWORD code, const void* in, DWORD inLength, void* out, DWORD outLength,
                                     DWORD* bytesReturned) {
    // Cleared before anything else, so a failed request reports zero bytes however far it got.
    if (bytesReturned) *bytesReturned = 0;
    // Logged before any check, so rejected and unknown codes appear in the log too.
    requestLog_.record(code, in, inLength, out, outLength);

    DWORD error = ERROR_SUCCESS;
    // The save takes the mutex itself, and only for short reads of shared state, so a slow encode
    // or disk write does not hold up the pacer's frames.
    if (code == IOCTL_CAM_SAVE_JPEG) {
        error = saveJpeg(in, inLength);  // encodes and writes outside the lock
    } else {
        std::lock_guard lock(mutex_);
        switch (code) {
            case IOCTL_CAM_SET_PREVIEW_FORMAT: error = setFormat(previewFormat_, true, in, inLength); break;
            case IOCTL_CAM_SET_STILL_FORMAT: error = setFormat(stillFormat_, false, in, inLength); break;
            case IOCTL_CAM_PREVIEW_STOP: error = stopPreview(); break;
            case IOCTL_CAM_PREVIEW_START: error = startPreview(); break;
            case IOCTL_CAM_GET_READ_EVENT: error = answerEventName(true, out, outLength, bytesReturned); break;
            case IOCTL_CAM_GET_CAPTURE_EVENT: error = answerEventName(false, out, outLength, bytesReturned); break;
            case IOCTL_CAM_GET_SENSOR_INFO:
                error = answerSensorInfo(in, inLength, out, outLength, bytesReturned);
                break;
            case IOCTL_CAM_FRAME_BUSY:
                // Takes only 0 or 1. Setting it to 1 also clears a pending stop acknowledgement;
                // while one is pending, deliverFrameLocked skips every frame.
                error = setFlag(frameBusy_, in, inLength);
                // The client has woken: a stop's 0 in the data word is its now.
                if (error == ERROR_SUCCESS && frameBusy_) stopAckPending_ = false;
                break;
            case IOCTL_CAM_FLASH: error = setFlag(flashOn_, in, inLength); break;
            case IOCTL_CAM_CAPTURE_START: error = startCapture(); break;
            case IOCTL_CAM_CAPTURE_END: error = endCapture(); break;
            // Autofocus reads no input and always succeeds; it only counts the run.
            case IOCTL_CAM_AUTOFOCUS: ++counters_.autofocusRuns; break;
            default: error = ERROR_NOT_SUPPORTED; break;
        }
    }
    // The pacer is woken after the lock is released, because it takes the same mutex. It then
    // recomputes its deadline for the new stream or the pending capture signal at once, instead of
    // finishing its current wait.
    if (code == IOCTL_CAM_PREVIEW_START || code == IOCTL_CAM_CAPTURE_START) wakePacer();
    return error == ERROR_SUCCESS ? StreamResult::success() : StreamResult::failure(error);
}

// Validates a whole format record and stores it into target only if every check passes, so a
// rejected format leaves the previous one in force. Preview source rectangles lie on the half-size
// field, still ones on the full sensor.
DWORD CameraDriver::setFormat(CAM_FORMAT& target, bool preview, const void* in, DWORD inLength) {
    if (!in || inLength < sizeof(CAM_FORMAT)) return ERROR_INVALID_PARAMETER;
    CAM_FORMAT format;
    std::memcpy(&format, in, sizeof format);
    const LONG fieldWidth = preview ? kPreviewFieldWidth : kSensorWidth;
    const LONG fieldHeight = preview ? kPreviewFieldHeight : kSensorHeight;
    const RECT& source = format.rcSource;
    // Only the RGB or YUV colour space with format code 1 or 2 is accepted, in any pairing.
    const bool codesOffered =
        (format.dwColorSpace == CAM_COLORSPACE_RGB || format.dwColorSpace == CAM_COLORSPACE_YUV) &&
        (format.dwFormat == 1 || format.dwFormat == 2);
    // The output size may be 1 to 1600 wide and 1 to 1200 high for both kinds, whatever the source
    // rectangle's size, so the output may be larger or smaller than the window.
    const bool sizeOk = format.dwWidth >= 1 && format.dwWidth <= DWORD(kSensorWidth) && format.dwHeight >= 1 &&
        format.dwHeight <= DWORD(kSensorHeight);
    // The window must be non-empty and inside the field. For a still, {0,0,1600,1200} is the
    // largest window allowed.
    const bool windowOk = source.left >= 0 && source.top >= 0 && source.left < source.right &&
        source.top < source.bottom && source.right <= fieldWidth && source.bottom <= fieldHeight;
    // Any failed check rejects the whole record, so a partly valid format never reaches target.
    if (!codesOffered || !sizeOk || !windowOk) return ERROR_INVALID_PARAMETER;
    target = format;
    return ERROR_SUCCESS;
}

// Starting the stream drops any capture in flight along with its still, so reads of the still fail
// with ERROR_NOT_READY until the next capture.
DWORD CameraDriver::startPreview() {
    streaming_ = true;
    nextFrameMs_ = 0;  // the pacer schedules the first frame one interval from now
    pendingCapture_.reset();
    still_.reset();
    return ERROR_SUCCESS;
}

// Stops the stream and, unless the stop-ack fault is on, tells a waiting client by signalling the
// read event with data 0, a value the frame numbering skips.
DWORD CameraDriver::stopPreview() {
    streaming_ = false;
    if (faultOn(CameraFault::StopAck)) return ERROR_SUCCESS;
    SetEventData(readEvent_, 0);
    SetEvent(readEvent_);
    // Until the client sets frame-busy to 1, the pacer skips frames, so no frame number can
    // overwrite the 0 before the client sees it.
    stopAckPending_ = true;
    ++counters_.stopsAcknowledged;
    return ERROR_SUCCESS;
}

// Answers the event's name as a null-terminated UTF-16 string. With the matching name fault on, it
// answers kSensorLockName in its place.
DWORD CameraDriver::answerEventName(bool readEvent, void* out, DWORD outLength, DWORD* bytesReturned) {
    const bool unusable = faultOn(readEvent ? CameraFault::ReadEventName : CameraFault::CaptureEventName);
    std::u16string_view name = unusable ? kSensorLockName : readEvent ? kReadEventName : kCaptureEventName;
    // The byte count includes the terminator: a 10-character name needs 22 bytes, and a shorter
    // buffer fails without anything being written.
    const DWORD bytes = static_cast<DWORD>((name.size() + 1) * sizeof(char16_t));
    if (!out || outLength < bytes) return ERROR_INSUFFICIENT_BUFFER;
    // Zeroing first provides the terminator, since the copy below stops short of it.
    std::memset(out, 0, bytes);
    std::memcpy(out, name.data(), name.size() * sizeof(char16_t));
    if (bytesReturned) *bytesReturned = bytes;
    return ERROR_SUCCESS;
}

// Answers sensor information items 1 to 7 from a copy of the stored answer. The colour-space and
// format faults clear one bit in that copy only, so the stored answers are intact again once the
// faults are turned off.
DWORD CameraDriver::answerSensorInfo(const void* in, DWORD inLength, void* out, DWORD outLength, DWORD* bytesReturned) {
    auto item = dwordIn(in, inLength);
    if (!item || *item < 1 || *item > 7) return ERROR_INVALID_PARAMETER;
    // An item with no stored answer is unsupported, and so is every item while the sensor-info
    // fault is on.
    if (faultOn(CameraFault::SensorInfo) || !sensorAnswers_[*item - 1]) return ERROR_NOT_SUPPORTED;
    std::vector<uint8_t> answer = *sensorAnswers_[*item - 1];
    auto withoutBit = [&](DWORD bit) {
        DWORD mask = 0;
        // Only the answer's first bytes, at most four, are treated as the mask; an answer shorter
        // than a DWORD has just its own bytes read and written back.
        std::memcpy(&mask, answer.data(), std::min<size_t>(answer.size(), sizeof mask));
        mask &= ~bit;
        std::memcpy(answer.data(), &mask, std::min<size_t>(answer.size(), sizeof mask));
    };
    // For example, a colour-space mask of 6 becomes 2 while the colour-space fault is on.
    if (*item == CAM_SENSOR_COLORSPACE_MASK && faultOn(CameraFault::ColorSpace)) withoutBit(1u << 2);
    if (*item == CAM_SENSOR_RGB_FORMAT_MASK && faultOn(CameraFault::RgbFormat)) withoutBit(1u << 2);
    if (*item == CAM_SENSOR_YUV_FORMAT_MASK && faultOn(CameraFault::YuvFormat)) withoutBit(1u << 1);
    // The buffer is checked against the answer's length, which the faults leave unchanged.
    if (!out || outLength < answer.size()) return ERROR_INSUFFICIENT_BUFFER;
    std::memcpy(out, answer.data(), answer.size());
    if (bytesReturned) *bytesReturned = static_cast<DWORD>(answer.size());
    return ERROR_SUCCESS;
}

// Accepts exactly 0 or 1 as a DWORD; 2 or more fails and leaves the flag as it was.
DWORD CameraDriver::setFlag(bool& flag, const void* in, DWORD inLength) {
    auto value = dwordIn(in, inLength);
    if (!value || *value > 1) return ERROR_INVALID_PARAMETER;
    flag = *value == 1;
    return ERROR_SUCCESS;
}

// Renders the still synchronously under the lock and schedules its signal for the pacer. The
// faults decide whether the signal carries 0, is never scheduled, or comes late.
DWORD CameraDriver::startCapture() {
    // A signal left over from an earlier capture must not answer this one.
    ResetEvent(captureEvent_);
    SetEventData(captureEvent_, 0);
    pendingCapture_.reset();
    still_.reset();
    if (++stillSequence_ == 0) stillSequence_ = 1;  // 0 in the data word means "failed"
    const DWORD sequence = stillSequence_;
    // With capture-zero on, no still is made: the pacer later signals data 0, and reads of the
    // still fail as not ready.
    if (faultOn(CameraFault::CaptureZero)) {
        pendingCapture_ = PendingCapture{deviceNowMs() + kCaptureMs, 0};
        return ERROR_SUCCESS;
    }
    // With capture-signal on, nothing is scheduled and no still exists, so the client waits on an
    // event the pacer does not set.
    if (faultOn(CameraFault::CaptureSignal)) return ERROR_SUCCESS;

    auto still = std::make_shared<Still>();
    still->width = static_cast<int>(stillFormat_.dwWidth);
    still->height = static_cast<int>(stillFormat_.dwHeight);
    still->sequence = sequence;
    // Three bytes per pixel, so a 1600 by 1200 still takes 5,760,000 bytes.
    still->bgr.resize(static_cast<size_t>(still->width) * still->height * 3);
    // The still is drawn with the latest preview frame's number rather than with its own sequence.
    renderBgr24(sceneLocked(), sensorWindowOf(stillFormat_.rcSource, 1), still->width, still->height, frameSequence_,
                still->bgr);
    still_ = std::move(still);
    ++counters_.stillsTaken;
    // The signal's delay counts from when the still is ready, however long a
    // slow host took to make it.
    const uint64_t now = deviceNowMs();
    if (faultOn(CameraFault::CaptureSlow)) {
        // In the slow case the data word is set now, so a client reading the data sees the
        // sequence before the event is signalled kSlowCaptureMs later.
        SetEventData(captureEvent_, sequence);
        pendingCapture_ = PendingCapture{now + kSlowCaptureMs, sequence};
    } else {
        pendingCapture_ = PendingCapture{now + kCaptureMs, sequence};
    }
    return ERROR_SUCCESS;
}

// Drops the still and any signal not yet sent. A signal already sent stays on the event until the
// next capture resets it.
DWORD CameraDriver::endCapture() {
    pendingCapture_.reset();
    still_.reset();
    return ERROR_SUCCESS;
}

// Saves the current still as a JPEG. The request is validated first, then the still is taken under
// the lock by shared pointer, and the encode and write happen after that. A capture that replaces
// the still meanwhile therefore leaves this save's copy alive.
DWORD CameraDriver::saveJpeg(const void* in, DWORD inLength) {
    CAM_JPEG_REQUEST request;
    if (!in || inLength < sizeof request) return ERROR_INVALID_PARAMETER;
    std::memcpy(&request, in, sizeof request);
    // Mode 1 is the only mode accepted.
    if (request.bMode != 1 || !request.pszFileName) return ERROR_INVALID_PARAMETER;
    // The name is read up to its terminator, never past MAX_PATH characters.
    std::u16string name;
    for (size_t i = 0;; ++i) {
        if (i == MAX_PATH) return ERROR_INVALID_PARAMETER;
        if (request.pszFileName[i] == 0) break;
        name.push_back(request.pszFileName[i]);
    }
    // An empty name fails before any lock is taken or any file is touched.
    if (name.empty()) return ERROR_INVALID_PARAMETER;

    std::shared_ptr<const Still> still;
    {
        std::lock_guard lock(mutex_);
        // The save fault reports a full disk without checking anything else, not even whether a
        // still exists.
        if (faultOn(CameraFault::JpegSave)) return ERROR_DISK_FULL;
        still = still_;
    }
    if (!still) return ERROR_NOT_READY;
    // The requested size must equal the still's size exactly; nothing here scales the picture.
    if (request.dwWidth != DWORD(still->width) || request.dwHeight != DWORD(still->height))
        return ERROR_INVALID_PARAMETER;

    // Quality is clamped into 1 to 100 rather than rejected, so 0 encodes at 1 and 250 at 100.
    const int quality = static_cast<int>(std::clamp<DWORD>(request.dwQuality, 1, 100));
    auto jpeg = platform::com::encodeJpeg(still->bgr, static_cast<UINT>(still->width), static_cast<UINT>(still->height),
                                          quality);
    if (!jpeg) return ERROR_GEN_FAILURE;

    // CREATE_ALWAYS truncates an existing file of the same name.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    DWORD written = 0;
    const bool ok =
        WriteFile(file, jpeg->data(), static_cast<DWORD>(jpeg->size()), &written, nullptr) && written == jpeg->size();
    // The error is read before CloseHandle, which can change the last error.
    const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    if (!ok) {
        // Part of a picture would pass for one; leave none.
        DeleteFileW(name.c_str());
        // A short write that WriteFile reports as a success leaves no error code, so
        // ERROR_WRITE_FAULT is returned instead.
        return error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error;
    }
    // The counter is shared with the other requests, so it is bumped under the lock, and only once
    // the file is complete.
    std::lock_guard lock(mutex_);
    ++counters_.jpegsWritten;
    return ERROR_SUCCESS;
}

// Copies the latest preview frame or the current still into the caller's buffer, chosen by the
// kind in the length word's top four bits and cut to the count. Every read, failed or not, is
// recorded with its result.
StreamResult CameraDriver::read(void* buffer, DWORD lengthWord) {
    const DWORD kind = lengthWord & CAM_READ_KIND_MASK;
    // For example, 0x20025800 asks for a preview of 0x25800 = 153,600 bytes, one 320 by 240 frame
    // at 2 bytes per pixel.
    const size_t count = lengthWord & CAM_READ_COUNT_MASK;
    DWORD error = ERROR_SUCCESS;
    size_t copied = 0;
    std::lock_guard lock(mutex_);
    // A null buffer is accepted only with a count of 0, which then reports 0 bytes copied if the
    // picture exists.
    if (!buffer && count > 0) {
        error = ERROR_INVALID_PARAMETER;
    } else if (kind == CAM_READ_PREVIEW) {
        // Empty until the pacer delivers the first frame; stopping the stream keeps the last frame
        // readable.
        if (latestFrame_.empty()) {
            error = ERROR_NOT_READY;
        } else {
            // A buffer shorter than the picture gets the picture's first bytes, and a longer one
            // gets only the picture's size, which the result reports.
            copied = std::min(count, latestFrame_.size());
            if (copied) std::memcpy(buffer, latestFrame_.data(), copied);
            ++counters_.framesRead;
        }
    } else if (kind == CAM_READ_STILL) {
        if (!still_) {
            error = ERROR_NOT_READY;
        } else {
            copied = std::min(count, still_->bgr.size());
            if (copied) std::memcpy(buffer, still_->bgr.data(), copied);
        }
    } else {
        error = ERROR_INVALID_PARAMETER;
    }
    // Recorded while the lock is still held, so the records follow the order in which the reads
    // were served.
    reads_.add({lengthWord, static_cast<DWORD>(copied), error});
    return error == ERROR_SUCCESS ? StreamResult::success(static_cast<DWORD>(copied)) : StreamResult::failure(error);
}

}  // namespace sim::camera
