// Resource scripts through the whole compiler: preprocessor, expressions,
// every resource statement, and the .res stream writer. A script either
// compiles or fails with one "file:line: error: ..." message.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "compiler.h"

namespace fs = std::filesystem;

namespace {

// The script's folder for the whole run, removed at its end. A script may
// include the platform's headers, as the project's own scripts do.
class ScratchFolder {
public:
    ScratchFolder() : path_(fs::temp_directory_path() / ("fuzz_rc_" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchFolder folder;
    const fs::path script = folder.path() / "fuzz.rc";
    {
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    rc::CompileOptions options;
    options.includeDirs.push_back(FUZZ_PLATFORM_INCLUDE_DIR);
    rc::CompileResult result = rc::compileScript(script, options);
    if (result.error.empty() == result.stream.empty()) std::abort();  // a stream, or an error
    if (!result.error.empty() && result.error.find(": error: ") == std::string::npos) std::abort();
    return 0;
}
