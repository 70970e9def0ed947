#include "camera_driver.h"

#include <algorithm>
#include <cstring>

#include "frame_render.h"
#include "platform/com/jpeg_file.h"

namespace sim::camera {

using platform::files::StreamOpenContext;
using platform::files::StreamResult;

namespace {

class CameraContext final : public StreamOpenContext {
public:
    explicit CameraContext(CameraDriver& driver) : driver_(driver) {}
    StreamResult read(void* buffer, DWORD length) override { return driver_.read(buffer, length); }
    StreamResult ioControl(DWORD code, void* in, DWORD inLength, void* out, DWORD outLength,
                           DWORD* bytesReturned) override {
        return driver_.control(code, in, inLength, out, outLength, bytesReturned);
    }
    void close() override { driver_.contextClosed(); }

private:
    CameraDriver& driver_;
};

// The driver's own sensor information: every selectable resolution (indexes 4
// to 9), colour spaces RGB and YUV (codes 1 and 2), RGB code 2, YUV code 1.
std::vector<BYTE> ownSensorAnswer(DWORD item) {
    auto word = [](DWORD v) { return std::vector<BYTE>{BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; };
    switch (item) {
    case 1: return word(0x3F0);
    case 2: return word(0x6);
    case 3: return word(0x4);
    case 4: return word(0x2);
    case 5: return {'S', 'I', 'M', '-', 'C', 'A', 'M', 0, 0, 0};
    case 6: return {'1', '6', '0', '0', 'x', '1', '2', '0', '0', 0};
    default: return {'1', '.', '0', 0, 0, 0, 0, 0, 0, 0};
    }
}

DWORD readWord(const void* in) {
    DWORD value;
    std::memcpy(&value, in, 4);
    return value;
}

constexpr UINT kLargestStillSide = 4096;

}  // namespace

CameraDriver::CameraDriver() : scene_(std::make_shared<TestScene>()) {}

CameraDriver::~CameraDriver() { deinit(); }

DWORD CameraDriver::init() {
    readEvent_ = CreateEventW(nullptr, FALSE, FALSE, kReadEventName.data());
    captureEvent_ = CreateEventW(nullptr, FALSE, FALSE, kCaptureEventName.data());
    notAnEvent_ = CreateMutexW(nullptr, FALSE, kUnusableEventName.data());
    wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!readEvent_ || !captureEvent_ || !notAnEvent_ || !wake_) {
        DWORD error = GetLastError();
        deinit();
        return error ? error : ERROR_GEN_FAILURE;
    }
    quit_ = false;
    worker_ = std::thread([this] { work(); });
    return ERROR_SUCCESS;
}

void CameraDriver::deinit() {
    if (worker_.joinable()) {
        {
            Lock lock(mutex_);
            quit_ = true;
        }
        SetEvent(wake_);
        worker_.join();
    }
    for (HANDLE* handle : {&readEvent_, &captureEvent_, &notAnEvent_, &wake_}) {
        if (*handle) CloseHandle(*handle);
        *handle = nullptr;
    }
}

CameraDriver::OpenResult CameraDriver::open(DWORD, DWORD) {
    if (faulty(CameraFault::NoDevice)) return OpenResult::refused(ERROR_FILE_NOT_FOUND);
    Lock lock(mutex_);
    ++openContexts_;
    return OpenResult::opened(std::make_unique<CameraContext>(*this));
}

// The camera's last handle closing stops whatever it had started.
void CameraDriver::contextClosed() {
    Lock lock(mutex_);
    if (--openContexts_ == 0) {
        previewRunning_ = false;
        capturePending_ = false;
        frameBusy_ = false;
    }
}

void CameraDriver::setScene(std::shared_ptr<const Scene> scene) {
    Lock lock(mutex_);
    scene_ = scene ? std::move(scene) : std::make_shared<TestScene>();
}

void CameraDriver::setFramesPerSecond(unsigned fps) {
    Lock lock(mutex_);
    fps_ = std::max(fps, 1u);
}

void CameraDriver::setFault(CameraFault fault, bool on) {
    uint32_t bit = 1u << static_cast<unsigned>(fault);
    if (on)
        faults_ |= bit;
    else
        faults_ &= ~bit;
}

void CameraDriver::clearFaults() { faults_ = 0; }

bool CameraDriver::faulty(CameraFault fault) const { return faults_ & (1u << static_cast<unsigned>(fault)); }

void CameraDriver::setSlowCaptureMs(DWORD ms) {
    Lock lock(mutex_);
    slowCaptureMs_ = ms;
}

void CameraDriver::setSensorAnswer(DWORD item, std::optional<std::vector<BYTE>> answer) {
    Lock lock(mutex_);
    if (answer) answer->resize(sensorItemSize(item));
    sensorAnswers_[item] = std::move(answer);
}

void CameraDriver::resetSensorAnswers() {
    Lock lock(mutex_);
    sensorAnswers_.clear();
}

std::vector<CameraRequest> CameraDriver::requests() const {
    Lock lock(mutex_);
    return requests_;
}

void CameraDriver::clearRequests() {
    Lock lock(mutex_);
    requests_.clear();
}

unsigned CameraDriver::framesDelivered() const {
    Lock lock(mutex_);
    return delivered_;
}

unsigned CameraDriver::framesSkipped() const {
    Lock lock(mutex_);
    return skipped_;
}

bool CameraDriver::previewRunning() const {
    Lock lock(mutex_);
    return previewRunning_;
}

bool CameraDriver::flashOn() const {
    Lock lock(mutex_);
    return flash_;
}

Format CameraDriver::previewFormat() const {
    Lock lock(mutex_);
    return previewFormat_;
}

Format CameraDriver::stillFormat() const {
    Lock lock(mutex_);
    return stillFormat_;
}

void CameraDriver::record(CameraRequest::Kind kind, DWORD code, const void* in, DWORD inLength, DWORD outLength) {
    CameraRequest request{kind, code, {}, outLength};
    if (in) request.input.assign(static_cast<const BYTE*>(in), static_cast<const BYTE*>(in) + inLength);
    requests_.push_back(std::move(request));
}

void CameraDriver::signal(HANDLE event, DWORD data) {
    SetEventData(event, data);
    SetEvent(event);
}

void CameraDriver::wakeWorker() { SetEvent(wake_); }

StreamResult CameraDriver::control(DWORD code, void* in, DWORD inLength, void* out, DWORD outLength,
                                   DWORD* bytesReturned) {
    if (bytesReturned) *bytesReturned = 0;
    {
        Lock lock(mutex_);
        record(CameraRequest::Kind::Control, code, in, inLength, outLength);
    }
    auto needsInput = [&](DWORD size) { return in && inLength >= size; };
    switch (code) {
    case kGetReadEvent: return answerEventName(kReadEventName, out, outLength, bytesReturned);
    case kGetCaptureEvent: return answerEventName(kCaptureEventName, out, outLength, bytesReturned);
    case kGetSensorInfo: return answerSensorItem(in, inLength, out, outLength, bytesReturned);
    case kSaveJpeg: return saveJpeg(in, inLength);
    default: break;
    }

    Lock lock(mutex_);
    switch (code) {
    case kSetPreviewFormat:
    case kSetStillFormat:
        if (!needsInput(Format::kSize)) return StreamResult::failure(ERROR_INVALID_PARAMETER);
        (code == kSetPreviewFormat ? previewFormat_ : stillFormat_) = Format::fromBytes(static_cast<BYTE*>(in));
        return StreamResult::success();
    case kPreviewStart:
        previewRunning_ = true;
        nextFrameAt_ = GetTickCount() + 1000 / fps_;
        lock.unlock();
        wakeWorker();
        return StreamResult::success();
    case kPreviewStop:
        previewRunning_ = false;
        if (!faulty(CameraFault::StopNeverAcknowledged)) signal(readEvent_, 0);
        return StreamResult::success();
    case kFrameBusy:
    case kFlash:
        if (!needsInput(4)) return StreamResult::failure(ERROR_INVALID_PARAMETER);
        (code == kFrameBusy ? frameBusy_ : flash_) = readWord(in) != 0;
        return StreamResult::success();
    case kCaptureStart:
        if (faulty(CameraFault::CaptureNeverSignalled)) return StreamResult::success();
        capturePending_ = true;
        captureAt_ = GetTickCount() + (faulty(CameraFault::SlowCapture) ? slowCaptureMs_ : 0);
        lock.unlock();
        wakeWorker();
        return StreamResult::success();
    case kCaptureEnd:
    case kAutoFocus:
        return StreamResult::success();
    default:
        return StreamResult::failure(ERROR_INVALID_FUNCTION);
    }
}

StreamResult CameraDriver::answerEventName(std::u16string_view name, void* out, DWORD outLength,
                                           DWORD* bytesReturned) {
    if (faulty(CameraFault::EventNamesUnusable)) name = kUnusableEventName;
    DWORD bytes = static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR));
    if (!out || outLength < bytes) return StreamResult::failure(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(out, name.data(), bytes - sizeof(WCHAR));
    std::memset(static_cast<BYTE*>(out) + bytes - sizeof(WCHAR), 0, sizeof(WCHAR));
    if (bytesReturned) *bytesReturned = bytes;
    return StreamResult::success();
}

StreamResult CameraDriver::answerSensorItem(const void* in, DWORD inLength, void* out, DWORD outLength,
                                            DWORD* bytesReturned) {
    if (!in || inLength < 4) return StreamResult::failure(ERROR_INVALID_PARAMETER);
    DWORD item = readWord(in);
    DWORD size = sensorItemSize(item);
    if (size == 0) return StreamResult::failure(ERROR_INVALID_PARAMETER);
    std::vector<BYTE> answer;
    {
        Lock lock(mutex_);
        auto set = sensorAnswers_.find(item);
        if (set != sensorAnswers_.end() && !set->second) return StreamResult::failure(ERROR_NOT_SUPPORTED);
        answer = set != sensorAnswers_.end() ? *set->second : ownSensorAnswer(item);
    }
    if (faulty(CameraFault::SensorFormatsMissing) && item >= 2 && item <= 4) answer.assign(4, 0);
    if (!out || outLength < size) return StreamResult::failure(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(out, answer.data(), size);
    if (bytesReturned) *bytesReturned = size;
    return StreamResult::success();
}

StreamResult CameraDriver::saveJpeg(const void* in, DWORD inLength) {
    if (!in || inLength < sizeof(JpegRequest)) return StreamResult::failure(ERROR_INVALID_PARAMETER);
    JpegRequest request;
    std::memcpy(&request, in, sizeof request);
    if (!request.pszFileName || request.dwWidth == 0 || request.dwHeight == 0 ||
        request.dwWidth > kLargestStillSide || request.dwHeight > kLargestStillSide)
        return StreamResult::failure(ERROR_INVALID_PARAMETER);
    // The name lives in the caller's buffer of MAX_PATH characters.
    std::u16string name(request.pszFileName, std::find(request.pszFileName, request.pszFileName + MAX_PATH, u'\0'));
    if (name.size() == MAX_PATH) return StreamResult::failure(ERROR_FILENAME_EXCED_RANGE);
    if (faulty(CameraFault::JpegSaveFails)) return StreamResult::failure(ERROR_GEN_FAILURE);

    platform::com::RgbImage image{request.dwWidth, request.dwHeight, {}};
    {
        Lock lock(mutex_);
        if (stillWidth_ == request.dwWidth && stillHeight_ == request.dwHeight && !still_.empty())
            image.pixels = still_;
        else
            image.pixels = renderStill(*scene_, frameNumber_, request.dwWidth, request.dwHeight, stillFormat_.source);
    }
    std::optional<std::vector<BYTE>> jpeg =
        platform::com::encodeJpeg(image, static_cast<int>(std::min<DWORD>(request.dwQuality, 100)));
    if (!jpeg) return StreamResult::failure(ERROR_GEN_FAILURE);
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return StreamResult::failure(GetLastError());
    DWORD written = 0;
    BOOL ok = WriteFile(file, jpeg->data(), static_cast<DWORD>(jpeg->size()), &written, nullptr);
    DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    if (!ok || written != jpeg->size()) {
        DeleteFileW(name.c_str());
        return StreamResult::failure(ok ? ERROR_DISK_FULL : error);
    }
    return StreamResult::success();
}

StreamResult CameraDriver::read(void* buffer, DWORD length) {
    Lock lock(mutex_);
    record(CameraRequest::Kind::Read, length, nullptr, 0, length & ~kReadKindMask);
    DWORD count = length & ~kReadKindMask;
    const std::vector<BYTE>* source = nullptr;
    switch (length & kReadKindMask) {
    case kReadPreview: source = &latestFrame_; break;
    case kReadStill: source = &still_; break;
    default: return StreamResult::failure(ERROR_INVALID_PARAMETER);
    }
    if (!buffer && count) return StreamResult::failure(ERROR_INVALID_PARAMETER);
    DWORD copied = std::min<DWORD>(count, static_cast<DWORD>(source->size()));
    if (copied) std::memcpy(buffer, source->data(), copied);
    return StreamResult::success(copied);
}

void CameraDriver::work() {
    Lock lock(mutex_);
    while (!quit_) {
        DWORD now = GetTickCount();
        DWORD timeout = INFINITE;
        auto until = [now](DWORD at) { return static_cast<LONG>(at - now) > 0 ? at - now : 0; };
        if (previewRunning_) timeout = until(nextFrameAt_);
        if (capturePending_) timeout = std::min(timeout, until(captureAt_));
        lock.unlock();
        WaitForSingleObject(wake_, timeout);
        lock.lock();
        if (quit_) break;
        now = GetTickCount();
        if (capturePending_ && static_cast<LONG>(now - captureAt_) >= 0) finishCapture(lock);
        if (previewRunning_ && static_cast<LONG>(now - nextFrameAt_) >= 0) {
            nextFrameAt_ = now + 1000 / fps_;
            deliverFrame(lock);
        }
    }
}

void CameraDriver::deliverFrame(Lock&) {
    ++frameNumber_;
    if (frameBusy_) {
        ++skipped_;
        return;
    }
    latestFrame_ = renderPreview(*scene_, frameNumber_, previewFormat_.source);
    ++delivered_;
    signal(readEvent_, 1);
}

void CameraDriver::finishCapture(Lock&) {
    capturePending_ = false;
    const Format& format = stillFormat_;
    if (format.width == 0 || format.height == 0 || format.width > kLargestStillSide ||
        format.height > kLargestStillSide) {
        still_.clear();
        stillWidth_ = stillHeight_ = 0;
        signal(captureEvent_, 0);
        return;
    }
    still_ = renderStill(*scene_, frameNumber_, format.width, format.height, format.source);
    stillWidth_ = format.width;
    stillHeight_ = format.height;
    signal(captureEvent_, faulty(CameraFault::CaptureSignalledZero) ? 0 : 1);
}

}  // namespace sim::camera
