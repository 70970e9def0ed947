// The screen as the page receives it: one binary WebSocket message.
//
//   bytes 0..3   "TSF1"
//   bytes 4..5   width, little-endian
//   bytes 6..7   height
//   bytes 8..15  the device time (ms) when it was taken
//   then width x height pixels, rows from the top, each RGB565 little-endian
//
// Raw pixels cost the device side nothing to make; the page turns them into
// RGBA itself.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/surface.h"

namespace sim::view {

inline constexpr size_t kFrameHeaderBytes = 16;

std::string encodeFrame(const platform::gdi::Surface& screen, uint64_t deviceMs);

struct FrameHeader {
    int width = 0;
    int height = 0;
    uint64_t deviceMs = 0;
};
// The header of a frame, or false for bytes that are no whole frame.
bool decodeFrameHeader(const std::string& frame, FrameHeader& header);

}  // namespace sim::view
