// The camera driver "CAM1:" seen from outside: its scene, its frame rate, its
// failure switches, and the pictures it and its clients leave on the device.
#include <windows.h>

#include <span>

#include "platform/gdi/bmp_reader.h"
#include "simulator/automation/device_files.h"
#include "simulator/automation/terminal.h"
#include "platform/com/jpeg_file.h"
#include "simulator/peripherals/request_log.h"

namespace sim {
namespace {

// Comma-separated fault names, listed with "ok" when an unknown failure is asked for.
std::string faultList() {
    std::string names;
    for (const auto& info : camera::cameraFaults()) names += (names.empty() ? "" : ", ") + std::string(info.name);
    return names;
}

struct Picture {
    std::string format;  // "bmp" or "jpg"
    int width = 0;
    int height = 0;
};

// Decodes bytes as the format; nullopt with *problem when they are not one.
std::optional<Picture> decodeAs(std::string_view format, std::span<const uint8_t> bytes, std::string* problem) {
    // Any format other than "bmp" is decoded as JPEG. Callers pass only "bmp" or "jpg".
    if (format == "bmp") {
        DWORD error = 0;
        auto image = platform::gdi::readBmp(bytes, &error);
        if (!image) {
            *problem = "no BMP picture (error " + std::to_string(error) + ")";
            return std::nullopt;
        }
        return Picture{"bmp", image->pixels->width(), image->pixels->height()};
    }
    std::string why;
    auto image = platform::com::decodeJpeg(bytes, &why);
    if (!image) {
        *problem = "no JPEG picture (" + why + ")";
        return std::nullopt;
    }
    return Picture{"jpg", static_cast<int>(image->width), static_cast<int>(image->height)};
}

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

Result Terminal::cameraScene(std::string_view testOrHostFile) {
    settle();
    // "test" is taken as the built-in scene, so a host file named test must be given with a path
    // such as ./test.
    if (testOrHostFile == "test") {
        device_.peripherals().camera().setScene(camera::Scene::testScene());
        return Result::success("the camera sees the test scene");
    }
    std::string error;
    auto scene = camera::Scene::fromFile(std::filesystem::path(testOrHostFile), &error);
    // On a load error setScene is not called, so the driver keeps its current scene.
    if (!scene) return Result::failure(error);
    device_.peripherals().camera().setScene(std::move(scene));
    return Result::success("the camera sees " + std::string(testOrHostFile));
}

Result Terminal::cameraFps(uint64_t fps) {
    settle();
    // The range is checked here and setFps can also refuse; both give the same message.
    if (fps < 1 || fps > camera::kMaxFps || !device_.peripherals().camera().setFps(static_cast<uint32_t>(fps))) {
        return Result::failure("the frame rate must be 1 to " + std::to_string(camera::kMaxFps));
    }
    return Result::success();
}

Result Terminal::cameraFail(std::string_view what) {
    settle();
    // Only "ok" switches faults off. A named fault is switched on and stays on until "ok" is
    // given.
    if (what == "ok") {
        device_.peripherals().camera().clearFaults();
        return Result::success("the camera works normally");
    }
    auto fault = camera::cameraFaultNamed(what);
    if (!fault) return Result::failure("no camera failure \"" + std::string(what) + "\" (" + faultList() + ", ok)");
    device_.peripherals().camera().setFault(*fault, true);
    return Result::success();
}

Result Terminal::cameraStatus() {
    settle();
    const auto status = device_.peripherals().camera().status();
    // Renders a format as, for example, "640x480 from 0,0-640,480".
    auto window = [](const CAM_FORMAT& f) {
        const RECT& r = f.rcSource;
        return sizeText(int(f.dwWidth), int(f.dwHeight)) + " from " + std::to_string(r.left) + "," +
            std::to_string(r.top) + "-" + std::to_string(r.right) + "," + std::to_string(r.bottom);
    };
    std::string faults;
    // Fault names are joined with spaces here, unlike faultList's commas.
    for (auto fault : device_.peripherals().camera().faults())
        faults += std::string(faults.empty() ? "" : " ") + camera::cameraFaultName(fault);
    Result result = Result::success();
    result.output = {
        "scene " + status.scene + ", " + std::to_string(status.fps) + " frames per second",
        std::string(status.open ? "open" : "closed") + (status.streaming ? ", previewing" : "") +
            (status.frameBusy ? ", client busy" : "") + (status.flashOn ? ", flash on" : ""),
        "preview " + window(status.previewFormat) + " (preview field), still " + window(status.stillFormat),
        "frames: " + std::to_string(status.framesDelivered) + " signalled, " + std::to_string(status.framesSkipped) +
            " skipped, " + std::to_string(status.framesRead) +
            " read; stops acknowledged: " + std::to_string(status.stopsAcknowledged),
        "stills: " + std::to_string(status.stillsTaken) + " taken, " + std::to_string(status.jpegsWritten) +
            " saved as JPEG; autofocus runs: " + std::to_string(status.autofocusRuns),
        "failures: " + (faults.empty() ? std::string("none") : faults),
    };
    return result;
}

Result Terminal::expectImage(std::string_view devicePath, int width, int height, std::string_view format) {
    settle();
    if (!format.empty() && format != "bmp" && format != "jpg") {
        return Result::failure("the picture format is bmp or jpg, not \"" + std::string(format) + "\"");
    }
    std::string problem;
    // A missing picture is a mismatch, while an unreadable file is a failure.
    auto path = newestMatchingFile(devicePath, &problem);
    if (!path) return Result::mismatch("a picture " + std::string(devicePath), problem);
    auto bytes = readDeviceFile(*path, &problem);
    if (!bytes) return Result::failure(problem);

    std::string wanted(format);
    if (wanted.empty()) {
        // Without a format, a file starting with "BM" is read as BMP and anything else as JPEG. A
        // one-byte file is therefore tried as JPEG and reported as a mismatch.
        const bool bmp = bytes->size() >= 2 && (*bytes)[0] == 'B' && (*bytes)[1] == 'M';
        wanted = bmp ? "bmp" : "jpg";
    }
    const std::string expected =
        *path + " to be a " + sizeText(width, height) + (wanted == "bmp" ? " BMP" : " JPEG") + " picture";
    auto picture = decodeAs(wanted, *bytes, &problem);
    if (!picture) return Result::mismatch(expected, problem);
    // Both sides must match exactly. A picture with the right format but another size reports its
    // actual size, for example "320x240".
    if (picture->width != width || picture->height != height) {
        return Result::mismatch(expected, sizeText(picture->width, picture->height));
    }
    return Result::success(*path + ": " + sizeText(width, height) + (wanted == "bmp" ? " BMP" : " JPEG"));
}

}  // namespace sim

namespace sim {
namespace {

// Gives "1 read" but "0 reads" and "3 reads".
std::string readCount(size_t count) { return std::to_string(count) + (count == 1 ? " read" : " reads"); }

// "length word 0x00025800 (preview, 153600 bytes), delivered 153600 bytes"
std::string describeRead(const camera::CameraRead& read) {
    // The length word carries both the kind and a byte count, taken apart with the two masks. The
    // delivered byte count is reported separately and may differ from the requested count.
    const DWORD kind = read.lengthWord & CAM_READ_KIND_MASK;
    const char* kindName = kind == CAM_READ_PREVIEW ? "preview" : kind == CAM_READ_STILL ? "still" : "unknown kind";
    std::string text = "length word " + hexCode(read.lengthWord) + " (" + kindName + ", " +
        std::to_string(read.lengthWord & CAM_READ_COUNT_MASK) + " bytes), delivered " + std::to_string(read.bytes) +
        " bytes";
    if (read.error) text += ", error " + std::to_string(read.error);
    return text;
}

}  // namespace

Result Terminal::cameraReads() {
    settle();
    Result result = Result::success();
    size_t expected = 1;
    // When a read number skips ahead of the expected one, a single gap line is written. For
    // example, reads 1 then 5 give "(2 to 4: …)" before read 5.
    for (const auto& [number, read] : device_.peripherals().camera().numberedReads()) {
        if (number != expected)
            result.output.push_back("(" + std::to_string(expected) + " to " + std::to_string(number - 1) +
                                    ": reads forgotten; the first and the latest 1000 since the last clear are kept)");
        result.output.push_back(std::to_string(number) + ": " + describeRead(read));
        expected = number + 1;
    }
    return result;
}

Result Terminal::expectCameraRead(size_t index, DWORD lengthWord, std::optional<DWORD> bytes) {
    settle();
    const auto& driver = device_.peripherals().camera();

    std::string expected = "read " + std::to_string(index) + " of CAM1: with length word " + hexCode(lengthWord);
    if (bytes) expected += " delivering " + std::to_string(*bytes) + " bytes";
    const size_t count = driver.readCount();
    // Indexes start at 1. Index 0 or one beyond the count reports how many reads there were, for
    // example "3 reads".
    if (index == 0 || index > count) return Result::mismatch(expected, readCount(count));
    const auto read = driver.read(index);
    // An index within the count can still name a read the driver no longer keeps.
    if (!read) return Result::mismatch(expected, "it forgotten (only the first and the latest 1000 are kept)");
    // The delivered byte count is compared only when bytes is given.
    if (read->lengthWord != lengthWord || (bytes && read->bytes != *bytes))
        return Result::mismatch(expected, describeRead(*read));
    return Result::success();
}

Result Terminal::expectCameraReads(size_t count) {
    settle();
    const size_t actual = device_.peripherals().camera().readCount();
    if (actual == count) return Result::success();
    return Result::mismatch(readCount(count) + " of CAM1:", readCount(actual));
}

}  // namespace sim
