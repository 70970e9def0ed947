/*
 * Keeps the registry as four root KeyNodes in one process-wide store guarded by a single mutex. A
 * RegistryLock holds that mutex for its lifetime, and every tree operation is one of its members,
 * so each runs with the lock held. Deletion detaches a subtree and marks every node in it deleted,
 * so handles still holding those nodes resolve to ERROR_KEY_DELETED.
 */
#include "registry_store.h"

#include <winerror.h>

#include <array>

#include "platform/kernel/device_clock.h"

namespace platform::registry {

namespace {

struct Store {
    std::mutex mutex;
    std::array<std::shared_ptr<KeyNode>, kRootCount> roots;

    Store() {
        for (auto& root : roots) root = std::make_shared<KeyNode>();
    }
};

Store& store() {
    // A function-local static built on first use; the root array is never reassigned, so
    // references returned by root() stay valid.
    static Store instance;
    return instance;
}

// Marks a key and everything below it deleted and frees their contents; handles
// that still refer to one of them see ERROR_KEY_DELETED.
void markDeleted(KeyNode& key) {
    // Every node is flagged before its maps are cleared, because a handle may still hold it after
    // it leaves the tree.
    key.deleted = true;
    for (auto& [name, child] : key.subkeys) markDeleted(*child);
    key.subkeys.clear();
    key.values.clear();
}

}  // namespace

uint64_t currentFileTime() {
    const auto& clock = kernel::deviceClock();
    int64_t systemMs = clock.localTimeMs() - clock.localBiasMs();
    // Milliseconds times 10000 give 100 ns units, e.g. 1500 ms becomes 15,000,000; a non-positive
    // time gives 0.
    return systemMs > 0 ? uint64_t(systemMs) * 10000u : 0;
}

RegistryLock::RegistryLock() : lock_(store().mutex) {}

const std::shared_ptr<KeyNode>& RegistryLock::root(RootKey root) const {
    return store().roots[static_cast<size_t>(root)];
}

std::shared_ptr<KeyNode> RegistryLock::find(const std::shared_ptr<KeyNode>& base,
                                            const std::vector<std::u16string_view>& names) const {
    std::shared_ptr<KeyNode> key = base;
    for (std::u16string_view name : names) {
        auto it = key->subkeys.find(name);
        if (it == key->subkeys.end()) return nullptr;
        key = it->second;
    }
    return key;
}

RegistryLock::Created RegistryLock::create(const std::shared_ptr<KeyNode>& base,
                                           const std::vector<std::u16string_view>& names,
                                           std::u16string_view className) {
    // No existing key lies deeper than the limit, so such a path always needs a new one.
    if (base->depth + names.size() > kMaxKeyDepth) return {nullptr, false, ERROR_INVALID_PARAMETER};
    std::shared_ptr<KeyNode> key = base;
    bool createdNew = false;
    uint64_t now = currentFileTime();
    // Existing keys are walked through; once a name is missing every later one is new too, so a
    // set createdNew means the last key is new.
    for (std::u16string_view name : names) {
        auto it = key->subkeys.find(name);
        if (it != key->subkeys.end()) {
            key = it->second;
            continue;
        }
        auto child = std::make_shared<KeyNode>();
        child->depth = key->depth + 1;
        child->lastWriteTime = now;
        // The name is copied because names are views into the caller's string; the parent's write
        // time changes when it gains a child.
        key->subkeys.emplace(std::u16string(name), child);
        key->lastWriteTime = now;
        key = std::move(child);
        createdNew = true;
    }
    // An existing last key keeps its class, whatever className is passed.
    if (createdNew) key->className = std::u16string(className);
    return {key, createdNew, ERROR_SUCCESS};
}

bool RegistryLock::removeSubkey(KeyNode& parent, std::u16string_view name) {
    auto it = parent.subkeys.find(name);
    if (it == parent.subkeys.end()) return false;
    // The subtree is marked before erase, while the map entry still holds the node.
    markDeleted(*it->second);
    parent.subkeys.erase(it);
    parent.lastWriteTime = currentFileTime();
    return true;
}

void RegistryLock::setValue(KeyNode& key, std::u16string_view name, RegistryValue value) {
    auto it = key.values.find(name);
    if (it != key.values.end()) it->second = std::move(value);
    else key.values.emplace(std::u16string(name), std::move(value));
    key.lastWriteTime = currentFileTime();
}

bool RegistryLock::removeValue(KeyNode& key, std::u16string_view name) {
    auto it = key.values.find(name);
    if (it == key.values.end()) return false;
    key.values.erase(it);
    key.lastWriteTime = currentFileTime();
    return true;
}

void RegistryLock::clearAll() {
    for (auto& root : store().roots) {
        // Roots are emptied but never marked deleted, so the predefined HKEYs keep working on the
        // fresh registry.
        for (auto& [name, child] : root->subkeys) markDeleted(*child);
        root->subkeys.clear();
        root->values.clear();
        root->lastWriteTime = 0;
    }
}

}  // namespace platform::registry
