/*
 * Maps device paths onto a host folder that serves as the device's storage root; the root is set
 * through setStorageRoot and read under a mutex on every resolution. resolvePath walks the path
 * one component at a time, matches each name against host entries without regard to case, and
 * follows host links only when they end inside the root. The result tells whether the parent and
 * the entry exist, so openFile can choose its error. containedTarget applies the same link rule to
 * a single host path.
 */
#include "storage.h"

#include <winerror.h>

#include <sys/stat.h>

#include <mutex>
#include <system_error>

#include "host_name.h"
#include "name_match.h"

namespace platform::files {

namespace fs = std::filesystem;

namespace {

struct Storage {
    std::mutex mutex;
    fs::path root;  // canonical
};

Storage& storage() {
    static Storage instance;
    return instance;
}

bool isWithin(const fs::path& root, const fs::path& candidate) {
    // The root is compared component by component as a prefix: root /a/b contains /a/b and /a/b/c
    // but not /a/bc.
    auto r = root.begin(), c = candidate.begin();
    for (; r != root.end(); ++r, ++c)
        if (c == candidate.end() || *r != *c) return false;
    return true;
}

bool isLink(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Follows a host link to where it finally leads; nothing for a loop.
std::optional<fs::path> followLink(fs::path p) {
    // More than 40 link hops gives up and returns nothing, the same as a loop.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) return std::nullopt;
        // A relative link target is resolved against the folder that holds the link.
        p = fs::weakly_canonical(target.is_absolute() ? target : p.parent_path() / target, ec);
        if (ec) return std::nullopt;
        if (!isLink(p)) return p;
    }
    return std::nullopt;
}

// The host entry in folder whose name equals name without regard to case: the
// exact spelling when it exists, else the first such entry in host order of
// names (so the choice does not depend on the order the host lists them in).
std::optional<std::string> findEntry(const fs::path& folder, std::u16string_view name, const std::string& hostName) {
    struct stat st;
    // If the exact host spelling exists, it wins without the folder being listed.
    if (::lstat((folder / hostName).c_str(), &st) == 0) return hostName;
    std::optional<std::string> best;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        const auto deviceName = toDeviceName(entry);
        // Entries whose host names do not convert to device names are skipped.
        if (deviceName && sameName(*deviceName, name) && (!best || entry < *best)) best = std::move(entry);
    }
    return best;
}

}  // namespace

void setStorageRoot(const fs::path& root) {
    fs::path canonical;
    // An empty root clears the setting; any other root is created if needed and made canonical
    // before the lock is taken.
    if (!root.empty()) {
        fs::create_directories(root);
        canonical = fs::canonical(root);
    }
    std::lock_guard lock(storage().mutex);
    storage().root = std::move(canonical);
}

fs::path storageRoot() {
    std::lock_guard lock(storage().mutex);
    return storage().root;
}

std::optional<ResolvedPath> resolvePath(const DevicePath& path, DWORD& error) {
    const fs::path root = storageRoot();
    // Until a root is set, every device path fails with ERROR_NOT_READY.
    if (root.empty()) {
        error = ERROR_NOT_READY;
        return std::nullopt;
    }

    ResolvedPath result;
    result.host = root;
    result.isRoot = path.components.empty();
    bool present = true;  // everything walked so far exists on the host
    bool folder = true;   // ... and the last of it is a folder
    for (size_t i = 0; i < path.components.size(); ++i) {
        const std::u16string& name = path.components[i];
        const auto hostName = toHostName(name);
        if (!hostName) {
            error = ERROR_INVALID_NAME;
            return std::nullopt;
        }
        const bool last = i + 1 == path.components.size();
        // parentExists is taken before the last name is looked up; it is true only if every
        // earlier component exists and the last of them is a folder.
        if (last) result.parentExists = present && folder;
        // Once a component is missing, the later names are appended as their converted host names
        // without any lookup.
        const auto entry = (present && folder) ? findEntry(result.host, name, *hostName) : std::nullopt;
        if (!entry) {
            present = false;
            result.host /= *hostName;
            continue;
        }
        result.host /= *entry;
        if (isLink(result.host)) {
            const auto target = followLink(result.host);
            // A link that loops or leads outside the root is refused, not just left unfollowed.
            if (!target || !isWithin(root, *target)) {
                error = ERROR_ACCESS_DENIED;
                return std::nullopt;
            }
            result.host = *target;
        }
        struct stat st;
        // present and folder are measured after following the link, so a link to a folder counts
        // as a folder.
        present = ::lstat(result.host.c_str(), &st) == 0;
        folder = present && S_ISDIR(st.st_mode);
    }
    if (result.isRoot) result.parentExists = true;
    result.exists = present;
    return result;
}

std::optional<fs::path> containedTarget(const fs::path& host) {
    // A path that is not a link is returned unchanged, with no check that it lies inside the root.
    if (!isLink(host)) return host;
    const fs::path root = storageRoot();
    const auto target = followLink(host);
    if (!target || root.empty() || !isWithin(root, *target)) return std::nullopt;
    return target;
}

std::optional<ResolvedPath> resolveDevicePath(std::u16string_view devicePath, DWORD& error) {
    const auto parsed = parseDevicePath(devicePath, LastComponent::Name, error);
    if (!parsed) return std::nullopt;
    return resolvePath(*parsed, error);
}

// error may be null, and then the failure code is dropped.
std::optional<fs::path> hostPath(std::u16string_view devicePath, DWORD* error) {
    DWORD code = ERROR_SUCCESS;
    auto resolved = resolveDevicePath(devicePath, code);
    if (!resolved) {
        if (error) *error = code;
        return std::nullopt;
    }
    return std::move(resolved->host);
}

}  // namespace platform::files
