// Host files handed to the simulator by its user (a .reg file to import, a
// camera scene, a file to copy onto the device): opened only when they are
// regular files no larger than the caller's limit, so that a folder, a device
// such as /dev/zero or a huge file is refused with a clear reason before any
// memory or disk is spent on it.
//
// Thread: any.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "unique_fd.h"

namespace platform::files {

struct HostFile {
    UniqueFd fd;
    uint64_t size = 0;  // when opened; reads stop at the limit even if it grows
};

// The opened file, or nullopt with *error saying why not: "PATH: cannot be
// read: " and the host's reason, "it is a folder", "it is not a regular file"
// or "it is larger than N bytes".
std::optional<HostFile> openHostFile(const std::filesystem::path& path, uint64_t maxBytes, std::string* error);

// Reads up to size bytes of the file, from where it stands, into buffer;
// 0 at the end, -1 on a host error (errno set).
long readHostFile(HostFile& file, char* buffer, size_t size);

// The whole file, under the same rules; a file that grows past the limit
// while it is read is refused too.
std::optional<std::string> readWholeHostFile(const std::filesystem::path& path, uint64_t maxBytes, std::string* error);

}  // namespace platform::files
