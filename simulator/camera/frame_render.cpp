#include "frame_render.h"

#include <algorithm>

#include "camera_protocol.h"

namespace sim::camera {

RECT clipSource(const RECT& source, int width, int height) {
    RECT r{std::max<LONG>(source.left, 0), std::max<LONG>(source.top, 0), std::min<LONG>(source.right, width),
           std::min<LONG>(source.bottom, height)};
    if (r.left >= r.right || r.top >= r.bottom) return {0, 0, width, height};
    return r;
}

namespace {

// The source coordinate under the centre of output pixel i of n, over [from, to).
int sample(int i, int n, LONG from, LONG to) { return from + static_cast<int>((int64_t{2 * i + 1} * (to - from)) / (2 * n)); }

}  // namespace

std::vector<BYTE> renderPreview(const Scene& scene, unsigned frame, const RECT& fieldSource) {
    RECT source = clipSource(fieldSource, kFieldWidth, kFieldHeight);
    std::vector<BYTE> pixels(kPreviewFrameBytes);
    for (int y = 0; y < kPreviewHeight; ++y) {
        int sy = 2 * sample(y, kPreviewHeight, source.top, source.bottom);
        for (int x = 0; x < kPreviewWidth; ++x) {
            int sx = 2 * sample(x, kPreviewWidth, source.left, source.right);
            Rgb c = scene.at(sx, sy, frame);
            unsigned word = ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
            BYTE* p = &pixels[(size_t(y) * kPreviewWidth + x) * 2];
            p[0] = static_cast<BYTE>(word);
            p[1] = static_cast<BYTE>(word >> 8);
        }
    }
    return pixels;
}

std::vector<BYTE> renderStill(const Scene& scene, unsigned frame, UINT width, UINT height, const RECT& sensorSource) {
    RECT source = clipSource(sensorSource, kSensorWidth, kSensorHeight);
    std::vector<BYTE> pixels(size_t{width} * height * 3);
    for (UINT y = 0; y < height; ++y) {
        int sy = sample(int(y), int(height), source.top, source.bottom);
        for (UINT x = 0; x < width; ++x) {
            Rgb c = scene.at(sample(int(x), int(width), source.left, source.right), sy, frame);
            BYTE* p = &pixels[(size_t(y) * width + x) * 3];
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    }
    return pixels;
}

}  // namespace sim::camera
