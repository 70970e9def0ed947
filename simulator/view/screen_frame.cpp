/*
 * Encodes the screen into the TSF1 frame laid out in the header, and checks a frame's header
 * against its size. Fields are written byte by byte, lowest first, so the bytes are the same on
 * any host.
 */
#include "simulator/view/screen_frame.h"

#include <cstring>

namespace sim::view {
namespace {

void putLittle(std::string& out, uint64_t value, int bytes) {
    // Lowest byte first: the value 0x0140 with 2 bytes gives 0x40, then 0x01.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint64_t getLittle(const std::string& in, size_t at, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint64_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return value;
}

}  // namespace

std::string encodeFrame(const platform::gdi::Surface& screen, uint64_t deviceMs) {
    const int width = screen.width(), height = screen.height();
    std::string frame;
    frame.reserve(kFrameHeaderBytes + size_t(width) * height * 2);
    frame += "TSF1";
    putLittle(frame, static_cast<uint64_t>(width), 2);
    putLittle(frame, static_cast<uint64_t>(height), 2);
    putLittle(frame, deviceMs, 8);
    for (int y = 0; y < height; ++y) {
        const uint16_t* row = screen.row(y);
        for (int x = 0; x < width; ++x) putLittle(frame, row[x], 2);
    }
    return frame;
}

bool decodeFrameHeader(const std::string& frame, FrameHeader& header) {
    if (frame.size() < kFrameHeaderBytes || frame.compare(0, 4, "TSF1") != 0) return false;
    header.width = static_cast<int>(getLittle(frame, 4, 2));
    header.height = static_cast<int>(getLittle(frame, 6, 2));
    header.deviceMs = getLittle(frame, 8, 8);
    // The header is filled in even when this fails. A 320x240 frame must be exactly 16 + 320*240*2
    // = 153616 bytes, so a truncated or padded one is rejected.
    return frame.size() == kFrameHeaderBytes + size_t(header.width) * header.height * 2;
}

}  // namespace sim::view
