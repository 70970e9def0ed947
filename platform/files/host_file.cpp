/*
 * Opens a host path the user supplied, read-only, and refuses anything but a regular file within a
 * byte limit; the file can then be read whole or in pieces. openHostFile checks the type and size
 * with fstat on the opened descriptor rather than on the path, then clears O_NONBLOCK so that
 * later reads block normally. readWholeHostFile builds on openHostFile and readHostFile and checks
 * the limit again as the bytes arrive.
 */
#include "host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::files {

namespace {

std::string tooLarge(uint64_t maxBytes) { return "it is larger than " + std::to_string(maxBytes) + " bytes"; }

// Always yields nullopt, so callers can return it directly; error may be null, and then no message
// is written.
std::optional<HostFile> refuse(const std::filesystem::path& path, const std::string& why, std::string* error) {
    if (error) *error = path.string() + ": cannot be read: " + why;
    return std::nullopt;
}

}  // namespace

std::optional<HostFile> openHostFile(const std::filesystem::path& path, uint64_t maxBytes, std::string* error) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer before it is refused.
    HostFile file{UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)), 0};
    if (!file.fd) {
        return refuse(path, std::strerror(errno), error);
    }
    struct stat status {};
    if (::fstat(file.fd.get(), &status) != 0) return refuse(path, std::strerror(errno), error);
    if (S_ISDIR(status.st_mode)) return refuse(path, "it is a folder", error);
    if (!S_ISREG(status.st_mode)) return refuse(path, "it is not a regular file", error);
    // A size exactly equal to maxBytes is accepted.
    if (static_cast<uint64_t>(status.st_size) > maxBytes) return refuse(path, tooLarge(maxBytes), error);
    const int flags = ::fcntl(file.fd.get(), F_GETFL);
    // If F_GETFL fails, the descriptor is left non-blocking and the open still succeeds.
    if (flags >= 0) ::fcntl(file.fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    file.size = static_cast<uint64_t>(status.st_size);
    return file;
}

long readHostFile(HostFile& file, char* buffer, size_t size) {
    for (;;) {
        const ssize_t count = ::read(file.fd.get(), buffer, size);
        // Only EINTR is retried. Any other failure returns -1 with errno left as read set it.
        if (count >= 0 || errno != EINTR) return static_cast<long>(count);
    }
}

std::optional<std::string> readWholeHostFile(const std::filesystem::path& path, uint64_t maxBytes, std::string* error) {
    auto file = openHostFile(path, maxBytes, error);
    if (!file) return std::nullopt;
    std::string bytes;
    bytes.reserve(file->size);
    char buffer[64 * 1024];
    for (;;) {
        const long count = readHostFile(*file, buffer, sizeof buffer);
        if (count < 0) {
            refuse(path, std::strerror(errno), error);
            return std::nullopt;
        }
        if (count == 0) return bytes;
        // The limit is checked before each append: with maxBytes 100, 90 bytes held and a chunk of
        // 20 arriving, 110 > 100 refuses the file; a total of exactly 100 passes.
        if (bytes.size() + static_cast<uint64_t>(count) > maxBytes) {  // it grew while being read
            refuse(path, tooLarge(maxBytes), error);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<size_t>(count));
    }
}

}  // namespace platform::files
