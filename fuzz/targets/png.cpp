// PNG files read back into a surface (screenshots compared by scripts, camera
// scenes): whatever the bytes, a picture or nothing.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gdi/png_reader.h"

namespace {

// The reader takes a path: one scratch file for the whole run.
const std::filesystem::path& scratchFile() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("fuzz_png_" + std::to_string(::getpid()) + ".png");
    return path;
}

struct RemoveAtExit {
    ~RemoveAtExit() {
        std::error_code ignored;
        std::filesystem::remove(scratchFile(), ignored);
    }
} removeAtExit;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    auto surface = platform::gdi::readPng(scratchFile());
    if (surface && (surface->width() <= 0 || surface->height() <= 0)) std::abort();
    return 0;
}
