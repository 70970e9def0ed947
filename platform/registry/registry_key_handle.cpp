/*
 * Maps between the four predefined root HKEY values and RootKey, and between other HKEYs and the
 * KeyNode held by a kernel handle table entry. resolveKey reads the deleted flag while the
 * caller's RegistryLock is held, so the flag cannot change while the caller goes on to use the
 * node.
 */
#include "registry_key_handle.h"

#include "platform/kernel/handle_table.h"

namespace platform::registry {

std::optional<RootKey> predefinedRoot(HKEY key) {
    if (key == HKEY_CLASSES_ROOT) return RootKey::ClassesRoot;
    if (key == HKEY_CURRENT_USER) return RootKey::CurrentUser;
    if (key == HKEY_LOCAL_MACHINE) return RootKey::LocalMachine;
    if (key == HKEY_USERS) return RootKey::Users;
    return std::nullopt;
}

HKEY predefinedKey(RootKey root) {
    switch (root) {
        case RootKey::ClassesRoot: return HKEY_CLASSES_ROOT;
        case RootKey::CurrentUser: return HKEY_CURRENT_USER;
        case RootKey::LocalMachine: return HKEY_LOCAL_MACHINE;
        case RootKey::Users: return HKEY_USERS;
    }
    return nullptr;
}

ResolvedKey resolveKey(HKEY key, const RegistryLock& lock) {
    // Roots resolve without the handle table, and the store never marks a root deleted.
    if (auto root = predefinedRoot(key)) return {lock.root(*root), ERROR_SUCCESS};
    auto object = kernel::handleTable().lookupAs<RegistryKeyObject>(key);
    if (!object) return {nullptr, ERROR_INVALID_HANDLE};
    // The handle keeps a removed node alive, so only this flag tells it apart from a live key.
    if (object->key()->deleted) return {nullptr, ERROR_KEY_DELETED};
    return {object->key(), ERROR_SUCCESS};
}

HKEY openKeyHandle(std::shared_ptr<KeyNode> key) {
    auto object = std::make_shared<RegistryKeyObject>(std::move(key));
    return static_cast<HKEY>(kernel::handleTable().insert(std::move(object)));
}

}  // namespace platform::registry
