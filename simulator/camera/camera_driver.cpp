// The driver's life, its client and what tests and scripts see of it. The
// requests are in camera_requests.cpp, the frame pacing in camera_pacer.cpp.
#include "simulator/camera/camera_driver.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace sim::camera {

using platform::files::StreamResult;

namespace {

// Example: the default preview is a 320 × 240 output taken from the whole 800 × 600 preview field;
// rcDest always covers the whole output.
CAM_FORMAT formatOf(int width, int height, RECT source) {
    CAM_FORMAT format{};
    format.dwColorSpace = CAM_COLORSPACE_YUV;
    format.dwFormat = 1;
    format.dwWidth = static_cast<DWORD>(width);
    format.dwHeight = static_cast<DWORD>(height);
    format.rcDest = {0, 0, width, height};
    format.rcSource = source;
    return format;
}

}  // namespace

CAM_FORMAT defaultPreviewFormat() { return formatOf(320, 240, {0, 0, kPreviewFieldWidth, kPreviewFieldHeight}); }
CAM_FORMAT defaultStillFormat() { return formatOf(800, 600, {0, 0, kSensorWidth, kSensorHeight}); }

// The client's open handle: every call goes to the driver.
class CameraDriver::Context final : public platform::files::StreamOpenContext {
public:
    // Holds only a reference, so the driver must outlive every open handle; close is what frees
    // the one-client slot.
    explicit Context(CameraDriver& driver) : driver_(driver) {}

    StreamResult read(void* buffer, DWORD length) override { return driver_.read(buffer, length); }
    StreamResult ioControl(DWORD code, void* in, DWORD inLength, void* out, DWORD outLength,
                           DWORD* bytesReturned) override {
        return driver_.ioControl(code, in, inLength, out, outLength, bytesReturned);
    }
    void close() override { driver_.closeClient(); }

private:
    CameraDriver& driver_;
};

CameraDriver::CameraDriver() {
    // Items 1 to 7 go to slots 0 to 6.
    for (int item = 1; item <= 7; ++item) sensorAnswers_[item - 1] = defaultSensorAnswer(item);
    previewFormat_ = defaultPreviewFormat();
    stillFormat_ = defaultStillFormat();
}

CameraDriver::~CameraDriver() { deinit(); }

DWORD CameraDriver::init() {
    readEvent_ = CreateEventW(nullptr, FALSE, FALSE, kReadEventName);
    captureEvent_ = CreateEventW(nullptr, FALSE, FALSE, kCaptureEventName);
    sensorLock_ = CreateMutexW(nullptr, FALSE, kSensorLockName);
    pacerWake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!readEvent_ || !captureEvent_ || !sensorLock_ || !pacerWake_) {
        DWORD error = GetLastError();
        deinit();
        // deinit closes whichever handles were made. A failure that left no error code still
        // reports ERROR_GEN_FAILURE, never success.
        return error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : error;
    }
    {
        std::lock_guard lock(mutex_);
        // Cleared before the thread starts, so an init after a deinit runs the pacer again.
        stopping_ = false;
    }
    pacer_ = std::thread([this] { pace(); });
    return ERROR_SUCCESS;
}

void CameraDriver::deinit() {
    if (pacer_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock, then the pacer is woken so it sees the flag at once instead of
            // after its wait; it is joined before its wake event is closed.
            stopping_ = true;
        }
        wakePacer();
        pacer_.join();
    }
    for (HANDLE* handle : {&readEvent_, &captureEvent_, &sensorLock_, &pacerWake_}) {
        if (*handle) CloseHandle(*handle);
        *handle = nullptr;
    }
}

CameraDriver::OpenResult CameraDriver::open(DWORD, DWORD) {
    // A client that opens the camera will want frames: the test scene is made
    // now (once per host process), outside the lock, not at the first frame.
    Scene::testScene();
    std::lock_guard lock(mutex_);
    // Checked before the sharing rule, so with NoDevice on even a second open gets
    // ERROR_FILE_NOT_FOUND.
    if (faultOn(CameraFault::NoDevice)) return OpenResult::refused(ERROR_FILE_NOT_FOUND);
    if (open_) return OpenResult::refused(ERROR_SHARING_VIOLATION);
    open_ = true;
    // Every open starts from the default formats with no stream, capture or still.
    resetStreamLocked();
    return OpenResult::opened(std::make_unique<Context>(*this));
}

void CameraDriver::closeClient() {
    std::lock_guard lock(mutex_);
    open_ = false;
    resetStreamLocked();
    // A closed camera keeps no frames: the buffers come back at the next open's
    // first frame.
    latestFrame_ = {};
    previewRenderer_ = {};
}

// Leaves fps_, faults, scene, sensor answers, counters and both sequence numbers alone, so those
// carry across opens.
void CameraDriver::resetStreamLocked() {
    previewFormat_ = defaultPreviewFormat();
    stillFormat_ = defaultStillFormat();
    streaming_ = false;
    frameBusy_ = false;
    stopAckPending_ = false;
    flashOn_ = false;
    pendingCapture_.reset();
    still_.reset();
    latestFrame_.clear();
}

// ---- control ---------------------------------------------------------------

void CameraDriver::setScene(std::shared_ptr<const Scene> scene) {
    std::lock_guard lock(mutex_);
    scene_ = std::move(scene);
}

std::shared_ptr<const Scene> CameraDriver::scene() const {
    std::lock_guard lock(mutex_);
    // A null scene_ means the shared test scene.
    return scene_ ? scene_ : Scene::testScene();
}

const Scene& CameraDriver::sceneLocked() const { return scene_ ? *scene_ : *Scene::testScene(); }

bool CameraDriver::setFps(uint32_t fps) {
    // 0 and anything above kMaxFps are refused and leave the rate as it was.
    if (fps < 1 || fps > kMaxFps) return false;
    {
        std::lock_guard lock(mutex_);
        fps_ = fps;
        // The next frame comes one new interval from now, not at the old pace.
        if (streaming_) nextFrameMs_ = 0;
    }
    wakePacer();
    return true;
}

void CameraDriver::setFault(CameraFault fault, bool on) {
    std::lock_guard lock(mutex_);
    if (on) {
        // Turning a fault on twice has no extra effect; one off clears it.
        faults_.insert(fault);
    } else {
        faults_.erase(fault);
    }
}

void CameraDriver::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::vector<CameraFault> CameraDriver::faults() const {
    std::lock_guard lock(mutex_);
    // Listed in the set's order, by CameraFault value, not in the order they were set.
    return {faults_.begin(), faults_.end()};
}

void CameraDriver::setSensorAnswer(int item, std::optional<std::vector<uint8_t>> answer) {
    // Items outside 1 to 7 are ignored silently.
    if (item < 1 || item > 7) return;
    std::lock_guard lock(mutex_);
    sensorAnswers_[item - 1] = std::move(answer);
}

std::vector<uint8_t> CameraDriver::defaultSensorAnswer(int item) {
    auto word = [](DWORD value) {
        // Little-endian: 0x3FF gives FF 03 00 00.
        return std::vector<uint8_t>{uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    };
    switch (item) {
        case CAM_SENSOR_RESOLUTION_MASK: return word(0x3FF);  // the sizes up to 1600 × 1200
        // One bit at each colour-space number: RGB and YUV.
        case CAM_SENSOR_COLORSPACE_MASK: return word((1u << CAM_COLORSPACE_RGB) | (1u << CAM_COLORSPACE_YUV));
        case CAM_SENSOR_RGB_FORMAT_MASK: return word(0x6);  // formats 1 and 2
        case CAM_SENSOR_YUV_FORMAT_MASK: return word(0x6);  // formats 1 and 2
        case CAM_SENSOR_INFO5: {                            // the sensor's name
            // Zero-padded to the full CAM_SENSOR_INFO_BYTES.
            std::vector<uint8_t> name(CAM_SENSOR_INFO_BYTES, 0);
            std::memcpy(name.data(), "SIM2M", 5);
            return name;
        }
        case CAM_SENSOR_INFO6: {  // its size, two little-endian words
            std::vector<uint8_t> size(CAM_SENSOR_INFO_BYTES, 0);
            // With the 1600 × 1200 sensor this gives 40 06 B0 04.
            size[0] = kSensorWidth & 0xFF, size[1] = kSensorWidth >> 8;
            size[2] = kSensorHeight & 0xFF, size[3] = kSensorHeight >> 8;
            return size;
        }
        case CAM_SENSOR_INFO7: {  // firmware version 1.0
            std::vector<uint8_t> version(CAM_SENSOR_INFO_BYTES, 0);
            version[0] = 1;
            return version;
        }
        // Any other item gets an empty answer.
        default: return {};
    }
}

// ---- inspection ------------------------------------------------------------

CameraStatus CameraDriver::status() const {
    std::lock_guard lock(mutex_);
    // The counters are copied, then the live state is laid over them.
    CameraStatus status = counters_;
    status.open = open_;
    status.streaming = streaming_;
    status.frameBusy = frameBusy_;
    status.flashOn = flashOn_;
    status.fps = fps_;
    status.previewFormat = previewFormat_;
    status.stillFormat = stillFormat_;
    // With no scene set the status names the test scene.
    status.scene = scene_ ? scene_->name() : kTestSceneName;
    return status;
}

std::vector<CameraRead> CameraDriver::reads() const {
    std::lock_guard lock(mutex_);
    return reads_.kept();
}

std::vector<std::pair<size_t, CameraRead>> CameraDriver::numberedReads() const {
    std::lock_guard lock(mutex_);
    return reads_.numbered();
}

std::optional<CameraRead> CameraDriver::read(size_t number) const {
    std::lock_guard lock(mutex_);
    return reads_.at(number);
}

size_t CameraDriver::readCount() const {
    std::lock_guard lock(mutex_);
    return reads_.count();
}

void CameraDriver::clearReads() {
    std::lock_guard lock(mutex_);
    reads_.clear();
}

}  // namespace sim::camera
