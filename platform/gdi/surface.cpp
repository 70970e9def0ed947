/*
 * Keeps the process-wide GDI lock and the display size, and builds, copies and resizes surfaces.
 * The white constructor and the copy constructor both go through the ForOverwrite constructor,
 * which only allocates, and then fill or copy every pixel. resize builds a white surface of the
 * new size, copies the overlap into it, and moves it in.
 */
#include "surface.h"

#include <algorithm>

namespace platform::gdi {

namespace {
constexpr uint16_t kWhite = 0xFFFF;

struct Display {
    SIZE size{240, 320};
};
Display& display() {
    static Display instance;
    return instance;
}
}  // namespace

std::recursive_mutex& gdiLock() {
    // Never destroyed: device threads may still draw while the host exits.
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

SIZE displaySize() {
    std::lock_guard lock(gdiLock());
    return display().size;
}

void setDisplaySize(SIZE size) {
    std::lock_guard lock(gdiLock());
    display().size = size;
}

Surface::Surface(int width, int height) : Surface(width, height, ForOverwrite{}) {
    std::fill_n(pixels_.get(), pixelCount(), kWhite);
}

// width_ and height_ are declared before pixels_, so they are clamped before pixelCount() sizes
// the buffer.
Surface::Surface(int width, int height, ForOverwrite)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(std::make_unique_for_overwrite<uint16_t[]>(pixelCount())) {}

Surface::Surface(const Surface& other) : Surface(other.width_, other.height_, ForOverwrite{}) {
    std::copy_n(other.pixels_.get(), pixelCount(), pixels_.get());
}

Surface& Surface::operator=(const Surface& other) {
    if (this != &other) *this = Surface(other);
    return *this;
}

void Surface::resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    Surface resized(width, height);
    const int keepWidth = std::min(width, width_);
    const int keepHeight = std::min(height, height_);
    // Copies row by row, because the row length changes with the width.
    for (int y = 0; y < keepHeight; ++y) std::copy_n(row(y), keepWidth, resized.row(y));
    *this = std::move(resized);
}

}  // namespace platform::gdi
