// DeleteFileW, MoveFileW, CopyFileW, CreateDirectoryW, RemoveDirectoryW and
// GetFileAttributesW.
#include "files_test_support.h"

namespace files_test {
namespace {

class FileManagement : public FilesTest {
protected:
    // put creates the parent folders as it writes, so Nand/Album and Nand/Full appear without an
    // mkdir; only Empty, which holds no file, needs one.
    void SetUp() override {
        storage.put("Nand/Album/a.bmp", "picture");
        storage.put("Nand/notes.txt", "notes");
        storage.mkdir("Nand/Empty");
        storage.put("Nand/Full/inner.txt", "inner");
    }
    // Clears the write bits for owner, group and others on the host file and leaves the read bits.
    // The tests then expect the device to report FILE_ATTRIBUTE_READONLY, and to refuse deleting
    // or overwriting that file.
    void makeReadOnly(const std::string& relative) {
        fs::permissions(storage.host(relative),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
};

TEST_F(FileManagement, GetFileAttributes) {
    // The file is made read-only before the table so that its row can expect ARCHIVE and READONLY
    // together.
    makeReadOnly("Nand/notes.txt");
    struct Case {
        std::u16string path;
        DWORD attributes;
        DWORD error;  // when the attributes are INVALID_FILE_ATTRIBUTES
    };
    // No row changes the storage, so the order of these rows does not matter. The third row spells
    // every component in other case than SetUp did, so lookups ignore case. A missing last
    // component gives ERROR_FILE_NOT_FOUND, while a missing middle component, or one that is a
    // file, gives ERROR_PATH_NOT_FOUND. A wildcard is not a valid name here.
    const Case cases[] = {
        {u"\\", FILE_ATTRIBUTE_DIRECTORY, 0},
        {u"\\Nand", FILE_ATTRIBUTE_DIRECTORY, 0},
        {u"\\NAND\\album\\A.BMP", FILE_ATTRIBUTE_ARCHIVE, 0},
        {u"\\Nand\\notes.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 0},
        {u"\\Nand\\missing.txt", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
        {u"\\Missing\\missing.txt", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {u"\\Nand\\notes.txt\\x", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {u"\\Nand\\*.txt", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
    };
    for (const auto& c : cases) {
        // Narrows each UTF-16 unit to a char for the failure message, which is readable for these
        // ASCII paths.
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        // Presetting the sentinel lets the check below prove that a successful call leaves the
        // last error untouched.
        SetLastError(kSentinel);
        EXPECT_EQ(GetFileAttributesW(c.path.c_str()), c.attributes);
        // On success the expected error is the sentinel itself, so the error column is only read
        // for failing rows.
        EXPECT_LAST_ERROR(c.attributes == INVALID_FILE_ATTRIBUTES ? c.error : kSentinel);
    }
}

TEST_F(FileManagement, DeleteFile) {
    makeReadOnly("Nand/notes.txt");
    struct Case {
        std::u16string path;
        bool deletes;
        DWORD error;
    };
    // The rows share state and run in order. The first row deletes a.bmp under another spelling,
    // so the second row, the same file in its real spelling, must fail with ERROR_FILE_NOT_FOUND.
    // A folder, a read-only file and the root all give ERROR_ACCESS_DENIED.
    const Case cases[] = {
        {u"\\nand\\ALBUM\\a.BMP", true, 0},
        {u"\\Nand\\Album\\a.bmp", false, ERROR_FILE_NOT_FOUND},  // gone already
        {u"\\Nand\\Missing\\a.bmp", false, ERROR_PATH_NOT_FOUND},
        {u"\\Nand\\Empty", false, ERROR_ACCESS_DENIED},      // a folder
        {u"\\Nand\\notes.txt", false, ERROR_ACCESS_DENIED},  // read-only
        {u"\\", false, ERROR_ACCESS_DENIED},
        {u"\\Nand\\*", false, ERROR_INVALID_NAME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        SetLastError(kSentinel);
        // bool() turns the BOOL result into true or false, so any non-zero success compares equal
        // to the table.
        EXPECT_EQ(bool(DeleteFileW(c.path.c_str())), c.deletes);
        EXPECT_LAST_ERROR(c.deletes ? kSentinel : c.error);
    }
    // The host is checked afterwards so that a call which reported failure but still removed the
    // entry would be caught.
    EXPECT_FALSE(storage.exists("Nand/Album/a.bmp"));
    EXPECT_TRUE(storage.exists("Nand/notes.txt"));
    EXPECT_TRUE(storage.exists("Nand/Empty"));
}

TEST_F(FileManagement, OpenFilesCannotBeDeletedOrMoved) {
    // One pass opens the file as a reader and one as a writer. Both share read and write but not
    // delete, so delete and move must fail with ERROR_SHARING_VIOLATION while the handle is open.
    // ScopedHandle closes the handle at the end of each pass.
    for (DWORD access : {DWORD(GENERIC_READ), DWORD(GENERIC_WRITE)}) {
        ScopedHandle h(open(u"\\Nand\\Album\\a.bmp", access, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
        ASSERT_TRUE(h.valid());
        SetLastError(kSentinel);
        EXPECT_FALSE(DeleteFileW(u"\\Nand\\Album\\A.BMP"));
        EXPECT_LAST_ERROR(ERROR_SHARING_VIOLATION);
        SetLastError(kSentinel);
        EXPECT_FALSE(MoveFileW(u"\\Nand\\Album\\a.bmp", u"\\Nand\\b.bmp"));
        EXPECT_LAST_ERROR(ERROR_SHARING_VIOLATION);
    }
    // Once closed, both work.
    EXPECT_TRUE(MoveFileW(u"\\Nand\\Album\\a.bmp", u"\\Nand\\b.bmp"));
    // The move left the file at Nand/b.bmp, so the delete must use that new name.
    EXPECT_TRUE(DeleteFileW(u"\\Nand\\b.bmp"));
}

TEST_F(FileManagement, MoveFile) {
    struct Case {
        const char* name;
        std::u16string from, to;
        bool moves;
        DWORD error;
    };
    // Rows depend on earlier ones. notes.txt becomes renamed.txt and then moves into Empty as
    // moved.txt. Full becomes Moved, and the existing-target row relies on Moved/inner.txt, which
    // exists only after that move. A move never replaces an existing file. Moving a folder into
    // its own subtree, or moving the root, fails with ERROR_ACCESS_DENIED.
    const Case cases[] = {
        {"rename in place", u"\\Nand\\notes.txt", u"\\Nand\\renamed.txt", true, 0},
        {"into another folder", u"\\nand\\renamed.txt", u"\\Nand\\Empty\\moved.txt", true, 0},
        {"a folder", u"\\Nand\\Full", u"\\Nand\\Moved", true, 0},
        {"missing source", u"\\Nand\\none.txt", u"\\Nand\\x.txt", false, ERROR_FILE_NOT_FOUND},
        {"missing source folder", u"\\None\\none.txt", u"\\Nand\\x.txt", false, ERROR_PATH_NOT_FOUND},
        {"missing target folder", u"\\Nand\\Album\\a.bmp", u"\\None\\a.bmp", false, ERROR_PATH_NOT_FOUND},
        {"existing target", u"\\Nand\\Album\\a.bmp", u"\\Nand\\Moved\\inner.txt", false, ERROR_ALREADY_EXISTS},
        {"folder into itself", u"\\Nand\\Moved", u"\\Nand\\Moved\\Sub", false, ERROR_ACCESS_DENIED},
        {"the root", u"\\", u"\\Nand\\Root", false, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(kSentinel);
        EXPECT_EQ(bool(MoveFileW(c.from.c_str(), c.to.c_str())), c.moves);
        EXPECT_LAST_ERROR(c.moves ? kSentinel : c.error);
    }
    // The host contents show that the successful moves carried their data, and that the refused
    // moves of a.bmp left it in place.
    EXPECT_EQ(storage.get("Nand/Empty/moved.txt"), "notes");
    EXPECT_EQ(storage.get("Nand/Moved/inner.txt"), "inner");
    EXPECT_EQ(storage.get("Nand/Album/a.bmp"), "picture");
    EXPECT_FALSE(storage.exists("Nand/notes.txt"));
    EXPECT_FALSE(storage.exists("Nand/Full"));
}

TEST_F(FileManagement, MoveFileCanChangeOnlyTheCase) {
    // Source and target differ only in case, which a lookup without case would treat as one entry.
    // The call must still succeed and rename the host file to the new spelling.
    EXPECT_TRUE(MoveFileW(u"\\Nand\\Album\\a.bmp", u"\\Nand\\Album\\A.BMP"));
    EXPECT_TRUE(storage.exists("Nand/Album/A.BMP"));
    // Checking that the old spelling is gone rules out a copy left beside the renamed file.
    EXPECT_FALSE(storage.exists("Nand/Album/a.bmp"));
    EXPECT_EQ(storage.get("Nand/Album/A.BMP"), "picture");
}

TEST_F(FileManagement, CopyFile) {
    makeReadOnly("Nand/notes.txt");
    // target.txt exists before the table so that the overwrite rows have a file to replace or to
    // refuse.
    storage.put("Nand/target.txt", "old target");
    struct Case {
        const char* name;
        std::u16string from, to;
        BOOL failIfExists;
        bool copies;
        DWORD error;
    };
    // Rows run in order. The allowed overwrite first puts the picture into target.txt; the refused
    // row then finds that file already there and fails with ERROR_FILE_EXISTS. A copy onto the
    // same file under other case is a sharing violation. A folder on either side gives
    // ERROR_ACCESS_DENIED. A read-only source can be copied, but a read-only target cannot be
    // overwritten.
    const Case cases[] = {
        {"to a new name", u"\\Nand\\Album\\a.bmp", u"\\Nand\\copy.bmp", TRUE, true, 0},
        {"over a file, allowed", u"\\Nand\\Album\\a.bmp", u"\\Nand\\target.txt", FALSE, true, 0},
        {"over a file, refused", u"\\Nand\\notes.txt", u"\\Nand\\target.txt", TRUE, false, ERROR_FILE_EXISTS},
        {"onto itself", u"\\Nand\\Album\\a.bmp", u"\\NAND\\album\\A.bmp", FALSE, false, ERROR_SHARING_VIOLATION},
        {"missing source", u"\\Nand\\none", u"\\Nand\\x", FALSE, false, ERROR_FILE_NOT_FOUND},
        {"missing target folder", u"\\Nand\\Album\\a.bmp", u"\\None\\x", FALSE, false, ERROR_PATH_NOT_FOUND},
        {"a folder", u"\\Nand\\Full", u"\\Nand\\x", FALSE, false, ERROR_ACCESS_DENIED},
        {"onto a folder", u"\\Nand\\notes.txt", u"\\Nand\\Empty", FALSE, false, ERROR_ACCESS_DENIED},
        {"a read-only file", u"\\Nand\\notes.txt", u"\\Nand\\notes copy.txt", TRUE, true, 0},
        {"onto a read-only file", u"\\Nand\\Album\\a.bmp", u"\\Nand\\notes.txt", FALSE, false, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(kSentinel);
        EXPECT_EQ(bool(CopyFileW(c.from.c_str(), c.to.c_str(), c.failIfExists)), c.copies);
        EXPECT_LAST_ERROR(c.copies ? kSentinel : c.error);
    }
    EXPECT_EQ(storage.get("Nand/copy.bmp"), "picture");
    // target.txt holds the picture, not the notes. The allowed overwrite ran, and the refused one
    // with failIfExists left the file alone.
    EXPECT_EQ(storage.get("Nand/target.txt"), "picture");
    EXPECT_EQ(storage.get("Nand/Album/a.bmp"), "picture");  // not emptied by the copy onto itself
    // The refused copy onto the read-only notes.txt left its content as it was.
    EXPECT_EQ(storage.get("Nand/notes.txt"), "notes");
    // The copy keeps the source's read-only attribute, and ARCHIVE stays set beside it.
    EXPECT_EQ(GetFileAttributesW(u"\\Nand\\notes copy.txt"), DWORD(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
    // Nand/x was the target of both the missing-source row and the folder-source row; neither may
    // leave a file behind.
    EXPECT_FALSE(storage.exists("Nand/x"));
}

TEST_F(FileManagement, CopyFileRespectsOpenHandles) {
    // The reader shares only reading. A copy that must open notes.txt for writing as its target is
    // therefore refused, and the file keeps its content.
    ScopedHandle reader(open(u"\\Nand\\notes.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    ASSERT_TRUE(reader.valid());
    SetLastError(kSentinel);
    EXPECT_FALSE(CopyFileW(u"\\Nand\\Album\\a.bmp", u"\\Nand\\notes.txt", FALSE));
    EXPECT_LAST_ERROR(ERROR_SHARING_VIOLATION);
    EXPECT_EQ(storage.get("Nand/notes.txt"), "notes");
    // Reading a source that others read is fine.
    EXPECT_TRUE(CopyFileW(u"\\Nand\\notes.txt", u"\\Nand\\copy.txt", TRUE));
    // Share mode 0 lets no other opener in at all, so now even reading a.bmp as a copy source
    // fails, and no empty target may be left behind.
    ScopedHandle exclusive(open(u"\\Nand\\Album\\a.bmp", GENERIC_READ, 0, OPEN_EXISTING));
    SetLastError(kSentinel);
    EXPECT_FALSE(CopyFileW(u"\\Nand\\Album\\a.bmp", u"\\Nand\\copy2.bmp", TRUE));
    EXPECT_LAST_ERROR(ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(storage.exists("Nand/copy2.bmp"));
}

TEST_F(FileManagement, CreateAndRemoveDirectory) {
    struct Case {
        const char* name;
        BOOL (*call)(LPCWSTR);
        std::u16string path;
        bool succeeds;
        DWORD error;
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case, which
    // lets one table mix both calls.
    auto create = [](LPCWSTR p) { return CreateDirectoryW(p, nullptr); };
    auto remove = [](LPCWSTR p) { return RemoveDirectoryW(p); };
    // Rows share state. New is created and then removed under another spelling, so remove-again
    // finds nothing. Create fails with ERROR_ALREADY_EXISTS for an existing folder, a file or the
    // root. Remove reports ERROR_DIRECTORY for a file and ERROR_DIR_NOT_EMPTY for Full. A missing
    // parent gives ERROR_PATH_NOT_FOUND for both calls.
    const Case cases[] = {
        {"create", create, u"\\Nand\\New", true, 0},
        {"create again", create, u"\\NAND\\new", false, ERROR_ALREADY_EXISTS},
        {"create over a file", create, u"\\Nand\\notes.txt", false, ERROR_ALREADY_EXISTS},
        {"create the root", create, u"\\", false, ERROR_ALREADY_EXISTS},
        {"create without the parent", create, u"\\Nand\\A\\B", false, ERROR_PATH_NOT_FOUND},
        {"create with a trailing separator", create, u"\\Nand\\Trailing\\", true, 0},
        {"remove", remove, u"\\nand\\NEW", true, 0},
        {"remove again", remove, u"\\Nand\\New", false, ERROR_FILE_NOT_FOUND},
        {"remove without the parent", remove, u"\\None\\New", false, ERROR_PATH_NOT_FOUND},
        {"remove a full folder", remove, u"\\Nand\\Full", false, ERROR_DIR_NOT_EMPTY},
        {"remove a file", remove, u"\\Nand\\notes.txt", false, ERROR_DIRECTORY},
        {"remove the root", remove, u"\\", false, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(kSentinel);
        EXPECT_EQ(bool(c.call(c.path.c_str())), c.succeeds);
        EXPECT_LAST_ERROR(c.succeeds ? kSentinel : c.error);
    }
    EXPECT_FALSE(storage.exists("Nand/New"));
    // fs::is_directory looks at the host directly, which proves that the trailing separator still
    // produced a real folder named Trailing.
    EXPECT_TRUE(fs::is_directory(storage.host("Nand/Trailing")));
    EXPECT_TRUE(storage.exists("Nand/Full/inner.txt"));
    EXPECT_TRUE(storage.exists("Nand/notes.txt"));
}

}  // namespace
}  // namespace files_test
