// The camera stream driver "CAM1:": a 1600 × 1200 sensor looking at a scene,
// speaking the protocol of <camdrv.h>.
//
// - Events: the driver owns the named read and capture events (auto-reset);
//   clients open them by the names that the two event-name requests answer.
// - Preview: between IOCTL_CAM_PREVIEW_START and IOCTL_CAM_PREVIEW_STOP a frame
//   falls due every 1/fps seconds of device time. A due frame is taken from the
//   preview format's window (given on the 800 × 600 preview field, half the
//   sensor's size) at the preview format's size, kept as the latest frame, and
//   signalled on the read event with its sequence number as the data word. A
//   frame that falls due while the client has set the frame-busy flag is
//   dropped and counted. Frames never come closer than kMinHostFrameGapMs of
//   host time, so a fast clock does not turn the preview into a busy loop.
// - Stop: IOCTL_CAM_PREVIEW_STOP ends the stream and wakes the read event with
//   data 0. Until the client takes that wake (frame-busy 1), no frame is
//   signalled, so a restart right after a stop cannot overwrite the 0.
// - Stills: IOCTL_CAM_CAPTURE_START takes the still from the still format's
//   window at its size and signals the capture event kCaptureMs later with the
//   still's sequence number (0 when it failed). The still stays readable
//   (CAM_READ_STILL) and can be saved as JPEG until IOCTL_CAM_CAPTURE_END, the
//   next capture or the next preview start.
// - Every request is recorded with its input bytes and its output size (the
//   RequestLog that termsim's `requests CAM1:` shows), and every read with its
//   length word, the bytes written and its result.
//
// One client at a time: a second open while one is open fails with
// ERROR_SHARING_VIOLATION. Closing the client's handle ends its stream and
// capture and puts the formats back to their defaults.
//
// Thread: requests and reads may come from any thread; the control functions
// (scene, rate, faults, sensor answers) and the inspection functions from any.
#pragma once

#include <camdrv.h>
#include <windef.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/stream_driver.h"
#include "simulator/camera/camera_faults.h"
#include "simulator/camera/frame_render.h"
#include "simulator/camera/sensor_scene.h"
#include "simulator/peripherals/bounded_record.h"
#include "simulator/peripherals/request_log.h"

namespace sim::camera {

inline constexpr char16_t kCameraDeviceName[] = u"CAM1:";
inline constexpr char16_t kReadEventName[] = u"CAM1_ReadEvent";
inline constexpr char16_t kCaptureEventName[] = u"CAM1_CaptureEvent";
// A mutex of the driver's (it guards the sensor's power). Its name is what the
// event-name faults answer: CreateEventW refuses the name of a mutex.
inline constexpr char16_t kSensorLockName[] = u"CAM1_SensorLock";

inline constexpr int kPreviewFieldWidth = kSensorWidth / 2;
inline constexpr int kPreviewFieldHeight = kSensorHeight / 2;
inline constexpr uint32_t kDefaultFps = 15;
inline constexpr uint32_t kMaxFps = 120;
inline constexpr uint32_t kCaptureMs = 200;        // device time from capture start to its signal
inline constexpr uint32_t kSlowCaptureMs = 30000;  // with CameraFault::CaptureSlow
inline constexpr uint32_t kMinHostFrameGapMs = 5;

// The formats in force after an open: a 320 × 240 preview of the whole field,
// an 800 × 600 still of the whole sensor.
CAM_FORMAT defaultPreviewFormat();
CAM_FORMAT defaultStillFormat();

struct CameraRead {
    DWORD lengthWord = 0;  // as given: read kind and byte count
    DWORD bytes = 0;       // bytes written
    DWORD error = 0;
};

struct CameraStatus {
    bool open = false;
    bool streaming = false;
    bool frameBusy = false;
    bool flashOn = false;
    uint32_t fps = kDefaultFps;
    uint32_t framesDelivered = 0;  // signalled on the read event
    uint32_t framesSkipped = 0;    // fell due while the client was busy with a wake
    uint32_t framesRead = 0;
    uint32_t stopsAcknowledged = 0;
    uint32_t stillsTaken = 0;
    uint32_t jpegsWritten = 0;
    uint32_t autofocusRuns = 0;
    CAM_FORMAT previewFormat{};
    CAM_FORMAT stillFormat{};
    std::string scene;
};

class CameraDriver final : public platform::files::StreamDriver, public RecordingDevice {
public:
    // The reads kept: the first and the latest since the last clear (BoundedRecord).
    static constexpr size_t kKeepFirstReads = 1000;
    static constexpr size_t kKeepLastReads = 1000;

    CameraDriver();
    ~CameraDriver() override;

    DWORD init() override;
    void deinit() override;
    OpenResult open(DWORD access, DWORD shareMode) override;

    // ---- control ------------------------------------------------------------
    void setScene(std::shared_ptr<const Scene> scene);
    std::shared_ptr<const Scene> scene() const;
    // Frames per second of device time, 1 to kMaxFps; false otherwise.
    bool setFps(uint32_t fps);
    void setFault(CameraFault fault, bool on);
    void clearFaults();
    std::vector<CameraFault> faults() const;
    // What IOCTL_CAM_GET_SENSOR_INFO answers for item 1 to 7 (4 bytes for items
    // 1 to 4, CAM_SENSOR_INFO_BYTES for 5 to 7); nullopt withholds the item
    // (the request fails and writes nothing). The faults override these.
    void setSensorAnswer(int item, std::optional<std::vector<uint8_t>> answer);
    static std::vector<uint8_t> defaultSensorAnswer(int item);

    // ---- inspection ---------------------------------------------------------
    CameraStatus status() const;
    RequestLog& requestLog() override { return requestLog_; }
    // The kept reads since the last clear, oldest first, with their numbers
    // (from 1, counting the forgotten ones too); and how many there were.
    std::vector<CameraRead> reads() const;
    std::vector<std::pair<size_t, CameraRead>> numberedReads() const;
    std::optional<CameraRead> read(size_t number) const;
    size_t readCount() const;
    void clearReads();

private:
    class Context;
    struct Still {
        int width = 0, height = 0;
        uint32_t sequence = 0;
        std::vector<uint8_t> bgr;
    };
    struct PendingCapture {
        uint64_t dueMs = 0;
        DWORD data = 0;
    };

    // Requests and reads of the open client (Context forwards them).
    platform::files::StreamResult ioControl(DWORD code, const void* in, DWORD inLength, void* out, DWORD outLength,
                                            DWORD* bytesReturned);
    platform::files::StreamResult read(void* buffer, DWORD lengthWord);
    void closeClient();

    // One function per request; mutex_ held except for saveJpeg.
    DWORD setFormat(CAM_FORMAT& target, bool preview, const void* in, DWORD inLength);
    DWORD stopPreview();
    DWORD startPreview();
    DWORD answerEventName(bool readEvent, void* out, DWORD outLength, DWORD* bytesReturned);
    DWORD answerSensorInfo(const void* in, DWORD inLength, void* out, DWORD outLength, DWORD* bytesReturned);
    DWORD setFlag(bool& flag, const void* in, DWORD inLength);
    DWORD startCapture();
    DWORD endCapture();
    DWORD saveJpeg(const void* in, DWORD inLength);

    // The pacing thread: delivers due frames and due capture signals.
    void pace();
    void deliverFrameLocked(uint64_t nowMs);
    uint64_t frameIntervalMsLocked() const;
    void wakePacer();
    void resetStreamLocked();
    bool faultOn(CameraFault fault) const { return faults_.count(fault) != 0; }
    // The scene the sensor looks at; the test scene is made when first needed.
    const Scene& sceneLocked() const;

    mutable std::mutex mutex_;
    HANDLE readEvent_ = nullptr;
    HANDLE captureEvent_ = nullptr;
    HANDLE sensorLock_ = nullptr;
    HANDLE pacerWake_ = nullptr;  // unnamed; wakes the pacing thread early
    std::thread pacer_;
    bool stopping_ = false;

    std::shared_ptr<const Scene> scene_;  // null: the test scene
    uint32_t fps_ = kDefaultFps;
    std::set<CameraFault> faults_;
    std::optional<std::vector<uint8_t>> sensorAnswers_[7];

    bool open_ = false;
    CAM_FORMAT previewFormat_{};
    CAM_FORMAT stillFormat_{};
    bool streaming_ = false;
    bool frameBusy_ = false;
    bool stopAckPending_ = false;  // a stop's wake the client has not taken yet
    bool flashOn_ = false;
    uint64_t nextFrameMs_ = 0;
    uint32_t frameSequence_ = 0;
    std::vector<uint8_t> latestFrame_;  // RGB565, previewFormat_'s size when it was taken
    PreviewRenderer previewRenderer_;
    std::optional<PendingCapture> pendingCapture_;
    std::shared_ptr<const Still> still_;
    uint32_t stillSequence_ = 0;

    CameraStatus counters_;
    RequestLog requestLog_;
    BoundedRecord<CameraRead> reads_{kKeepFirstReads, kKeepLastReads};
};

}  // namespace sim::camera
