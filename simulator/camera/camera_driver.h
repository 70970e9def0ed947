// "CAM1:", the terminal's camera stream driver: a 1600 x 1200 sensor looking
// at a scene, preview frames on the read event, stills on the capture event,
// JPEG files written at the caller's quality, and the sensor information.
//
// Protocol (camera_protocol.h):
// - The event-name requests answer "CAM1ReadEvent" and "CAM1CaptureEvent",
//   auto-reset events the driver made when it was registered. Their data word
//   tells the library what a wake means.
// - IOCTL_CAM_PREVIEW_START starts frames at the configured rate of device
//   time (15 a second unless set); each frame is taken from the preview
//   format's source rectangle and announced with data word 1. While the frame
//   busy flag is 1 a frame is skipped and counted instead.
// - IOCTL_CAM_PREVIEW_STOP ends the frames and acknowledges with a wake whose
//   data word is 0.
// - IOCTL_CAM_CAPTURE_START takes a still at the still format's size and
//   crop and signals the capture event with data word 1.
// - A read whose length word says CAM_READ_PREVIEW copies the latest frame
//   (153600 bytes); CAM_READ_STILL copies the still, three bytes a pixel
//   (blue, green, red), top row first. Neither copies more than the count in
//   the length word, nor anything before there is a frame or still.
// - IOCTL_CAM_SAVE_JPEG writes the last still (or a fresh one of the
//   request's size) as a JPEG file at the requested quality, clamped to 1..100.
//
// Every request and read is recorded with its bytes, in order.
//
// Thread: any; the driver guards its state. Frames and delayed captures come
// from a worker thread of the driver that waits on the device clock.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "camera_protocol.h"
#include "platform/files/stream_driver.h"
#include "scene.h"

namespace sim::camera {

// What the driver can be told to get wrong.
enum class CameraFault {
    NoDevice,               // opening "CAM1:" fails as for a device that is not there
    EventNamesUnusable,     // the event-name requests answer a name no event can have
    SensorFormatsMissing,   // colour space, RGB and YUV masks answer 0
    StopNeverAcknowledged,  // a preview stop gets no wake
    CaptureNeverSignalled,  // a capture start leads to nothing
    CaptureSignalledZero,   // the capture event comes with data word 0 (failed)
    SlowCapture,            // the capture takes slowCaptureMs of device time
    JpegSaveFails,          // the JPEG save request fails and writes nothing
};

struct CameraRequest {
    enum class Kind { Control, Read } kind = Kind::Control;
    DWORD code = 0;             // the request code, or a read's length word
    std::vector<BYTE> input;    // the input bytes (none for a null buffer)
    DWORD outputSize = 0;       // the output buffer's size as given
};

class CameraDriver final : public platform::files::StreamDriver {
public:
    static constexpr std::u16string_view kName = u"CAM1:";
    static constexpr std::u16string_view kReadEventName = u"CAM1ReadEvent";
    static constexpr std::u16string_view kCaptureEventName = u"CAM1CaptureEvent";
    // Held by the driver as a mutex, so that opening it as an event fails.
    static constexpr std::u16string_view kUnusableEventName = u"CAM1NotAnEvent";
    static constexpr unsigned kDefaultFramesPerSecond = 15;
    static constexpr DWORD kDefaultSlowCaptureMs = 15000;

    CameraDriver();
    ~CameraDriver() override;

    DWORD init() override;
    void deinit() override;
    OpenResult open(DWORD access, DWORD shareMode) override;

    // Settings.
    void setScene(std::shared_ptr<const Scene> scene);
    void setFramesPerSecond(unsigned fps);  // 0 counts as 1
    void setFault(CameraFault fault, bool on);
    void clearFaults();
    void setSlowCaptureMs(DWORD ms);
    // The answer to one sensor information item (1 to 7): its bytes (cut or
    // padded with zeros to the item's size), or withheld: the request fails
    // and writes nothing. reset restores the driver's own answers.
    void setSensorAnswer(DWORD item, std::optional<std::vector<BYTE>> answer);
    void resetSensorAnswers();

    // Observations.
    std::vector<CameraRequest> requests() const;
    void clearRequests();
    unsigned framesDelivered() const;
    unsigned framesSkipped() const;
    bool previewRunning() const;
    bool flashOn() const;
    Format previewFormat() const;
    Format stillFormat() const;

    // What an open handle on the device passes on.
    platform::files::StreamResult control(DWORD code, void* in, DWORD inLength, void* out, DWORD outLength,
                                          DWORD* bytesReturned);
    platform::files::StreamResult read(void* buffer, DWORD length);
    void contextClosed();

private:
    using Lock = std::unique_lock<std::mutex>;

    bool faulty(CameraFault fault) const;
    void record(CameraRequest::Kind kind, DWORD code, const void* in, DWORD inLength, DWORD outLength);
    platform::files::StreamResult answerEventName(std::u16string_view name, void* out, DWORD outLength,
                                                  DWORD* bytesReturned);
    platform::files::StreamResult answerSensorItem(const void* in, DWORD inLength, void* out, DWORD outLength,
                                                   DWORD* bytesReturned);
    platform::files::StreamResult saveJpeg(const void* in, DWORD inLength);
    void wakeWorker();
    void work();
    void deliverFrame(Lock& lock);
    void finishCapture(Lock& lock);
    void signal(HANDLE event, DWORD data);

    mutable std::mutex mutex_;
    std::shared_ptr<const Scene> scene_;
    unsigned fps_ = kDefaultFramesPerSecond;
    std::atomic<uint32_t> faults_{0};
    DWORD slowCaptureMs_ = kDefaultSlowCaptureMs;
    std::map<DWORD, std::optional<std::vector<BYTE>>> sensorAnswers_;

    std::vector<CameraRequest> requests_;
    Format previewFormat_, stillFormat_;
    bool frameBusy_ = false;
    bool flash_ = false;
    bool previewRunning_ = false;
    DWORD nextFrameAt_ = 0;
    bool capturePending_ = false;
    DWORD captureAt_ = 0;
    unsigned frameNumber_ = 0;
    unsigned delivered_ = 0, skipped_ = 0;
    std::vector<BYTE> latestFrame_;
    UINT stillWidth_ = 0, stillHeight_ = 0;
    std::vector<BYTE> still_;
    int openContexts_ = 0;

    HANDLE readEvent_ = nullptr, captureEvent_ = nullptr, notAnEvent_ = nullptr;
    HANDLE wake_ = nullptr;  // wakes the worker
    bool quit_ = false;
    std::thread worker_;
};

}  // namespace sim::camera
