/*
 * Finds a module's file on the device and reads it whole. findImage appends the default extension
 * when the name has none, tries a name that contains a separator as given, and otherwise tries it
 * in each search folder in order. It returns the first candidate that readImage can read, together
 * with that candidate's device path. readImage maps the device path to a host path through the
 * storage layer and accepts only regular files.
 */
#include "module_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/storage.h"
#include "platform/files/unique_fd.h"

namespace platform::loader {

namespace {

// A dot counts only after the last separator: "app.exe" has an extension, while "\\dir.d\\app"
// does not and gets the default one.
bool hasExtension(std::u16string_view name) {
    size_t slash = name.find_last_of(u"\\/");
    size_t dot = name.find_last_of(u'.');
    return dot != std::u16string_view::npos && (slash == std::u16string_view::npos || dot > slash);
}

std::optional<std::vector<char>> readImage(const std::u16string& devicePath, DWORD& error) {
    DWORD pathError = ERROR_FILE_NOT_FOUND;
    auto host = platform::files::hostPath(devicePath, &pathError);
    if (!host) {
        error = pathError;
        return std::nullopt;
    }
    // Non-blocking, so that a host fifo in the image's place is refused, not waited on.
    const platform::files::UniqueFd fd(::open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // An open that fails with ENOENT or ENOTDIR, or a file that opened but is not regular (a
        // directory, a fifo), reports not found so the search goes on; any other open failure
        // reports access denied.
        error = fd || errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
        return std::nullopt;
    }
    // The whole image in one read (a short one goes on where it stopped).
    std::vector<char> bytes(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = ERROR_ACCESS_DENIED;
            return std::nullopt;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    // If the file shrank between fstat and read, the buffer is cut to the bytes actually read.
    bytes.resize(done);
    return bytes;
}

}  // namespace

// "\\Windows\\app.exe" gives "\\Windows", "\\app.exe" gives the root "\\" (a slash at 0 keeps one
// character), and a bare "app.exe" also gives "\\".
std::u16string folderOf(std::u16string_view devicePath) {
    size_t slash = devicePath.find_last_of(u"\\/");
    if (slash == std::u16string_view::npos) return u"\\";
    return std::u16string(devicePath.substr(0, slash == 0 ? 1 : slash));
}

std::optional<FoundImage> findImage(std::u16string_view name, const std::vector<std::u16string>& searchFolders,
                                    std::u16string_view defaultExtension, DWORD& error) {
    if (name.empty()) {
        error = ERROR_INVALID_PARAMETER;
        return std::nullopt;
    }
    std::u16string file(name);
    if (!hasExtension(file)) file += defaultExtension;

    std::vector<std::u16string> candidates;
    if (file.find_first_of(u"\\/") != std::u16string::npos) {
        candidates.push_back(file);
    } else {
        for (const auto& folder : searchFolders)
            candidates.push_back(folder.ends_with(u'\\') ? folder + file : folder + u'\\' + file);
    }
    error = ERROR_FILE_NOT_FOUND;
    for (const auto& candidate : candidates) {
        DWORD readError = ERROR_FILE_NOT_FOUND;
        if (auto bytes = readImage(candidate, readError)) return FoundImage{candidate, std::move(*bytes)};
        // A path that cannot be used at all says so; a missing file tries the next folder.
        if (readError != ERROR_FILE_NOT_FOUND && readError != ERROR_PATH_NOT_FOUND) error = readError;
    }
    return std::nullopt;
}

}  // namespace platform::loader
