// .reg files: the parser, and its round trip through the registry. Whatever
// imports must export, and each exported root must import again and export to
// the very same text. The input is the file's text as UTF-8.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/registry/registry_io.h"
#include "platform/text/utf.h"

using namespace platform::registry;

namespace {

const char16_t* const kRoots[] = {u"HKEY_LOCAL_MACHINE", u"HKEY_CURRENT_USER", u"HKEY_CLASSES_ROOT", u"HKEY_USERS"};

// Each root's export; aborts when one fails.
std::array<std::u16string, 4> exportRoots() {
    std::array<std::u16string, 4> texts;
    for (size_t i = 0; i < texts.size(); ++i)
        if (!exportRegText(kRoots[i], texts[i]).ok) std::abort();
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string text = platform::text::toUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    clearRegistry();
    if (!importRegText(text, "fuzz.reg").ok) return 0;
    const auto first = exportRoots();
    clearRegistry();
    for (const auto& root : first)
        if (!importRegText(root, "exported.reg").ok) std::abort();
    if (exportRoots() != first) std::abort();
    clearRegistry();
    return 0;
}
