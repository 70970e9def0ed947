// Test support for the imaging API: a device storage root with COM initialised
// and a factory, pixel patterns whose every pixel tells where it came from,
// and a small BMP reader written from the file format, independent of the
// encoder.
#pragma once

#include <gtest/gtest.h>
#include <imaging.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/com/imaging_faults.h"
#include "platform/files/storage.h"
#include "support/device_fixture.h"

namespace imaging_test {

class ImagingTest : public testing::Test {
protected:
    void SetUp() override {
        liveBefore_ = platform::com::liveObjects();
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                   reinterpret_cast<void**>(&factory)),
                  S_OK);
    }
    void TearDown() override {
        platform::com::imagingFaults().clear();
        if (factory) factory->Release();
        CoUninitialize();
        EXPECT_EQ(platform::com::liveObjects(), liveBefore_) << "an imaging object was not freed";
    }

    std::filesystem::path hostFile(const std::u16string& devicePath) const {
        return *platform::files::hostPath(devicePath);
    }

    platform::testing::TemporaryStorageRoot root;
    IImagingFactory* factory = nullptr;

private:
    long liveBefore_ = 0;
};

// Blue, green, red of pixel (x, y): distinct along both axes, so a flip, a
// mirror or a shift shows.
inline void patternPixel(UINT x, UINT y, BYTE* bgr) {
    bgr[0] = static_cast<BYTE>(x * 7 + y);
    bgr[1] = static_cast<BYTE>(y * 5 + 3);
    bgr[2] = static_cast<BYTE>((x >> 3) ^ (y << 2));
}

// Rows top first, 3 bytes a pixel, no gaps: the camera's still buffer.
inline std::vector<BYTE> patternBuffer(UINT width, UINT height) {
    std::vector<BYTE> pixels(size_t{width} * height * 3);
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) patternPixel(x, y, &pixels[(size_t{y} * width + x) * 3]);
    return pixels;
}

inline std::vector<BYTE> readHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct DecodedBmp {
    UINT width = 0, height = 0;
    std::vector<BYTE> pixels;  // top row first, blue green red
};

inline uint32_t le32(const std::vector<BYTE>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}
inline uint16_t le16(const std::vector<BYTE>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// Accepts only what a 24-bit, uncompressed, bottom-up BMP file must be, and
// checks that row padding is zero.
inline std::optional<DecodedBmp> decodeBmp24(const std::vector<BYTE>& file) {
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return std::nullopt;
    EXPECT_EQ(le32(file, 2), file.size()) << "bfSize";
    EXPECT_EQ(le32(file, 6), 0u) << "reserved";
    uint32_t offset = le32(file, 10);
    EXPECT_EQ(le32(file, 14), 40u) << "biSize";
    int32_t width = static_cast<int32_t>(le32(file, 18)), height = static_cast<int32_t>(le32(file, 22));
    EXPECT_EQ(le16(file, 26), 1) << "biPlanes";
    if (le16(file, 28) != 24 || le32(file, 30) != 0 || width <= 0 || height <= 0) return std::nullopt;
    size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    EXPECT_EQ(le32(file, 34), stride * height) << "biSizeImage";
    if (offset + stride * height != file.size()) return std::nullopt;
    DecodedBmp image{UINT(width), UINT(height), std::vector<BYTE>(size_t(width) * height * 3)};
    for (int32_t y = 0; y < height; ++y) {
        const BYTE* row = file.data() + offset + (height - 1 - y) * stride;
        std::copy(row, row + width * 3, image.pixels.begin() + size_t(y) * width * 3);
        for (size_t pad = size_t(width) * 3; pad < stride; ++pad)
            if (row[pad] != 0) ADD_FAILURE() << "padding byte not zero in row " << y;
    }
    return image;
}

}  // namespace imaging_test
