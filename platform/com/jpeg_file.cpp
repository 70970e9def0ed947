/*
 * Encodes and decodes JPEG in memory through libjpeg, turning libjpeg's errors into an empty
 * result plus a message. The public functions check their input and then hand off to compress or
 * decompress. Those two own the libjpeg structure and catch errors with setjmp; leave formats the
 * library's message into the shared ErrorManager and jumps back to them. Each public function
 * builds its own ErrorManager and reads the message only after the worker returns false.
 */
#include "jpeg_file.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace platform::com {

namespace {

// Larger pictures are refused rather than risk the memory.
constexpr uint64_t kLargestPixelCount = 64u << 20;

// base must stay the first member, because leave casts the library's err pointer back to the whole
// ErrorManager.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg reports errors by calling this; it must not return.
[[noreturn]] void leave(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    // Lands in the setjmp branch of compress or decompress, which destroys the structure and
    // returns false.
    std::longjmp(errors->escape, 1);
}

void ignoreWarning(j_common_ptr, int) {}  // corrupt-data warnings do not make a file unusable

// Must run before jpeg_create_*, which keeps err while setting up the rest; the message starts
// empty for each run.
void useErrors(ErrorManager& errors, jpeg_common_struct& info) {
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = leave;
    errors.base.emit_message = ignoreWarning;
    errors.message[0] = '\0';
}

// Keeps C++ objects out of the frame that longjmp leaves.
bool compress(ErrorManager& errors, const BYTE* bgr, UINT width, UINT height, int quality, unsigned char** out,
              unsigned long* outSize) {
    jpeg_compress_struct info;
    // Zeroed so the error branch's destroy call meets a blank structure if jpeg_create_compress
    // itself fails.
    std::memset(&info, 0, sizeof info);
    useErrors(errors, *reinterpret_cast<jpeg_common_struct*>(&info));
    if (setjmp(errors.escape)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    // jpeg_set_defaults reads in_color_space, so the colour space is set first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = size_t{width} * 3;
    while (info.next_scanline < info.image_height) {
        // Each row starts 3 × width bytes after the one before; with width 640, row 2 starts at
        // byte 3840.
        JSAMPROW row = const_cast<JSAMPROW>(bgr + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool decompress(ErrorManager& errors, std::span<const BYTE> file, RgbImage* image, int* firstLumaQuant) {
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    useErrors(errors, *reinterpret_cast<jpeg_common_struct*>(&info));
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    // Written as soon as the header is read, so it can change even when decoding later fails.
    if (firstLumaQuant && info.quant_tbl_ptrs[0]) *firstLumaQuant = info.quant_tbl_ptrs[0]->quantval[0];
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    // kLargestPixelCount is 67,108,864 pixels: 8192 × 8192 passes, while 8193 × 8192 is refused.
    if (uint64_t{info.output_width} * info.output_height > kLargestPixelCount) {
        std::snprintf(errors.message, sizeof errors.message, "picture too large (%ux%u)", info.output_width,
                      info.output_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    image->width = info.output_width;
    image->height = info.output_height;
    image->pixels.resize(size_t{image->width} * 3 * image->height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->row(info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

std::optional<RgbImage> decodeJpeg(std::span<const BYTE> file, std::string* error, int* firstLumaQuant) {
    RgbImage image;
    ErrorManager errors;
    if (file.empty()) {
        if (error) *error = "no bytes";
        return std::nullopt;
    }
    if (!decompress(errors, file, &image, firstLumaQuant)) {
        if (error) *error = errors.message;
        return std::nullopt;
    }
    return image;
}

std::optional<std::vector<BYTE>> encodeJpeg(std::span<const BYTE> bgr, UINT width, UINT height, int quality,
                                            std::string* error) {
    // A 4 × 2 picture needs at least 24 bytes; any extra bytes are ignored.
    if (width == 0 || height == 0 || bgr.size() < size_t{width} * height * 3) {
        if (error) *error = "no picture to encode";
        return std::nullopt;
    }
    ErrorManager errors;
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    // Quality 0 becomes 1, and 150 becomes 100.
    bool done = compress(errors, bgr.data(), width, height, std::clamp(quality, 1, 100), &bytes, &size);
    std::optional<std::vector<BYTE>> file;
    if (done) file.emplace(bytes, bytes + size);
    else if (error) *error = errors.message;
    // Freed on both paths, since the library may have allocated the buffer before failing; free
    // does nothing with null.
    std::free(bytes);
    return file;
}

std::optional<std::vector<BYTE>> encodeJpeg(const RgbImage& image, int quality, std::string* error) {
    return encodeJpeg(image.pixels, image.width, image.height, quality, error);
}

}  // namespace platform::com
