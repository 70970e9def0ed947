// Device paths: parsing ("\Nand\a.txt", patterns, "..") and mapping onto the
// storage root on the host, with host links planted inside the root that lead
// out of it (absolute, relative, dangling, through another link) or round in
// a loop. Whatever the input, a mapped path never leaves the root. The input
// is UTF-8; its first byte chooses a name or a pattern as the last component.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files/device_path.h"
#include "platform/files/storage.h"
#include "platform/text/utf.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder holding the storage root and, beside it, a folder the
// links lead out to; removed when the run ends.
class Playground {
public:
    Playground() {
        base_ = fs::temp_directory_path() / ("fuzz_device_path_" + std::to_string(::getpid()));
        fs::remove_all(base_);
        const fs::path root = base_ / "root";
        fs::create_directories(root / "Nand" / "Album");
        fs::create_directories(root / "Temp" / "deep" / "er");
        fs::create_directories(base_ / "outside" / "Nand");
        fs::create_directories(base_ / "outside" / "secret");
        fs::create_symlink(base_ / "outside", root / "Nand" / "absolute");
        fs::create_symlink("../../outside", root / "Nand" / "relative");
        fs::create_symlink("../../outside/missing", root / "Nand" / "dangling");
        fs::create_symlink("relative/secret", root / "Nand" / "chained");
        fs::create_symlink("loop", root / "Nand" / "loop");
        fs::create_symlink("../Temp/deep", root / "Nand" / "inside");
        fs::create_symlink("missing", root / "Nand" / "dangling_inside");
        fs::create_symlink("../../..", root / "Temp" / "deep" / "up");
        fs::create_symlink("/", root / "Temp" / "slash");
        platform::files::setStorageRoot(root);
        root_ = platform::files::storageRoot();
    }
    ~Playground() {
        platform::files::setStorageRoot({});
        std::error_code ignored;
        fs::remove_all(base_, ignored);
    }
    const fs::path& root() const { return root_; }

private:
    fs::path base_;
    fs::path root_;
};

bool within(const fs::path& root, const fs::path& path) {
    const fs::path normal = path.lexically_normal();
    auto r = root.begin();
    auto p = normal.begin();
    for (; r != root.end(); ++r, ++p)
        if (p == normal.end() || *p != *r) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Playground playground;
    if (size < 1) return 0;
    const auto last = data[0] & 1 ? platform::files::LastComponent::Pattern : platform::files::LastComponent::Name;
    const std::u16string text =
        platform::text::toUtf16(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

    DWORD error = 0;
    auto parsed = platform::files::parseDevicePath(text, last, error);
    if (!parsed) return 0;
    for (const auto& component : parsed->components)
        if (component.empty() || component == u"." || component == u"..") std::abort();
    auto resolved = platform::files::resolvePath(*parsed, error);
    if (!resolved) return 0;
    if (!within(playground.root(), resolved->host)) std::abort();
    std::error_code ec;
    if (resolved->exists) {
        const fs::path real = fs::canonical(resolved->host, ec);
        if (!ec && !within(playground.root(), real)) std::abort();
    }
    // Where the path would be created, a dangling link must not lead out either.
    if (fs::is_symlink(fs::symlink_status(resolved->host, ec))) {
        const fs::path target = fs::weakly_canonical(resolved->host, ec);
        if (!ec && !within(playground.root(), target)) std::abort();
    }
    return 0;
}
