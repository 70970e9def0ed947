// FindFirstFileW, FindNextFileW and FindClose: wildcards, order, the end of a
// search, and what a search handle is.
#include <chrono>
#include <cstring>
#include <vector>

#include "files_test_support.h"

namespace files_test {
namespace {

// Album mixes upper and lower case, names with and without a dot, and files of 5, 1 and 0 bytes.
// It also holds one folder whose name has a dot, so the wildcard, order and size checks each have
// entries to tell apart.
class FindFile : public FilesTest {
protected:
    void SetUp() override {
        storage.put("Nand/Album/20240303_140509.BMP", "12345");
        storage.put("Nand/Album/20240303_140510.jpg", "1");
        storage.put("Nand/Album/readme", "");
        storage.put("Nand/Album/b.txt", "");
        storage.put("Nand/Album/A.TXT", "");
        storage.mkdir("Nand/Album/Sub.dir");
    }

    // Every name a search yields, in order; checks that it ends as documented.
    std::vector<std::string> names(const std::u16string& pattern, DWORD* firstError = nullptr) {
        WIN32_FIND_DATAW data;
        // Filling the struct with a fixed non-zero byte pattern makes any field the call fails to
        // write show up in the checks.
        std::memset(&data, 0xA5, sizeof data);
        SetLastError(kSentinel);
        HANDLE find = FindFirstFileW(pattern.c_str(), &data);
        // On failure there is no handle to close, so only the error is reported, and only when the
        // caller asked for it.
        if (find == INVALID_HANDLE_VALUE) {
            if (firstError) *firstError = GetLastError();
            return {};
        }
        std::vector<std::string> found;
        // A do/while is used because FindFirstFileW already filled data with the first entry.
        // FindNextFileW supplies each further entry until it returns FALSE.
        do {
            const std::u16string name(data.cFileName);
            // Each UTF-16 unit is narrowed to a char, which is exact for the ASCII names used
            // here.
            found.emplace_back(name.begin(), name.end());
            // Reset before each FindNextFileW, so that the check below sees only the error of the
            // final, failing call.
            SetLastError(kSentinel);
        } while (FindNextFileW(find, &data));
        // The search must end with ERROR_NO_MORE_FILES rather than some other failure that would
        // also stop the loop.
        EXPECT_LAST_ERROR(ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(find));
        return found;
    }
};

using Names = std::vector<std::string>;

TEST_F(FindFile, WildcardsInTheLastComponent) {
    struct Case {
        std::u16string pattern;
        Names expected;  // in ascending order of name without regard to case
    };
    // Sorted without regard to case: A.TXT comes before b.txt, readme before Sub.dir, and names
    // starting with digits come first.
    const Names all = {"20240303_140509.BMP", "20240303_140510.jpg", "A.TXT", "b.txt", "readme", "Sub.dir"};
    // '*.*' also matches readme, and '?' matches exactly one character, so '?.txt' finds only the
    // one-letter names. Matching ignores case in both the pattern and the folder. Forward slashes
    // separate too, and the folder Sub.dir is listed like a file.
    const Case cases[] = {
        {u"\\Nand\\Album\\*", all},
        {u"\\Nand\\Album\\*.*", all},  // also the name without a dot
        {u"\\nand\\album\\*.bmp", {"20240303_140509.BMP"}},
        {u"\\Nand\\Album\\*.TXT", {"A.TXT", "b.txt"}},
        {u"\\Nand\\Album\\?.txt", {"A.TXT", "b.txt"}},
        {u"\\Nand\\Album\\2024????_??????.*", {"20240303_140509.BMP", "20240303_140510.jpg"}},
        {u"\\Nand\\Album\\*0*9*", {"20240303_140509.BMP"}},
        {u"\\Nand\\Album\\readme.*", {"readme"}},
        {u"\\Nand\\Album\\README", {"readme"}},  // no wildcard: that one entry
        {u"\\Nand\\Album\\*.dir", {"Sub.dir"}},
        {u"/Nand/Album/b*", {"b.txt"}},
        {u"\\Nand\\*", {"Album"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern.begin(), c.pattern.end()));
        EXPECT_EQ(names(c.pattern), c.expected);
    }
}

TEST_F(FindFile, SearchesThatFindNothing) {
    struct Case {
        std::u16string pattern;
        DWORD error;
    };
    // A pattern that matches nothing in an existing folder gives ERROR_FILE_NOT_FOUND; a missing
    // parent, or one that is a file, gives ERROR_PATH_NOT_FOUND. A trailing separator or the bare
    // root leaves an empty last component, which matches nothing.
    const Case cases[] = {
        {u"\\Nand\\Album\\*.png", ERROR_FILE_NOT_FOUND},
        {u"\\Nand\\Album\\?", ERROR_FILE_NOT_FOUND},
        {u"\\Nand\\Missing\\*", ERROR_PATH_NOT_FOUND},
        {u"\\Nand\\Album\\readme\\*", ERROR_PATH_NOT_FOUND},  // a file is no folder
        {u"\\Nand\\*\\*.BMP", ERROR_INVALID_NAME},            // wildcards only in the last component
        {u"\\Nand\\Album\\", ERROR_FILE_NOT_FOUND},
        {u"\\", ERROR_FILE_NOT_FOUND},
        {u"", ERROR_PATH_NOT_FOUND},
        {u"\\..\\*", ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern.begin(), c.pattern.end()));
        // Preset so that an unexpected success, which never writes error, also fails the error
        // check.
        DWORD error = kSentinel;
        EXPECT_EQ(names(c.pattern, &error), Names{});
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(FindFile, FindDataDescribesTheEntry) {
    WIN32_FIND_DATAW data;
    std::memset(&data, 0xA5, sizeof data);
    HANDLE find = FindFirstFileW(u"\\Nand\\Album\\*.BMP", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_ARCHIVE));
    // 5 bytes, the length of the content written for that file in SetUp.
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(std::u16string(data.cFileName), u"20240303_140509.BMP");
    // The name is terminated and the rest of the name buffer is clean.
    for (size_t i = 19; i < MAX_PATH; ++i) EXPECT_EQ(data.cFileName[i], 0) << i;
    // The write time is the host file's, in 100 ns units since 1601.
    const auto hostTime = fs::last_write_time(storage.host("Nand/Album/20240303_140509.BMP"));
    // file_clock::to_sys turns the host time into system clock time, whose epoch is 1970.
    const auto unixSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(hostTime).time_since_epoch())
            .count();
    // FILETIME stores the 64-bit tick count as two 32-bit halves, high and low.
    const uint64_t ticks = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // Dividing by 10'000'000 ticks per second and subtracting 11644473600, the seconds from 1601
    // to 1970, gives Unix seconds. Comparing whole seconds ignores sub-second precision.
    EXPECT_EQ(int64_t(ticks / 10'000'000) - 11644473600, unixSeconds);

    // A failed FindNextFileW leaves the data as it was.
    WIN32_FIND_DATAW after = data;
    SetLastError(kSentinel);
    EXPECT_FALSE(FindNextFileW(find, &after));
    EXPECT_LAST_ERROR(ERROR_NO_MORE_FILES);
    // A byte comparison, so padding and fields not checked elsewhere must also be unchanged.
    EXPECT_EQ(std::memcmp(&after, &data, sizeof data), 0);
    EXPECT_TRUE(FindClose(find));

    // Sub.dir already exists from SetUp, and create_directories just returns for an existing
    // folder.
    storage.mkdir("Nand/Album/Sub.dir");
    // With no wildcard and other case, the search returns the one folder under its stored
    // spelling, with size 0.
    ASSERT_NE(find = FindFirstFileW(u"\\Nand\\Album\\sub.DIR", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(data.nFileSizeLow, 0u);
    FindClose(find);
}

TEST_F(FindFile, TheSearchHandleIsAKernelHandleEndedByFindClose) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(u"\\Nand\\Album\\*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(find) & 1, 0u);

    // Not a file handle, and not closed by CloseHandle.
    char buffer[4];
    DWORD read = kSentinel;
    SetLastError(kSentinel);
    EXPECT_FALSE(ReadFile(find, buffer, 4, &read, nullptr));
    EXPECT_LAST_ERROR(ERROR_INVALID_HANDLE);
    SetLastError(kSentinel);
    // CloseHandle must fail and leave the search running, as the FindNextFileW after it still
    // succeeds with the next entry.
    EXPECT_FALSE(CloseHandle(find));
    EXPECT_LAST_ERROR(ERROR_INVALID_HANDLE);
    EXPECT_TRUE(FindNextFileW(find, &data));

    // After FindClose the handle value is dead, and both further calls on it fail with
    // ERROR_INVALID_HANDLE.
    EXPECT_TRUE(FindClose(find));
    SetLastError(kSentinel);
    EXPECT_FALSE(FindNextFileW(find, &data));
    EXPECT_LAST_ERROR(ERROR_INVALID_HANDLE);
    SetLastError(kSentinel);
    EXPECT_FALSE(FindClose(find));
    EXPECT_LAST_ERROR(ERROR_INVALID_HANDLE);

    // A file handle is no search handle.
    ScopedHandle file(open(u"\\Nand\\Album\\readme", GENERIC_READ, 0, OPEN_EXISTING));
    ASSERT_TRUE(file.valid());
    // A file handle, a null handle and INVALID_HANDLE_VALUE must each be refused by both search
    // calls, without closing the file.
    for (HANDLE wrong : {file.get(), HANDLE(nullptr), INVALID_HANDLE_VALUE}) {
        SetLastError(kSentinel);
        EXPECT_FALSE(FindNextFileW(wrong, &data));
        EXPECT_LAST_ERROR(ERROR_INVALID_HANDLE);
        SetLastError(kSentinel);
        EXPECT_FALSE(FindClose(wrong));
        EXPECT_LAST_ERROR(ERROR_INVALID_HANDLE);
    }
    // release takes the handle out of ScopedHandle so it is not closed twice. CloseHandle
    // succeeding proves that the search calls left the handle open.
    EXPECT_TRUE(CloseHandle(file.release()));
}

TEST_F(FindFile, BadArguments) {
    SetLastError(kSentinel);
    // Both null arguments make the call fail before any search handle is made.
    EXPECT_EQ(FindFirstFileW(u"\\Nand\\Album\\*", nullptr), INVALID_HANDLE_VALUE);
    EXPECT_LAST_ERROR(ERROR_INVALID_PARAMETER);
    WIN32_FIND_DATAW data;
    SetLastError(kSentinel);
    EXPECT_EQ(FindFirstFileW(nullptr, &data), INVALID_HANDLE_VALUE);
    EXPECT_LAST_ERROR(ERROR_INVALID_PARAMETER);
    HANDLE find = FindFirstFileW(u"\\Nand\\Album\\*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    SetLastError(kSentinel);
    // A null pointer fails FindNextFileW the same way, and the handle stays open for FindClose.
    EXPECT_FALSE(FindNextFileW(find, nullptr));
    EXPECT_LAST_ERROR(ERROR_INVALID_PARAMETER);
    FindClose(find);
}

}  // namespace
}  // namespace files_test
