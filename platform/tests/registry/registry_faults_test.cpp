// The registry's failure switches: a subkey that its parent cannot enumerate,
// one that cannot be opened, and how the switches go.
#include "platform/registry/registry_faults.h"

#include "registry_test_support.h"

using namespace registry_test;
using platform::registry::KeyFault;

namespace {

// TearDown clears every key fault before the base TearDown runs, so a switch left on by one test
// cannot reach the next.
class RegistryFaults : public RegistryTest {
protected:
    void TearDown() override {
        platform::registry::clearKeyFaults();
        RegistryTest::TearDown();
    }
};

// What enumerating every index of the key gives: the name, or the error.
std::vector<std::u16string> enumerate(HKEY key) {
    std::vector<std::u16string> seen;
    for (DWORD index = 0;; ++index) {
        // Only name[0] gets the guard and the rest is zero-filled. Length is reset on every pass
        // because RegEnumKeyExW writes the name's length back into it.
        WCHAR name[32] = {kGuardChar};
        DWORD length = 32;
        const LONG error = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (error == ERROR_NO_MORE_ITEMS) return seen;
        // A failed index is recorded as "error " plus the single character u'0' + error, so
        // ERROR_ACCESS_DENIED (5) reads "error 5". The loop goes on past the failure, so later
        // indices are still listed.
        seen.push_back(error == ERROR_SUCCESS ? std::u16string(name)
                                              : u"error " + std::u16string(1, static_cast<char16_t>(u'0' + error)));
        if (error != ERROR_SUCCESS) {
            EXPECT_EQ(kGuardChar, name[0]) << "a failed enumeration writes no name";
        }
    }
}

// Setting an enumerate fault on the middle key of three must fail only that index. The neighbours
// keep their names and order, so the failing key still holds its slot.
TEST_F(RegistryFaults, ASubkeyFailsToEnumerateAtItsOwnIndexOnly) {
    ScopedKey parent = CREATE_KEY(HKEY_LOCAL_MACHINE, u"Hotkey");
    for (const char16_t* name : {u"0xC1", u"0xC2", u"VKC3"}) CREATE_KEY(parent, name);
    // The path is spelled "hotkey\\0XC2" although the keys were made as "Hotkey" and "0xC2", so
    // setKeyFault finds the key without regard to case.
    ASSERT_EQ(ERROR_SUCCESS,
              platform::registry::setKeyFault(HKEY_LOCAL_MACHINE, u"hotkey\\0XC2", KeyFault::Enumerate, true));
    EXPECT_EQ((std::vector<std::u16string>{u"0xC1", u"error 5", u"VKC3"}), enumerate(parent));
    // It still opens, and the count still includes it.
    HKEY child = nullptr;
    // The enumerate fault does not stop the key from opening by name.
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(parent, u"0xC2", 0, 0, &child));
    RegCloseKey(child);
    DWORD subkeys = 0;
    EXPECT_EQ(ERROR_SUCCESS,
              RegQueryInfoKeyW(parent, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr));
    // The subkey count still includes the key that fails to enumerate.
    EXPECT_EQ(3u, subkeys);

    // Clearing the faults in the middle of the test restores the full listing at once.
    platform::registry::clearKeyFaults();
    EXPECT_EQ((std::vector<std::u16string>{u"0xC1", u"0xC2", u"VKC3"}), enumerate(parent));
}

TEST_F(RegistryFaults, ASubkeyFailsToOpenButHandlesOpenedBeforeKeepWorking) {
    ScopedKey parent = CREATE_KEY(HKEY_LOCAL_MACHINE, u"Hotkey");
    ScopedKey early = CREATE_KEY(parent, u"VKC3");
    ASSERT_EQ(ERROR_SUCCESS,
              platform::registry::setKeyFault(HKEY_LOCAL_MACHINE, u"Hotkey\\VKC3", KeyFault::Open, true));
    // The result is preset to a non-null value so that the check for nullptr shows the failed open
    // wrote it.
    HKEY key = reinterpret_cast<HKEY>(static_cast<uintptr_t>(kSentinel));
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Hotkey\\VKC3", 0, 0, &key));
    EXPECT_EQ(nullptr, key);
    // A relative open through the parent, in lower case, is refused too. The fault belongs to the
    // key, not to one path form or spelling.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegOpenKeyExW(parent, u"vkc3", 0, 0, &key));
    DWORD value = 7;
    // The handle opened before the fault still writes values.
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(early, u"Flag", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4));
    // An open fault does not hide the key from its parent's enumeration.
    EXPECT_EQ((std::vector<std::u16string>{u"VKC3"}), enumerate(parent));

    // Passing false turns the same switch off again.
    ASSERT_EQ(ERROR_SUCCESS,
              platform::registry::setKeyFault(HKEY_LOCAL_MACHINE, u"Hotkey\\VKC3", KeyFault::Open, false));
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(parent, u"VKC3", 0, 0, &key));
    RegCloseKey(key);
}

TEST_F(RegistryFaults, GoWithTheirKeyAndNeedOneThatExists) {
    ScopedKey parent = CREATE_KEY(HKEY_LOCAL_MACHINE, u"Hotkey");
    CREATE_KEY(parent, u"A");
    ASSERT_EQ(ERROR_SUCCESS, platform::registry::setKeyFault(HKEY_LOCAL_MACHINE, u"Hotkey\\A", KeyFault::Open, true));
    ASSERT_EQ(1u, platform::registry::keyFaults().size());
    // The stored path uses the full root name and the key's own spelling.
    EXPECT_EQ(u"HKEY_LOCAL_MACHINE\\Hotkey\\A", platform::registry::keyFaults()[0].path);
    // Deleting the key drops its fault, so a new key of the same name is not affected.
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyW(parent, u"A"));
    CREATE_KEY(parent, u"A");
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(parent, u"A", 0, 0, &key)) << "a new key of the same name works";
    RegCloseKey(key);
    EXPECT_TRUE(platform::registry::keyFaults().empty());

    // A fault needs an existing key, so a missing one answers ERROR_FILE_NOT_FOUND. An empty path
    // is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              platform::registry::setKeyFault(HKEY_LOCAL_MACHINE, u"Hotkey\\B", KeyFault::Open, true));
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              platform::registry::setKeyFault(HKEY_LOCAL_MACHINE, u"", KeyFault::Enumerate, true));
}

}  // namespace
