/*
 * Sets, lists and clears per-key failure flags stored on the key nodes. Each entry point holds the
 * registry lock for its whole run. Listing and clearing reach keys by walking down from four
 * roots, and the roots themselves are never visited.
 */
#include "registry_faults.h"

#include <functional>

#include "registry_key_handle.h"
#include "registry_names.h"
#include "registry_store.h"

namespace platform::registry {
namespace {

constexpr RootKey kRoots[] = {RootKey::ClassesRoot, RootKey::CurrentUser, RootKey::LocalMachine, RootKey::Users};

// Visits every key below the roots with its full path (registry lock held).
void walk(const RegistryLock& lock, const std::function<void(KeyNode&, const std::u16string&)>& visit) {
    // A std::function lets the lambda call itself; each key is visited before its children.
    std::function<void(KeyNode&, const std::u16string&)> descend = [&](KeyNode& key, const std::u16string& path) {
        for (auto& [name, child] : key.subkeys) {
            const std::u16string childPath = path + u"\\" + name;
            visit(*child, childPath);
            descend(*child, childPath);
        }
    };
    for (RootKey root : kRoots) descend(*lock.root(root), std::u16string(rootFullName(root)));
}

}  // namespace

LONG setKeyFault(HKEY root, std::u16string_view subkey, KeyFault fault, bool on) {
    SplitPath path = splitKeyPath(subkey);
    if (path.error) return path.error;
    // An empty path names the root itself, which cannot carry a switch.
    if (path.names.empty()) return ERROR_INVALID_PARAMETER;
    RegistryLock lock;
    ResolvedKey base = resolveKey(root, lock);
    if (!base.node) return base.error;
    auto key = lock.find(base.node, path.names);
    if (!key) return ERROR_FILE_NOT_FOUND;
    (fault == KeyFault::Enumerate ? key->enumFails : key->openFails) = on;
    return ERROR_SUCCESS;
}

std::vector<KeyFaultEntry> keyFaults() {
    RegistryLock lock;
    std::vector<KeyFaultEntry> entries;
    walk(lock, [&](KeyNode& key, const std::u16string& path) {
        if (key.enumFails) entries.push_back({path, KeyFault::Enumerate});
        if (key.openFails) entries.push_back({path, KeyFault::Open});
    });
    return entries;
}

void clearKeyFaults() {
    RegistryLock lock;
    walk(lock, [](KeyNode& key, const std::u16string&) { key.enumFails = key.openFails = false; });
}

}  // namespace platform::registry
