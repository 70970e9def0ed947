/*
 * Wraps libjpeg to turn a BGR24 picture into JPEG bytes in memory, and JPEG bytes back into RGB24
 * pixels. Each direction runs in a helper that sets a jump buffer. When libjpeg hits a fatal error
 * it longjmps back there, and the helper destroys its libjpeg object and returns false. The public
 * function then turns the message left in the error manager into its error string. The public
 * functions own the malloc'ed buffers and copy them into vectors before freeing them.
 */
#include "simulator/camera/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace sim::camera {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back to the call that set the jump buffer. The functions that set
// it keep no C++ object with a destructor alive across the jump.
struct ErrorManager {
    // Must stay the first member: libjpeg keeps only a pointer to base, and onFatal casts that
    // pointer back to the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Formats libjpeg's message into the manager before jumping, while the library's state is still
// intact.
void onFatal(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void onWarning(j_common_ptr, int) {}  // corrupt-data warnings do not make a file unusable

// Installs the handlers before the create call, so that errors raised during creation jump too.
// The message is cleared so that a failure which sets none yields an empty string.
void useErrorManager(ErrorManager& manager, jpeg_common_struct& info) {
    info.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = onFatal;
    manager.base.emit_message = onWarning;
    manager.message[0] = '\0';
}

// The encoding proper; on failure returns false with the message in manager.
bool compress(ErrorManager& manager, const uint8_t* bgr, int width, int height, int quality,
              unsigned char** out, unsigned long* outSize) {
    jpeg_compress_struct info;
    // Zeroed, so the error path's destroy call finds nothing to free if the jump comes before
    // creation completes.
    std::memset(&info, 0, sizeof info);
    useErrorManager(manager, *reinterpret_cast<jpeg_common_struct*>(&info));
    // setjmp returns 0 on the first pass; a nonzero return means onFatal jumped here from inside
    // one of the libjpeg calls below.
    if (setjmp(manager.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates and grows the output buffer itself and stores its address and size in out
    // and outSize. The caller must free that buffer even after a failure.
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    // TRUE limits the quantisation values to baseline's 8 bits at low qualities, and the TRUE at
    // start writes complete tables.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(width) * 3;
    while (info.next_scanline < info.image_height) {
        // libjpeg takes a non-const row pointer but only reads rows when compressing. Rows are
        // packed, width × 3 bytes apart.
        JSAMPROW row = const_cast<JSAMPROW>(bgr + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// A wild size in a header fails cleanly instead of exhausting memory.
constexpr uint64_t kMaxPixels = 64 * 1024 * 1024;

// The decoding proper, into a malloc'ed buffer that the caller frees.
struct RawImage {
    int width = 0;
    int height = 0;
    int firstLumaQuant = 0;
    unsigned char* rgb = nullptr;
};

bool decompress(ErrorManager& manager, const uint8_t* bytes, size_t size, RawImage* image) {
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    useErrorManager(manager, *reinterpret_cast<jpeg_common_struct*>(&info));
    if (setjmp(manager.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Taken from the header before decompression starts: the first value of table 0, as the file
    // stored it.
    if (info.quant_tbl_ptrs[0]) image->firstLumaQuant = info.quant_tbl_ptrs[0]->quantval[0];
    // Asks libjpeg to convert to RGB, whatever the file's colour space.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image->width = static_cast<int>(info.output_width);
    image->height = static_cast<int>(info.output_height);
    const size_t stride = static_cast<size_t>(info.output_width) * 3;
    // Checked after start, once the output size is known. For example, 10000 by 10000 is
    // 100,000,000 pixels, over the 67,108,864 limit, so it fails before any allocation.
    if (uint64_t{info.output_width} * info.output_height > kMaxPixels) {
        std::snprintf(manager.message, sizeof manager.message, "picture too large (%ux%u)",
                      info.output_width, info.output_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    image->rgb = static_cast<unsigned char*>(std::malloc(stride * info.output_height));
    if (!image->rgb) {
        std::snprintf(manager.message, sizeof manager.message, "out of memory");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // One scanline per call, written straight into the buffer at its row.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->rgb + info.output_scanline * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> encodeJpeg(std::span<const uint8_t> bgr, int width, int height,
                                               int quality, std::string* error) {
    // Rejects empty sizes, and a buffer shorter than width × height × 3, before libjpeg sees them.
    if (width <= 0 || height <= 0 || bgr.size() < static_cast<size_t>(width) * height * 3) {
        if (error) *error = "no picture to encode";
        return std::nullopt;
    }
    ErrorManager manager;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    bool done = compress(manager, bgr.data(), width, height, quality, &out, &outSize);
    std::optional<std::vector<uint8_t>> file;
    if (done) {
        file.emplace(out, out + outSize);
    } else if (error) {
        *error = manager.message;
    }
    // Freed on both paths, because libjpeg may have allocated a buffer before failing, and free of
    // null does nothing.
    std::free(out);
    return file;
}

std::optional<DecodedJpeg> decodeJpeg(std::span<const uint8_t> bytes, std::string* error) {
    ErrorManager manager;
    RawImage image;
    // image.rgb already holds a buffer if the failure came while reading scanlines, so it is freed
    // here too.
    if (!decompress(manager, bytes.data(), bytes.size(), &image)) {
        std::free(image.rgb);
        if (error) *error = manager.message;
        return std::nullopt;
    }
    DecodedJpeg decoded;
    decoded.width = image.width;
    decoded.height = image.height;
    decoded.firstLumaQuant = image.firstLumaQuant;
    // Copies the packed RGB rows out of the malloc'ed buffer into the vector, then frees the
    // buffer.
    decoded.rgb.assign(image.rgb, image.rgb + static_cast<size_t>(image.width) * image.height * 3);
    std::free(image.rgb);
    return decoded;
}

}  // namespace sim::camera
