// Writing the pictures as the platform's files: uncompressed 24-bit .bmp files
// and .ico files of palette images with their transparency masks.
#pragma once

#include <filesystem>
#include <vector>

#include "canvas.h"

namespace artwork {

// The canvas (opaque) as a bottom-up 24-bit BMP. Throws std::runtime_error
// when the file cannot be written.
void writeBitmap(const Canvas& canvas, const std::filesystem::path& file);

struct IconImage {
    const Canvas* canvas;
    int bitsPerPixel;  // 4 or 8
};

// One icon file holding the images in the order given. Pixels less than half
// covered are transparent (AND mask set, colour black); the rest keep their
// colour, fitted into a palette whose first entry is black.
void writeIcon(const std::vector<IconImage>& images, const std::filesystem::path& file);

}  // namespace artwork
