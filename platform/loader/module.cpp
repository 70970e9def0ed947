/*
 * Module::load checks for the ELF magic, copies the image bytes into an anonymous memory file and
 * opens that file with dlopen through its /proc/self/fd path, so each load maps its own copy
 * rather than the device file. The resulting Module owns both the descriptor and the dlopen handle
 * and releases them in its destructor. It also keeps the image bytes: entryPoint reads the ELF
 * header's entry address from them and adds the load base that dlinfo reports, while ownSymbol
 * narrows dlsym's answer to symbols defined in this module.
 */
#include "module.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace platform::loader {

namespace {

// Builds the memory file's name: printable ASCII other than space and '/' is kept and anything
// else becomes '_', so u"my lib.dll" gives "my_lib.dll"; an empty name gives "module".
std::string asciiName(const std::u16string& text) {
    std::string name;
    for (char16_t c : text) name += (c > 0x20 && c < 0x7F && c != '/') ? static_cast<char>(c) : '_';
    return name.empty() ? std::string("module") : name;
}

// Both '\\' and '/' count as separators; a path with neither is returned whole.
std::u16string baseName(const std::u16string& path) {
    size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// The entry address an ELF header names, relative to the module's load base;
// zero when the image names none.
uint64_t entryOffset(const std::vector<char>& image) {
    // The class byte decides which header layout to read, and the size check keeps the memcpy
    // within the vector.
    if (image.size() >= sizeof(Elf64_Ehdr) && image[EI_CLASS] == ELFCLASS64) {
        Elf64_Ehdr header;
        std::memcpy(&header, image.data(), sizeof header);
        return header.e_entry;
    }
    if (image.size() >= sizeof(Elf32_Ehdr) && image[EI_CLASS] == ELFCLASS32) {
        Elf32_Ehdr header;
        std::memcpy(&header, image.data(), sizeof header);
        return header.e_entry;
    }
    return 0;
}

// Loops over partial writes until every byte is written; a zero or negative return from write
// fails the whole copy.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

std::shared_ptr<Module> Module::load(std::u16string devicePath, const std::vector<char>& image, DWORD& error,
                                     std::string& detail) {
    static const char kElfMagic[4] = {0x7F, 'E', 'L', 'F'};
    if (image.size() < 4 || std::memcmp(image.data(), kElfMagic, 4) != 0) {
        error = ERROR_BAD_EXE_FORMAT;
        detail = "not a module image";
        return nullptr;
    }
    // MFD_CLOEXEC keeps the descriptor from passing to programs the host process executes.
    int fd = ::memfd_create(asciiName(baseName(devicePath)).c_str(), MFD_CLOEXEC);
    if (fd < 0 || !writeAll(fd, image.data(), image.size())) {
        if (fd >= 0) ::close(fd);
        error = ERROR_NOT_ENOUGH_MEMORY;
        detail = "cannot make the module's private copy";
        return nullptr;
    }
    std::string hostName = "/proc/self/fd/" + std::to_string(fd);
    // RTLD_NOW resolves every symbol now, so a missing dependency fails here rather than at a
    // later call; RTLD_LOCAL keeps this copy's symbols out of the lookups made for other objects.
    void* host = ::dlopen(hostName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!host) {
        const char* why = ::dlerror();
        detail = why ? why : "dlopen failed";
        ::close(fd);
        error = ERROR_BAD_EXE_FORMAT;
        return nullptr;
    }
    return std::shared_ptr<Module>(new Module(std::move(devicePath), fd, host, image));
}

Module::Module(std::u16string devicePath, int memoryFile, void* host, std::vector<char> image)
    : devicePath_(std::move(devicePath)), image_(std::move(image)), memoryFile_(memoryFile), host_(host) {}

// The mapping is released with dlclose before the memory file behind it is closed.
Module::~Module() {
    if (host_) ::dlclose(host_);
    if (memoryFile_ >= 0) ::close(memoryFile_);
}

std::u16string Module::fileName() const { return baseName(devicePath_); }

void* Module::ownSymbol(const char* name) const {
    void* symbol = ::dlsym(host_, name);
    if (!symbol) return nullptr;
    // dlsym also searches what the module links against; keep only its own.
    Dl_info info;
    struct link_map* owner = nullptr;
    struct link_map* self = nullptr;
    // dladdr1 with RTLD_DL_LINKMAP reports the link map of the object that defines the symbol; the
    // symbol is kept only if that map is the module's own.
    if (!::dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP)) return nullptr;
    if (::dlinfo(host_, RTLD_DI_LINKMAP, &self) != 0) return nullptr;
    return owner == self ? symbol : nullptr;
}

void* Module::entryPoint() const {
    const uint64_t offset = entryOffset(image_);
    struct link_map* self = nullptr;
    // l_addr is the load bias, so an e_entry of 0x1040 in an image loaded at 0x7f0000000000 gives
    // 0x7f0000001040; an image naming no entry returns null.
    if (offset == 0 || ::dlinfo(host_, RTLD_DI_LINKMAP, &self) != 0 || !self) return nullptr;
    return reinterpret_cast<void*>(self->l_addr + offset);
}

}  // namespace platform::loader
