// Device paths onto the storage root: separators, "..", limits, case, links.
#include "files_test_support.h"

namespace files_test {
namespace {

using platform::files::hostPath;

class PathMapping : public FilesTest {
protected:
    // Temp is a second top-level folder that later tests fill themselves.
    void SetUp() override {
        storage.mkdir("Nand/Album");
        storage.put("Nand/Album/Photo.BMP", "bmp");
        storage.mkdir("Temp");
    }
};

TEST_F(PathMapping, DevicePathsMapIntoTheRoot) {
    struct Case {
        std::u16string device;
        std::string host;  // relative to the root
    };
    // The result is absolute: the canonical root joined with the relative part. '.' components
    // drop and '..' steps back one level. Stepping back to the root itself is allowed, as the
    // '\Nand\..' row shows, while going above it is refused in the next test.
    const Case cases[] = {
        {u"\\", ""},
        {u"\\Nand\\Album\\Photo.BMP", "Nand/Album/Photo.BMP"},
        {u"/Nand/Album/Photo.BMP", "Nand/Album/Photo.BMP"},                    // forward slashes separate too
        {u"\\Nand/Album\\Photo.BMP", "Nand/Album/Photo.BMP"},                  // mixed
        {u"\\\\Nand\\\\Album\\", "Nand/Album"},                                // doubled and trailing separators
        {u"Nand\\Album", "Nand/Album"},                                        // no current folder: from the root
        {u"\\nand\\ALBUM\\photo.bmp", "Nand/Album/Photo.BMP"},                 // existing names found without case
        {u"\\NAND\\album\\New Folder\\X.txt", "Nand/Album/New Folder/X.txt"},  // new ones keep the spelling
        {u"\\Nand\\.\\Album\\..\\Album\\Photo.BMP", "Nand/Album/Photo.BMP"},
        {u"\\Nand\\..", ""},
        {u"\\사진\\캡처.BMP", "사진/캡처.BMP"},  // UTF-16 to UTF-8 names
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device.begin(), c.device.end()));
        DWORD error = kSentinel;
        // hostPath returns an empty optional on failure and reports the reason through the DWORD
        // out-parameter.
        const auto host = hostPath(c.device, &error);
        ASSERT_TRUE(host.has_value()) << "error " << error;
        // Appending an empty path would add a trailing separator to the root, so an empty relative
        // part expects the root alone.
        EXPECT_EQ(*host, c.host.empty() ? storage.root() : storage.root() / c.host);
        EXPECT_EQ(error, kSentinel);  // untouched on success
    }
}

TEST_F(PathMapping, BadPathsAreRefused) {
    // 1 + 200 + 1 + 57 = 259 characters, the longest path accepted; one more character gives
    // ERROR_FILENAME_EXCED_RANGE.
    const std::u16string longest = u"\\" + std::u16string(200, u'a') + u"\\" + std::u16string(57, u'b');
    ASSERT_EQ(longest.size(), 259u);
    struct Case {
        const char* what;
        std::u16string device;
        DWORD error;
    };
    // A '..' that would climb past the root gives ERROR_ACCESS_DENIED, even after a real component
    // or in a relative path. Reserved characters, control characters and surrogates without a
    // partner each make the name invalid.
    const Case cases[] = {
        {"empty", u"", ERROR_PATH_NOT_FOUND},
        {"above the root", u"\\..", ERROR_ACCESS_DENIED},
        {"above the root, later", u"\\Nand\\..\\..\\etc\\passwd", ERROR_ACCESS_DENIED},
        {"above the root, relative", u"..\\x", ERROR_ACCESS_DENIED},
        {"one past the longest", longest + u"b", ERROR_FILENAME_EXCED_RANGE},
        {"far too long", std::u16string(1000, u'x'), ERROR_FILENAME_EXCED_RANGE},
        {"colon", u"\\Nand\\a:b", ERROR_INVALID_NAME},
        {"wildcard in a name", u"\\Nand\\*.BMP", ERROR_INVALID_NAME},
        {"question mark", u"\\Nand\\a?", ERROR_INVALID_NAME},
        {"pipe", u"\\a|b", ERROR_INVALID_NAME},
        {"quote", u"\\a\"b", ERROR_INVALID_NAME},
        {"angle", u"\\a<b>", ERROR_INVALID_NAME},
        {"control character",
         u"\\a\x01"
         u"b",
         ERROR_INVALID_NAME},
        {"unpaired surrogate", std::u16string(u"\\a") + char16_t(0xD800) + u"b", ERROR_INVALID_NAME},
        {"lone low surrogate", std::u16string(u"\\") + char16_t(0xDC00), ERROR_INVALID_NAME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD error = kSentinel;
        EXPECT_FALSE(hostPath(c.device, &error).has_value());
        EXPECT_EQ(error, c.error);
    }
    DWORD error = kSentinel;
    EXPECT_TRUE(hostPath(longest, &error).has_value()) << "the longest path is still a path";
}

TEST_F(PathMapping, TheApiTakesTheSameLimits) {
    // 1 + 259 = 260 characters, one past the 259 that hostPath accepted above.
    const std::u16string tooLong = u"\\" + std::u16string(259, u'a');
    struct Case {
        const char* what;
        const WCHAR* path;
        DWORD error;
    };
    // Each limit is checked through three API calls. NULL appears only here, since hostPath takes
    // a std::u16string.
    const Case cases[] = {
        {"NULL", nullptr, ERROR_INVALID_PARAMETER},
        {"empty", u"", ERROR_PATH_NOT_FOUND},
        {"too long", tooLong.c_str(), ERROR_FILENAME_EXCED_RANGE},
        {"above the root", u"\\..\\outside.txt", ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(kSentinel);
        EXPECT_EQ(CreateFileW(c.path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
        EXPECT_LAST_ERROR(c.error);
        SetLastError(kSentinel);
        EXPECT_EQ(GetFileAttributesW(c.path), INVALID_FILE_ATTRIBUTES);
        EXPECT_LAST_ERROR(c.error);
        SetLastError(kSentinel);
        EXPECT_FALSE(CreateDirectoryW(c.path, nullptr));
        EXPECT_LAST_ERROR(c.error);
    }
    // outside.txt would sit in the root's parent, where '\..\outside.txt' leads; the refused
    // CREATE_ALWAYS must not have made it.
    EXPECT_FALSE(fs::exists(storage.root().parent_path() / "outside.txt"));
}

TEST_F(PathMapping, HostLinksMayNotLeadOutOfTheRoot) {
    // outside has its own host folder. Files placed there must stay unreachable through device
    // paths.
    TempStorage outside;  // another folder, not the root once this one is set
    outside.put("secret.txt", "secret");
    // Makes this fixture's storage the root again, so that outside is only a host folder beyond
    // it.
    platform::files::setStorageRoot(storage.root());
    fs::create_directory_symlink(outside.root(), storage.host("Nand/Escape"));
    fs::create_symlink(outside.host("secret.txt"), storage.host("Nand/secret.txt"));
    fs::create_symlink(outside.host("planted.txt"), storage.host("Nand/planted.txt"));  // dangles outside
    fs::create_symlink("Album/Photo.BMP", storage.host("Nand/Inside.BMP"));             // stays inside
    // Three levels up from Nand/Album leaves the root, since Album lies only two levels below it.
    fs::create_symlink("../../..", storage.host("Nand/Album/Up"));

    struct Case {
        std::u16string device;
        bool allowed;
    };
    // A link that resolves outside the root is refused whether the path passes through it or ends
    // at it, and whether or not its target exists. A relative link that stays inside is allowed.
    const Case cases[] = {
        {u"\\Nand\\Escape\\secret.txt", false}, {u"\\Nand\\escape", false},       {u"\\Nand\\secret.txt", false},
        {u"\\Nand\\planted.txt", false},        {u"\\Nand\\Album\\Up\\x", false}, {u"\\Nand\\Inside.BMP", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device.begin(), c.device.end()));
        DWORD error = kSentinel;
        EXPECT_EQ(hostPath(c.device, &error).has_value(), c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(error, DWORD(ERROR_ACCESS_DENIED));
        }

        // With OPEN_ALWAYS and write access a permitted open would create the file, so the
        // dangling link checks that no file can be made outside.
        HANDLE h = open(c.device, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.allowed);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        if (!c.allowed) {
            EXPECT_LAST_ERROR(ERROR_ACCESS_DENIED);
        }
    }
    EXPECT_FALSE(outside.exists("planted.txt")) << "a dangling link must not create a file outside";
    // Opening the link to secret.txt for writing must not have changed the file outside.
    EXPECT_EQ(outside.get("secret.txt"), "secret");

    // A search does not show what lies behind a link out of the root.
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(u"\\Nand\\*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // Only Album and the inside link may be listed. The escaping and dangling links in Nand are
    // hidden, and Up lies in Album, not in Nand.
    do {
        const std::u16string name(data.cFileName);
        EXPECT_TRUE(name == u"Album" || name == u"Inside.BMP") << std::string(name.begin(), name.end());
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

TEST_F(PathMapping, CaseInsensitiveLookupPrefersTheExactSpelling) {
    storage.put("Temp/readme.txt", "lower");
    storage.put("Temp/README.TXT", "upper");
    struct Case {
        std::u16string device;
        std::string host;
    };
    // Each exact spelling must map to its own file, so the lookup cannot just take the first entry
    // that matches without case.
    const Case cases[] = {
        {u"\\Temp\\readme.txt", "Temp/readme.txt"},
        {u"\\Temp\\README.TXT", "Temp/README.TXT"},
        {u"\\Temp\\ReadMe.Txt", "Temp/README.TXT"},  // no exact spelling: the first in host order
    };
    for (const auto& c : cases) {
        DWORD error = kSentinel;
        const auto host = hostPath(c.device, &error);
        ASSERT_TRUE(host.has_value());
        EXPECT_EQ(*host, storage.host(c.host));
    }
}

TEST_F(PathMapping, NonAsciiNamesCompareWithoutCase) {
    storage.put("Temp/Ärger.txt", "ä");
    storage.put("Temp/ПРИВЕТ.txt", "п");
    // Case folding reaches beyond ASCII: Ä and the Cyrillic capitals match their lower-case forms,
    // while the ASCII folder and extension also differ in case.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"\\TEMP\\ärger.TXT", "Temp/Ärger.txt"},
        {u"\\temp\\привет.txt", "Temp/ПРИВЕТ.txt"},
    };
    for (const auto& [device, host] : cases) {
        const auto mapped = hostPath(device);
        ASSERT_TRUE(mapped.has_value());
        EXPECT_EQ(*mapped, storage.host(host));
    }
}

TEST_F(PathMapping, DetachedStorageIsNotReady) {
    // An empty root detaches the storage, and a device path then fails with ERROR_NOT_READY
    // instead of being mapped.
    platform::files::setStorageRoot({});
    HANDLE h = open(u"\\Temp\\x.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_LAST_ERROR(ERROR_NOT_READY);
    // Reattaches the root before the fixture tears down.
    platform::files::setStorageRoot(storage.root());
}

}  // namespace
}  // namespace files_test
