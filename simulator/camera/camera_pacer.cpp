// The driver's own thread: it wakes when a frame or a capture signal falls due
// in device time, or early when the driver tells it that something changed.
// Its waits go through the platform, so a change of the clock's rate wakes it
// to recompute its deadline like any device thread.
#include <windows.h>

#include <algorithm>

#include "platform/gdi/surface.h"
#include "platform/kernel/device_clock.h"
#include "simulator/camera/camera_driver.h"
#include "simulator/camera/frame_render.h"

namespace sim::camera {

uint64_t CameraDriver::frameIntervalMsLocked() const { return std::max<uint64_t>(1, 1000 / fps_); }

void CameraDriver::wakePacer() {
    if (pacerWake_) SetEvent(pacerWake_);
}

void CameraDriver::pace() {
    auto& clock = platform::kernel::deviceClock();
    for (;;) {
        DWORD waitMs = INFINITE;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            const uint64_t now = clock.nowMs();
            if (pendingCapture_ && now >= pendingCapture_->dueMs) {
                if (!faultOn(CameraFault::CaptureSignal)) {
                    SetEventData(captureEvent_, pendingCapture_->data);
                    SetEvent(captureEvent_);
                }
                pendingCapture_.reset();
            }
            if (streaming_) {
                if (nextFrameMs_ == 0) nextFrameMs_ = now + frameIntervalMsLocked();
                if (now >= nextFrameMs_) deliverFrameLocked(now);
            }
            uint64_t due = UINT64_MAX;
            if (streaming_) due = nextFrameMs_;
            if (pendingCapture_) due = std::min(due, pendingCapture_->dueMs);
            if (due != UINT64_MAX)
                waitMs = static_cast<DWORD>(std::min<uint64_t>(due - std::min(due, now), INFINITE - 1));
        }
        WaitForSingleObject(pacerWake_, waitMs);
    }
}

void CameraDriver::deliverFrameLocked(uint64_t nowMs) {
    // The next frame keeps the pace, but never falls due at once after a late
    // wake, nor sooner than the host-time floor allows.
    const uint64_t interval = frameIntervalMsLocked();
    const auto floor = static_cast<uint64_t>(kMinHostFrameGapMs * platform::kernel::deviceClock().rate());
    uint64_t next = nextFrameMs_ + interval;
    if (next <= nowMs) next = nowMs + interval;
    nextFrameMs_ = std::max(next, nowMs + floor);
    if (frameBusy_ || stopAckPending_) {
        ++counters_.framesSkipped;
        return;
    }
    const int width = static_cast<int>(previewFormat_.dwWidth), height = static_cast<int>(previewFormat_.dwHeight);
    latestFrame_.resize(static_cast<size_t>(width) * height * 2);
    if (++frameSequence_ == 0) frameSequence_ = 1;  // 0 in the data word means "stopped"
    previewRenderer_.render(scene_ ? scene_ : Scene::testScene(), sensorWindowOf(previewFormat_.rcSource, 2), width,
                            height, frameSequence_, latestFrame_);
    ++counters_.framesDelivered;
    SetEventData(readEvent_, frameSequence_);
    SetEvent(readEvent_);
}

}  // namespace sim::camera
