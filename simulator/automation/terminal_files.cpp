// The device's files seen from outside: put, get, ls, rm, mkdir and the file
// expectations. Everything goes through the platform's file API, so the device's
// own rules (paths, sharing) apply to the simulator as they do to programs.
#include <windows.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "simulator/automation/device_files.h"
#include "simulator/automation/error_text.h"
#include "simulator/automation/terminal.h"
#include "platform/files/host_file.h"
#include "platform/files/unique_fd.h"
#include "platform/text/utf.h"

namespace fs = std::filesystem;

namespace sim {
namespace {

using platform::text::toUtf16;
using platform::text::toUtf8;

// Owns a Win32 file handle and closes it on destruction. Both INVALID_HANDLE_VALUE and null count
// as holding nothing. close() releases the handle early and leaves the object empty, so the
// destructor does not close it a second time.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (valid()) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    void close() {
        if (valid()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// Find handles are closed with FindClose rather than CloseHandle. Only INVALID_HANDLE_VALUE counts
// as empty, which is what FindFirstFileW returns on failure.
class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() {
        if (valid()) FindClose(handle_);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Size of the buffer for each read and write in the copy loops (64 KiB).
constexpr DWORD kChunk = 64 * 1024;

// Returns nullopt when the path does not resolve. The error code is stored only when the caller
// passes somewhere to put it.
std::optional<DWORD> attributesOf(std::string_view devicePath, DWORD* error = nullptr) {
    DWORD attributes = GetFileAttributesW(toUtf16(devicePath).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (error) *error = GetLastError();
        return std::nullopt;
    }
    return attributes;
}

// False both for a missing path and for a file.
bool isFolder(std::string_view devicePath) {
    auto attributes = attributesOf(devicePath);
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool hasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// The folder part ("\Nand") and the last component ("*.jpg") of a device path.
std::pair<std::string, std::string> splitLast(std::string_view devicePath) {
    // With no backslash, the folder is empty and the whole text is the last component. A file in
    // the root, "\a.jpg", likewise gives an empty folder and "a.jpg".
    size_t slash = devicePath.rfind('\\');
    if (slash == std::string_view::npos) return {"", std::string(devicePath)};
    return {std::string(devicePath.substr(0, slash)), std::string(devicePath.substr(slash + 1))};
}

// A separator is added only when one is missing, so both "" and "\" joined with "x" give "\x".
std::string joinDevicePath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + std::string(name);
}

struct Entry {
    std::string name;
    bool folder = false;
    uint64_t size = 0;
    uint64_t writeTime = 0;  // file-time units
};

// Compares byte by byte, folding each byte with std::tolower, so that listings come out in an
// order that ignores case.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// The entries matching a FindFirstFileW pattern, sorted by name; an empty list
// when nothing matches, nullopt with *error when the search itself fails.
std::optional<std::vector<Entry>> findEntries(std::string_view pattern, DWORD* error) {
    // error must not be null: it is written on every failure other than no match. Not finding
    // anything, or running out of files, gives an empty list rather than a failure. Every other
    // error, a missing folder included, goes back to the caller.
    WIN32_FIND_DATAW data{};
    FindHandle find(FindFirstFileW(toUtf16(pattern).c_str(), &data));
    std::vector<Entry> entries;
    if (!find.valid()) {
        DWORD why = GetLastError();
        if (why == ERROR_FILE_NOT_FOUND || why == ERROR_NO_MORE_FILES) return entries;
        *error = why;
        return std::nullopt;
    }
    // The do-while records the entry that FindFirstFileW already filled before FindNextFileW is
    // asked for the next one. Sizes and times are rebuilt from their 32-bit halves.
    do {
        Entry entry;
        entry.name = toUtf8(data.cFileName);
        entry.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        entry.writeTime = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
        entries.push_back(std::move(entry));
    } while (FindNextFileW(find.get(), &data));
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return lessIgnoringCase(a.name, b.name); });
    return entries;
}

// What matches a device path that may hold wildcards in its last component:
// the matching names, or a failure (an unusable path).
struct Matches {
    std::vector<std::string> names;
    std::optional<std::string> error;
};

// A wildcard in the folder part is an error. A plain path matches when attributesOf finds it,
// whether it is a file or a folder. A missing folder during a wildcard search counts as no match
// rather than an error, so expectNoFile passes for it.
Matches matchesOf(std::string_view devicePath) {
    auto [folder, last] = splitLast(devicePath);
    if (hasWildcard(folder))
        return {{}, "wildcards are allowed only in the last component: " + std::string(devicePath)};
    if (!hasWildcard(last)) {
        if (attributesOf(devicePath)) return {{last}, std::nullopt};
        return {};
    }
    DWORD error = 0;
    auto entries = findEntries(devicePath, &error);
    if (!entries) {
        if (error == ERROR_PATH_NOT_FOUND) return {};
        return {{}, "cannot search " + std::string(devicePath) + ": " + errorText(error)};
    }
    Matches matches;
    for (auto& entry : *entries) matches.names.push_back(std::move(entry.name));
    return matches;
}

// Shows the first limit names, then the total. Twelve names with the default limit give ten names
// followed by ", … (12 in all)".
std::string listOf(const std::vector<std::string>& names, size_t limit = 10) {
    std::string out;
    for (size_t i = 0; i < names.size() && i < limit; ++i) out += (i ? ", " : "") + names[i];
    if (names.size() > limit) out += ", … (" + std::to_string(names.size()) + " in all)";
    return out;
}

// What the folder of a missed path holds, to say what was found instead.
std::string whatIsThere(std::string_view devicePath) {
    auto [folder, last] = splitLast(devicePath);
    std::string shown = folder.empty() ? "\\" : folder;
    if (!folder.empty() && !isFolder(folder)) return "no folder " + shown;
    DWORD error = 0;
    auto entries = findEntries(joinDevicePath(folder, "*"), &error);
    if (!entries || entries->empty()) return "nothing in " + shown;
    std::vector<std::string> names;
    for (auto& entry : *entries) names.push_back(entry.name);
    return "no match; " + shown + " holds " + listOf(names);
}

}  // namespace

// Picks the file with the newest last-write time among the wildcard matches and skips folders.
// Because the comparison is >= over the name-sorted list, a tie goes to the name that sorts later.
// A plain path must be an existing file. problem must not be null, since every failure writes to
// it.
std::optional<std::string> newestMatchingFile(std::string_view devicePath, std::string* problem) {
    auto [folder, last] = splitLast(devicePath);
    if (hasWildcard(folder)) {
        *problem = "wildcards are allowed only in the last component: " + std::string(devicePath);
        return std::nullopt;
    }
    if (!hasWildcard(last)) {
        auto attributes = attributesOf(devicePath);
        if (attributes && !(*attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::string(devicePath);
        *problem = attributes ? std::string(devicePath) + " is a folder" : whatIsThere(devicePath);
        return std::nullopt;
    }
    DWORD error = 0;
    auto entries = findEntries(devicePath, &error);
    if (!entries) {
        *problem = error == ERROR_PATH_NOT_FOUND ? whatIsThere(devicePath)
                                                 : "cannot search " + std::string(devicePath) + ": " + errorText(error);
        return std::nullopt;
    }
    const Entry* newest = nullptr;
    for (const auto& entry : *entries) {
        if (!entry.folder && (!newest || entry.writeTime >= newest->writeTime)) newest = &entry;
    }
    if (!newest) {
        *problem = whatIsThere(devicePath);
        return std::nullopt;
    }
    return joinDevicePath(folder, newest->name);
}

// Reads the whole file in chunks until ReadFile reports zero bytes. The open shares reading only,
// so the device's sharing rules decide whether it succeeds while another program holds the file.
std::optional<std::vector<uint8_t>> readDeviceFile(std::string_view devicePath, std::string* problem) {
    FileHandle file(CreateFileW(toUtf16(devicePath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        *problem = "cannot open " + std::string(devicePath) + ": " + errorText(GetLastError());
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> buffer(kChunk);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer.data(), kChunk, &read, nullptr)) {
            *problem = "cannot read " + std::string(devicePath) + ": " + errorText(GetLastError());
            return std::nullopt;
        }
        if (read == 0) break;
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + read);
    }
    return bytes;
}

// The host file is opened with the kMaxFilePutBytes cap. A target with a trailing backslash, or
// one that is an existing folder, gets the host file's name appended: photo.jpg put to "\Nand"
// lands in "\Nand\photo.jpg". CREATE_ALWAYS with no sharing replaces any existing file and keeps
// others out while the copy runs.
Result Terminal::filePut(const fs::path& hostFile, std::string_view devicePath) {
    settle();
    std::string why;
    auto in = platform::files::openHostFile(hostFile, kMaxFilePutBytes, &why);
    if (!in) return Result::failure(why);

    std::string target(devicePath);
    if (target.ends_with('\\') || isFolder(target)) target = joinDevicePath(target, hostFile.filename().string());

    std::u16string wideTarget = toUtf16(target);
    FileHandle file(
        CreateFileW(wideTarget.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return Result::failure("cannot create " + target + ": " + errorText(GetLastError()));

    std::vector<char> buffer(kChunk);
    uint64_t total = 0;
    // A half-written copy would pass for the file; leave none.
    auto abandon = [&](const std::string& why) {
        // The handle is closed before deleting, because the copy's own unshared handle would stand
        // in the way of DeleteFileW.
        file.close();
        DeleteFileW(wideTarget.c_str());
        return Result::failure(why);
    };
    for (;;) {
        const long count = platform::files::readHostFile(*in, buffer.data(), buffer.size());
        if (count < 0) return abandon(hostFile.string() + ": cannot be read: " + std::strerror(errno));
        if (count == 0) break;
        // The cap is checked before each write, so the target never receives more than
        // kMaxFilePutBytes bytes.
        if (total + static_cast<uint64_t>(count) > kMaxFilePutBytes)  // it grew while being copied
            return abandon(hostFile.string() + ": cannot be read: it is larger than " +
                           std::to_string(kMaxFilePutBytes) + " bytes");
        DWORD written = 0;
        // A short write is handled as a failure as well, and the partial copy is removed.
        if (!WriteFile(file.get(), buffer.data(), static_cast<DWORD>(count), &written, nullptr) ||
            written != static_cast<DWORD>(count))
            return abandon("cannot write " + target + ": " + errorText(GetLastError()));
        total += written;
    }
    return Result::success("wrote " + std::to_string(total) + " bytes to " + target);
}

// The device file is opened before anything is done on the host, so a missing device file leaves
// the host untouched. An existing host folder gets the device path's last component appended.
Result Terminal::fileGet(std::string_view devicePath, const fs::path& hostFile) {
    settle();
    FileHandle file(CreateFileW(toUtf16(devicePath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return Result::failure("cannot open " + std::string(devicePath) + ": " + errorText(GetLastError()));
    }

    fs::path target = hostFile;
    if (fs::is_directory(target)) target /= splitLast(devicePath).second;
    std::error_code ignored;
    // Through a link to where it leads, so that the link stays a link.
    if (fs::is_symlink(fs::symlink_status(target, ignored))) {
        // weakly_canonical follows the link. If resolving fails, the link's own path is kept as
        // the target.
        const fs::path followed = fs::weakly_canonical(target, ignored);
        if (!ignored) target = followed;
    }
    // Errors creating the parent folders are ignored here; they show up as the open failing below.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ignored);
    const fs::file_status status = fs::status(target, ignored);
    // A character device (/dev/null, a terminal) is written straight through;
    // replacing it would turn it into a plain file. Other special files are
    // refused rather than replaced.
    const bool device = fs::is_character_file(status);
    if (fs::exists(status) && !device && !fs::is_regular_file(status))
        return Result::failure("cannot write " + target.string() + ": not a regular file");

    // A file is written beside the target under a fresh name and renamed at the
    // end, so a failed copy never replaces a good file with part of one, and no
    // file already there (a TARGET.part of someone's) is touched.
    fs::path partial;
    platform::files::UniqueFd out;
    if (device) {
        // A character device is opened without O_CREAT or O_TRUNC and written in place.
        out.reset(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
    } else {
        // Tries up to 100 names of the form TARGET.part<pid>-<n>; process 4242 tries
        // "photo.jpg.part4242-0" first. O_EXCL makes the open fail on any existing name, and
        // EEXIST moves on to the next number. Any other error stops at once, leaving errno for the
        // message below.
        for (unsigned attempt = 0; !out && attempt < 100; ++attempt) {
            partial = target;
            partial += ".part" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
            out.reset(::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (!out && errno != EEXIST) break;
        }
    }
    if (!out) return Result::failure("cannot write " + target.string() + ": " + std::strerror(errno));
    // For a character device, partial stays empty, so abandon only drops the descriptor and
    // removes nothing.
    auto abandon = [&](const std::string& why) {
        out.reset();
        if (!partial.empty()) fs::remove(partial, ignored);
        return Result::failure(why);
    };
    std::vector<char> buffer(kChunk);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer.data(), kChunk, &read, nullptr))
            return abandon("cannot read " + std::string(devicePath) + ": " + errorText(GetLastError()));
        if (read == 0) break;
        // write may take fewer bytes than asked, so it loops until the chunk is done. EINTR is
        // retried, and zero or a negative count ends the copy.
        for (DWORD done = 0; done < read;) {
            const ssize_t count = ::write(out.get(), buffer.data() + done, read - done);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) return abandon("cannot write " + target.string() + ": " + std::strerror(errno));
            done += static_cast<DWORD>(count);
        }
    }
    if (device) return Result::success();
    // The close is checked because it can report a write error. release hands the descriptor over
    // so that UniqueFd does not close it again.
    if (::close(out.release()) != 0) return abandon("cannot write " + target.string() + ": " + std::strerror(errno));
    std::error_code error;
    // The partial file sits beside the target on the same filesystem, so the rename swaps it in at
    // once. Until then, any file already at the target stays as it was.
    fs::rename(partial, target, error);
    if (error) return abandon("cannot write " + target.string() + ": " + error.message());
    return Result::success();
}

// A wildcard in the last component is used as the search pattern as it is. Otherwise the path must
// be an existing folder, and "\*" is appended. Each line has the size right-aligned in ten
// columns, or "<DIR>", then two spaces and the name; a size of 1234 prints as "      1234  name".
Result Terminal::fileLs(std::string_view deviceFolder) {
    settle();
    std::string pattern;
    if (hasWildcard(splitLast(deviceFolder).second)) {
        pattern = deviceFolder;
    } else {
        DWORD error = 0;
        auto attributes = attributesOf(deviceFolder, &error);
        if (!attributes) return Result::failure("cannot list " + std::string(deviceFolder) + ": " + errorText(error));
        if (!(*attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return Result::failure("cannot list " + std::string(deviceFolder) + ": it is a file");
        }
        pattern = joinDevicePath(deviceFolder, "*");
    }
    DWORD error = 0;
    auto entries = findEntries(pattern, &error);
    if (!entries) return Result::failure("cannot list " + std::string(deviceFolder) + ": " + errorText(error));
    Result result = Result::success();
    for (const auto& entry : *entries) {
        char size[24];
        if (entry.folder) {
            std::snprintf(size, sizeof size, "%10s", "<DIR>");
        } else {
            std::snprintf(size, sizeof size, "%10llu", static_cast<unsigned long long>(entry.size));
        }
        result.output.push_back(std::string(size) + "  " + entry.name);
    }
    return result;
}

Result Terminal::fileRm(std::string_view devicePath) {
    settle();
    DWORD error = 0;
    auto attributes = attributesOf(devicePath, &error);
    if (!attributes) return Result::failure("cannot remove " + std::string(devicePath) + ": " + errorText(error));
    std::u16string wide = toUtf16(devicePath);
    // The attributes choose between RemoveDirectoryW for a folder and DeleteFileW for a file.
    BOOL removed =
        (*attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(wide.c_str()) : DeleteFileW(wide.c_str());
    if (!removed) return Result::failure("cannot remove " + std::string(devicePath) + ": " + errorText(GetLastError()));
    return Result::success();
}

// One trailing backslash is dropped, except from the root itself, and the path must start with a
// backslash.
Result Terminal::mkdir(std::string_view deviceFolder) {
    settle();
    std::string folder(deviceFolder);
    if (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
    if (folder.empty() || folder[0] != '\\') {
        return Result::failure("\"" + folder + "\" is not a device path (they start with \\)");
    }
    if (folder == "\\") return Result::success();  // the root is always there
    // Each ancestor in turn, from the top; existing folders are passed over.
    for (size_t end = folder.find('\\', 1);; end = folder.find('\\', end + 1)) {
        std::string prefix = folder.substr(0, end);
        if (prefix.ends_with('\\')) return Result::failure("\"" + folder + "\" has an empty folder name");
        if (!CreateDirectoryW(toUtf16(prefix).c_str(), nullptr)) {
            DWORD error = GetLastError();
            // A failed create is accepted when the prefix is a folder by now, for example because
            // it already existed. If a file holds that name instead, it fails with the create's
            // own error.
            if (!isFolder(prefix)) return Result::failure("cannot create " + prefix + ": " + errorText(error));
        }
        if (end == std::string::npos) break;
    }
    return Result::success();
}

// A plain path passes for a folder as well, and a wildcard passes for any matching entry, folders
// included. A miss reports what the folder does hold.
Result Terminal::expectFile(std::string_view devicePath) {
    settle();
    auto matches = matchesOf(devicePath);
    if (matches.error) return Result::failure(*matches.error);
    if (!matches.names.empty()) return Result::success();
    return Result::mismatch("file " + std::string(devicePath), whatIsThere(devicePath));
}

Result Terminal::expectNoFile(std::string_view devicePath) {
    settle();
    auto matches = matchesOf(devicePath);
    if (matches.error) return Result::failure(*matches.error);
    // The mismatch lists at most ten of the names found.
    if (matches.names.empty()) return Result::success();
    return Result::mismatch("no file " + std::string(devicePath), listOf(matches.names));
}

}  // namespace sim
