// RegCreateKeyExW, RegOpenKeyExW, RegCloseKey and RegDeleteKeyW against the
// platform's documented behaviour: dispositions, missing keys, path forms, the
// name and nesting limits, case-insensitive lookup, deletion of whole trees.
#include "registry_test_support.h"

using namespace registry_test;

namespace {

class RegistryKeys : public RegistryTest {};

std::u16string repeated(char16_t c, size_t count) { return std::u16string(count, c); }

// "K\K\K..." with depth names.
std::u16string nestedPath(size_t depth) {
    std::u16string path;
    // A depth of 3 gives "K\K\K"; a depth of 0 gives an empty string.
    for (size_t i = 0; i < depth; ++i) path += i ? u"\\K" : u"K";
    return path;
}

TEST_F(RegistryKeys, CreateReportsNewThenExistingAndCreatesIntermediateKeys) {
    // The result and the disposition are preset so the test can see that the call wrote them.
    HKEY key = sentinelKey();
    DWORD disposition = kSentinel;
    // Neither "Norvane" nor "Hotkey" exists yet, so one call has to make both intermediate keys.
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Norvane\\Hotkey\\0xC1", 0, nullptr, 0, 0, nullptr, &key,
                              &disposition));
    EXPECT_EQ(DWORD(REG_CREATED_NEW_KEY), disposition);
    EXPECT_NE(sentinelKey(), key);
    EXPECT_NE(nullptr, key);
    ScopedKey created(key);

    disposition = kSentinel;
    // The same path a second time reports REG_OPENED_EXISTING_KEY instead of creating a key again.
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Norvane\\Hotkey\\0xC1", 0, nullptr, 0, 0, nullptr, &key,
                              &disposition));
    EXPECT_EQ(DWORD(REG_OPENED_EXISTING_KEY), disposition);
    ScopedKey again(key);
    EXPECT_NE(created.get(), again.get()) << "each open gives its own handle";

    ScopedKey middle = CREATE_KEY(HKEY_LOCAL_MACHINE, u"Norvane");
    // Norvane holds only one Hotkey, so the intermediate key was made once.
    EXPECT_EQ(std::vector<std::u16string>{u"Hotkey"}, subkeyNames(middle));
}

TEST_F(RegistryKeys, OpenFindsKeysWithoutRegardToCaseAndKeepsTheirSpelling) {
    CREATE_KEY(HKEY_LOCAL_MACHINE, u"Norvane\\HotKey");
    HKEY key = sentinelKey();
    // Both parts of the path are spelled differently from how they were created.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"NORVANE\\hotkey", 0, 0, &key));
    RegCloseKey(key);

    // Creating with another spelling opens the existing key and does not rename it.
    DWORD disposition = kSentinel;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"norvane\\HOTKEY", 0, nullptr, 0, 0, nullptr, &key, &disposition));
    EXPECT_EQ(DWORD(REG_OPENED_EXISTING_KEY), disposition);
    RegCloseKey(key);
    ScopedKey parent = CREATE_KEY(HKEY_LOCAL_MACHINE, u"Norvane");
    // The key keeps the spelling "HotKey" from its creation.
    EXPECT_EQ(std::vector<std::u16string>{u"HotKey"}, subkeyNames(parent));
    EXPECT_EQ(std::vector<std::u16string>{u"Norvane"}, subkeyNames(HKEY_LOCAL_MACHINE));
}

TEST_F(RegistryKeys, OpeningAMissingKeyFailsAndClearsTheResult) {
    CREATE_KEY(HKEY_LOCAL_MACHINE, u"Norvane");
    // Whichever part of the path is missing, the open answers ERROR_FILE_NOT_FOUND and clears the
    // result.
    for (const char16_t* path : {u"Missing", u"Norvane\\Missing", u"Missing\\Deeper"}) {
        SCOPED_TRACE(utf8(path));
        HKEY key = sentinelKey();
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, &key));
        EXPECT_EQ(nullptr, key);
    }
    // The roots are separate trees.
    HKEY key = sentinelKey();
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, u"Norvane", 0, 0, &key));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Norvane", 0, 0, &key));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_USERS, u"Norvane", 0, 0, &key));
}

// One path tried first with RegCreateKeyExW and then with RegOpenKeyExW. The two expected answers
// can differ.
struct PathCase {
    const char* label;
    std::u16string path;
    LONG create;  // RegCreateKeyExW's answer
    LONG open;    // RegOpenKeyExW's answer afterwards
};

TEST_F(RegistryKeys, SubkeyPathsAtAndPastTheLimits) {
    // A name may have at most 255 characters at any depth, and a path at most 16 levels. At 17
    // levels, create answers ERROR_INVALID_PARAMETER but open answers ERROR_FILE_NOT_FOUND. Empty
    // path parts, a leading one included, are refused. A single trailing backslash is accepted,
    // and " . " and ".." are ordinary names.
    const PathCase cases[] = {
        {"name of 255 characters", repeated(u'n', 255), ERROR_SUCCESS, ERROR_SUCCESS},
        {"name of 256 characters", repeated(u'n', 256), ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
        {"long name deeper down", u"A\\" + repeated(u'n', 256), ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
        {"16 nested keys", nestedPath(16), ERROR_SUCCESS, ERROR_SUCCESS},
        {"17 nested keys", nestedPath(17), ERROR_INVALID_PARAMETER, ERROR_FILE_NOT_FOUND},
        {"leading backslash", u"\\A", ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
        {"empty name inside", u"A\\\\B", ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
        {"trailing backslash", u"Trailing\\", ERROR_SUCCESS, ERROR_SUCCESS},
        {"spaces and dots are names", u" . \\..", ERROR_SUCCESS, ERROR_SUCCESS},
    };
    // The cases run in order against one registry. Each successful case expects
    // REG_CREATED_NEW_KEY, so no path may repeat a key that an earlier case made.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        const std::u16string before = snapshotRegistry();
        HKEY key = sentinelKey();
        DWORD disposition = kSentinel;
        EXPECT_EQ(test.create,
                  RegCreateKeyExW(HKEY_LOCAL_MACHINE, test.path.c_str(), 0, nullptr, 0, 0, nullptr, &key,
                                  &disposition));
        if (test.create == ERROR_SUCCESS) {
            EXPECT_EQ(DWORD(REG_CREATED_NEW_KEY), disposition);
            RegCloseKey(key);
        } else {
            EXPECT_EQ(nullptr, key);
            EXPECT_EQ(kSentinel, disposition);
            // A refused create must leave no partial key behind. For example, "A\\" plus 256
            // characters must not make "A".
            EXPECT_EQ(before, snapshotRegistry()) << "a refused create changed the registry";
        }
        key = sentinelKey();
        EXPECT_EQ(test.open, RegOpenKeyExW(HKEY_LOCAL_MACHINE, test.path.c_str(), 0, 0, &key));
        if (test.open == ERROR_SUCCESS) RegCloseKey(key);
        else EXPECT_EQ(nullptr, key);
    }
}

// Depth counts from the root through the opened key. deep sits 10 levels down, so adding 6 makes
// 16 and is allowed, while adding 7 makes 17 and is refused, even though 7 alone is under the
// limit.
TEST_F(RegistryKeys, NestingIsCountedFromTheRootThroughOpenedKeys) {
    ScopedKey deep = CREATE_KEY(HKEY_LOCAL_MACHINE, nestedPath(10).c_str());
    HKEY key = sentinelKey();
    // The disposition may be nullptr.
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(deep, nestedPath(6).c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr));
    RegCloseKey(key);
    key = sentinelKey();
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegCreateKeyExW(deep, nestedPath(7).c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr));
    EXPECT_EQ(nullptr, key);
}

TEST_F(RegistryKeys, ClassNameIsKeptFromCreationAndLimited) {
    std::u16string className = u"Configuration";
    HKEY key = sentinelKey();
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Classy", 0, className.data(), 0, 0, nullptr, &key, nullptr));
    RegCloseKey(key);
    std::u16string other = u"Ignored";
    // A second create with another class opens the existing key and keeps the first class.
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Classy", 0, other.data(), 0, 0, nullptr, &key, nullptr));
    ScopedKey classy(key);
    WCHAR buffer[32];
    DWORD length = 32;
    ASSERT_EQ(ERROR_SUCCESS,
              RegQueryInfoKeyW(classy, buffer, &length, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr));
    // The length comes back in characters without the terminator, so the string built from buffer
    // and length equals "Configuration" exactly.
    EXPECT_EQ(className, std::u16string(buffer, length));

    // A class of 256 characters is refused, and the key is not created.
    std::u16string tooLong = repeated(u'c', 256);
    key = sentinelKey();
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Unclassed", 0, tooLong.data(), 0, 0, nullptr, &key, nullptr));
    EXPECT_EQ(nullptr, key);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Unclassed", 0, 0, &key));
}

TEST_F(RegistryKeys, NoSubkeyOpensTheKeyItself) {
    // A root opened with no subkey is the root itself.
    for (const char16_t* empty : {static_cast<const char16_t*>(nullptr), u""}) {
        HKEY key = sentinelKey();
        EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, empty, 0, 0, &key));
        EXPECT_EQ(HKEY_LOCAL_MACHINE, key);
        DWORD disposition = kSentinel;
        EXPECT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExW(HKEY_CURRENT_USER, empty, 0, nullptr, 0, 0, nullptr, &key, &disposition));
        EXPECT_EQ(HKEY_CURRENT_USER, key);
        EXPECT_EQ(DWORD(REG_OPENED_EXISTING_KEY), disposition);
    }
    // An opened key gives a second handle that outlives the first.
    HKEY original = CREATE_KEY(HKEY_LOCAL_MACHINE, u"Self").release();
    HKEY second = sentinelKey();
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(original, nullptr, 0, 0, &second));
    EXPECT_NE(original, second);
    // Closing the original does not affect the second handle, which still writes, and the value
    // persists.
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(original));
    SET_VALUE(second, u"Still", REG_DWORD, dwordBytes(1));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(second));
    ScopedKey self = CREATE_KEY(HKEY_LOCAL_MACHINE, u"Self");
    EXPECT_VALUE(self, u"Still", REG_DWORD, dwordBytes(1));
}

// A null result pointer is refused by both calls. The open that follows shows the refused create
// made nothing.
TEST_F(RegistryKeys, MissingResultPointerIsRefused) {
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"X", 0, 0, nullptr));
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"X", 0, nullptr, 0, 0, nullptr, nullptr, nullptr));
    HKEY key = sentinelKey();
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"X", 0, 0, &key))
        << "a refused create must not have made the key";
}

TEST_F(RegistryKeys, DeleteRemovesTheKeyWithItsWholeSubtree) {
    {
        ScopedKey leaf = CREATE_KEY(HKEY_LOCAL_MACHINE, u"Norvane\\Hotkey\\0xC1\\Deep");
        SET_VALUE(leaf, u"Flag", REG_DWORD, dwordBytes(1));
        CREATE_KEY(HKEY_LOCAL_MACHINE, u"Norvane\\Hotkey\\0xC2");
        CREATE_KEY(HKEY_LOCAL_MACHINE, u"Norvane\\Other");
    }
    // A spelling in another case deletes the whole Hotkey subtree, with its values and nested
    // keys.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"NORVANE\\hotkey"));
    HKEY key = sentinelKey();
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Norvane\\Hotkey", 0, 0, &key));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Norvane\\Hotkey\\0xC1\\Deep", 0, 0, &key));
    ScopedKey norvane = CREATE_KEY(HKEY_LOCAL_MACHINE, u"Norvane");
    // The sibling Other is kept.
    EXPECT_EQ(std::vector<std::u16string>{u"Other"}, subkeyNames(norvane));

    // Recreating the key makes a new, empty one.
    ScopedKey fresh = CREATE_KEY(HKEY_LOCAL_MACHINE, u"Norvane\\Hotkey");
    EXPECT_TRUE(subkeyNames(fresh).empty());
}

// Every refused delete must leave the registry unchanged. A missing key or a missing intermediate
// key answers ERROR_FILE_NOT_FOUND. A null name, an empty name or a name of 256 characters answers
// ERROR_INVALID_PARAMETER.
TEST_F(RegistryKeys, DeleteRefusesMissingAndEmptyNames) {
    CREATE_KEY(HKEY_LOCAL_MACHINE, u"Present");
    const std::u16string before = snapshotRegistry();
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Absent"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Absent\\Present"));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegDeleteKeyW(HKEY_LOCAL_MACHINE, nullptr));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegDeleteKeyW(HKEY_LOCAL_MACHINE, u""));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegDeleteKeyW(HKEY_LOCAL_MACHINE, repeated(u'p', 256).c_str()));
    EXPECT_EQ(before, snapshotRegistry());
}

}  // namespace
