// The automation API's file operations.
#include <windows.h>

#include <sys/stat.h>

#include "test_support.h"

namespace sim {
namespace {

using testing::BootedTerminal;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

using TerminalFiles = BootedTerminal;

// Bytes that cross the copy's chunk size and hold every byte value, NUL included.
std::string patternBytes(size_t size) {
    // Each byte is (i*7 + i/251) & 0xff. Because 7 is odd, i*7 runs through all 256 values in any
    // 256 consecutive bytes. The i/251 term shifts that cycle every 251 bytes, so the data has no
    // plain 256-byte period. For example, i=251 gives (1757+1) & 0xff = 222.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

TEST_F(TerminalFiles, PutAndGetCopyEveryByte) {
    TempFolder host;
    // Zero bytes checks an empty copy and one byte the smallest. 200001 is odd, so it cannot be a
    // whole number of any power-of-two chunk, and a partial final chunk is copied too.
    for (size_t size : {size_t(0), size_t(1), size_t(65536), size_t(200001)}) {
        const std::string bytes = patternBytes(size);
        // The same host and device names are reused for each size, so every round overwrites the
        // previous round's files on both sides.
        writeFile(host / "in.bin", bytes);
        ASSERT_OK(terminal.filePut(host / "in.bin", "\\Nand\\copy.bin"));
        ASSERT_OK(terminal.fileGet("\\Nand\\copy.bin", host / "out.bin"));
        EXPECT_EQ(readFile(host / "out.bin"), bytes) << size << " bytes";
        // The device copy is also read straight from the storage root, where \Nand\copy.bin lives
        // as Nand/copy.bin. A fault shared by put and get therefore cannot cancel itself out.
        EXPECT_EQ(readFile(device.storageRoot() / "Nand/copy.bin"), bytes) << size << " bytes";
    }
}

// A device folder as target, with or without a trailing backslash, takes the host file's name. A
// host folder as the target of fileGet likewise keeps the device file's name.
TEST_F(TerminalFiles, AFolderTargetKeepsTheFileName) {
    TempFolder host;
    writeFile(host / "photo.jpg", "jpeg");
    ASSERT_OK(terminal.filePut(host / "photo.jpg", "\\My Documents"));
    ASSERT_OK(terminal.filePut(host / "photo.jpg", "\\Temp\\"));
    EXPECT_OK(terminal.expectFile("\\My Documents\\photo.jpg"));
    EXPECT_OK(terminal.expectFile("\\Temp\\photo.jpg"));

    std::filesystem::create_directory(host / "back");
    ASSERT_OK(terminal.fileGet("\\My Documents\\photo.jpg", host / "back"));
    EXPECT_EQ(readFile(host / "back/photo.jpg"), "jpeg");
}

TEST_F(TerminalFiles, FailedCopiesLeaveNothingHalfDone) {
    TempFolder host;
    writeFile(host / "keep.txt", "precious");
    // The failed get must neither overwrite keep.txt nor leave a keep.txt.part scratch file beside
    // it. Its message carries the Windows error name.
    auto missing = terminal.fileGet("\\Nand\\missing.txt", host / "keep.txt");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("ERROR_FILE_NOT_FOUND"), std::string::npos) << missing.message;
    EXPECT_EQ(readFile(host / "keep.txt"), "precious");
    EXPECT_FALSE(std::filesystem::exists(host / "keep.txt.part"));

    // A put into a folder that does not exist does not create its parents and fails with
    // ERROR_PATH_NOT_FOUND.
    auto noParent = terminal.filePut(host / "keep.txt", "\\Nand\\no\\such\\folder.txt");
    EXPECT_FALSE(noParent.ok);
    EXPECT_NE(noParent.message.find("ERROR_PATH_NOT_FOUND"), std::string::npos) << noParent.message;

    // A missing host file and a host folder both fail, and neither leaves \Nand\x.txt behind.
    EXPECT_FALSE(terminal.filePut(host / "absent.txt", "\\Nand\\x.txt").ok);
    EXPECT_FALSE(terminal.filePut(host.path(), "\\Nand\\x.txt").ok) << "a host folder was put as a file";
    EXPECT_OK(terminal.expectNoFile("\\Nand\\x.txt"));

    // A file a program holds without sharing cannot be replaced under it.
    ASSERT_OK(terminal.filePut(host / "keep.txt", "\\Nand\\held.txt"));
    // Share mode 0 holds the file exclusively, so the put's open fails with
    // ERROR_SHARING_VIOLATION. After the handle closes, the file still holds the first put's text.
    HANDLE held = CreateFileW(u"\\Nand\\held.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    writeFile(host / "other.txt", "other");
    auto shared = terminal.filePut(host / "other.txt", "\\Nand\\held.txt");
    EXPECT_FALSE(shared.ok);
    EXPECT_NE(shared.message.find("ERROR_SHARING_VIOLATION"), std::string::npos) << shared.message;
    CloseHandle(held);
    EXPECT_EQ(readFile(device.storageRoot() / "Nand/held.txt"), "precious");
}

TEST_F(TerminalFiles, HostFilesBesideOrBehindTheTargetSurvive) {
    TempFolder host;
    writeFile(host / "in.txt", "fresh");
    ASSERT_OK(terminal.filePut(host / "in.txt", "\\Nand\\in.txt"));
    // Someone's TARGET.part is left alone, and the target is replaced.
    writeFile(host / "out.txt", "old");
    writeFile(host / "out.txt.part", "someone's");
    ASSERT_OK(terminal.fileGet("\\Nand\\in.txt", host / "out.txt"));
    EXPECT_EQ(readFile(host / "out.txt"), "fresh");
    EXPECT_EQ(readFile(host / "out.txt.part"), "someone's");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host.path()), {}), 3) << "a scratch file was left";
    // A link stays a link; the file it leads to gets the copy.
    writeFile(host / "real.txt", "old");
    // The link is relative and names real.txt in the same folder. After the get, link.txt is still
    // a link and real.txt holds the new text.
    std::filesystem::create_symlink("real.txt", host / "link.txt");
    ASSERT_OK(terminal.fileGet("\\Nand\\in.txt", host / "link.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(host / "link.txt"));
    EXPECT_EQ(readFile(host / "real.txt"), "fresh");
    // A device is written through, never replaced by a plain file.
    ASSERT_OK(terminal.fileGet("\\Nand\\in.txt", "/dev/null"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// Each host path is refused with the fixed form "<path>: cannot be read: <reason>", and \Nand\z
// never appears on the device.
TEST_F(TerminalFiles, PutRefusesWhatIsNoRegularFileBeforeWriting) {
    TempFolder host;
    std::filesystem::create_directory(host / "folder");
    ::mkfifo((host / "fifo").c_str(), 0600);
    writeFile(host / "large", "");
    // resize_file extends the file without writing data, making it one byte over the limit without
    // using that much disk. The expected message shows the limit is 268435456 bytes.
    std::filesystem::resize_file(host / "large", Terminal::kMaxFilePutBytes + 1);  // sparse
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {host / "folder", "it is a folder"},
        {"/dev/zero", "it is not a regular file"},
        {host / "fifo", "it is not a regular file"},
        {host / "large", "it is larger than 268435456 bytes"},
    };
    for (const auto& [path, reason] : cases) {
        auto put = terminal.filePut(path, "\\Nand\\z");
        EXPECT_FALSE(put.ok) << path;
        EXPECT_EQ(put.message, path.string() + ": cannot be read: " + reason);
        EXPECT_OK(terminal.expectNoFile("\\Nand\\z"));
    }
}

// Paths that climb above the device root with .. are refused, and nothing appears beside the
// storage root on the host.
TEST_F(TerminalFiles, StaysInsideTheStorageRoot) {
    TempFolder host;
    writeFile(host / "x.txt", "x");
    for (const char* path : {"\\..\\escape.txt", "\\Nand\\..\\..\\escape.txt"}) {
        EXPECT_FALSE(terminal.filePut(host / "x.txt", path).ok) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(device.storageRoot().parent_path() / "escape.txt"));
    // Device paths must start with a backslash, so a relative one is refused.
    EXPECT_FALSE(terminal.mkdir("Nand\\relative").ok);
}

TEST_F(TerminalFiles, ListsFoldersSortedByName) {
    TempFolder host;
    writeFile(host / "five.txt", "12345");
    ASSERT_OK(terminal.mkdir("\\Nand\\List\\sub"));
    ASSERT_OK(terminal.filePut(host / "five.txt", "\\Nand\\List\\b.txt"));
    ASSERT_OK(terminal.filePut(host / "five.txt", "\\Nand\\List\\A.txt"));
    auto listing = terminal.fileLs("\\Nand\\List");
    ASSERT_OK(listing);
    // Each line right-aligns the size, or <DIR> for a folder, in ten columns, then two blanks and
    // the name.
    EXPECT_EQ(listing.output, (std::vector<std::string>{"         5  A.txt", "         5  b.txt", "     <DIR>  sub"}));

    auto filtered = terminal.fileLs("\\Nand\\List\\*.txt");
    ASSERT_OK(filtered);
    EXPECT_EQ(filtered.output.size(), 2u);

    auto empty = terminal.fileLs("\\Nand\\List\\sub");
    ASSERT_OK(empty);
    EXPECT_TRUE(empty.output.empty());

    EXPECT_FALSE(terminal.fileLs("\\Nand\\Missing").ok);
    // Listing a missing folder fails, and so does listing a file as if it were a folder.
    EXPECT_FALSE(terminal.fileLs("\\Nand\\List\\b.txt").ok) << "a file was listed as a folder";
    auto root = terminal.fileLs("\\");
    ASSERT_OK(root);
    // The root listing is checked only by its count of four entries.
    EXPECT_EQ(root.output.size(), 4u) << ::testing::PrintToString(root.output);
}

// fileRm deletes a file or an empty folder. A folder with content is refused, and removing
// something already gone fails.
TEST_F(TerminalFiles, RemovesFilesAndEmptyFolders) {
    TempFolder host;
    writeFile(host / "f.txt", "f");
    ASSERT_OK(terminal.mkdir("\\Nand\\Full"));
    ASSERT_OK(terminal.filePut(host / "f.txt", "\\Nand\\Full\\f.txt"));
    EXPECT_FALSE(terminal.fileRm("\\Nand\\Full").ok) << "a folder with a file in it went";
    EXPECT_OK(terminal.fileRm("\\Nand\\Full\\f.txt"));
    EXPECT_OK(terminal.fileRm("\\Nand\\Full"));
    EXPECT_OK(terminal.expectNoFile("\\Nand\\Full"));
    EXPECT_FALSE(terminal.fileRm("\\Nand\\Full").ok);
}

TEST_F(TerminalFiles, MakesFoldersWithTheirParents) {
    TempFolder host;
    writeFile(host / "f.txt", "f");
    EXPECT_OK(terminal.mkdir("\\Nand\\a\\b\\c"));
    // mkdir succeeds on an existing folder, with a trailing backslash, and on the root itself.
    EXPECT_OK(terminal.mkdir("\\Nand\\a\\b\\c"));  // again: fine
    EXPECT_OK(terminal.mkdir("\\Nand\\a\\b\\"));
    EXPECT_OK(terminal.mkdir("\\"));
    EXPECT_TRUE(std::filesystem::is_directory(device.storageRoot() / "Nand/a/b/c"));

    ASSERT_OK(terminal.filePut(host / "f.txt", "\\Nand\\a\\file"));
    // A file in the way fails both as the folder itself and as a parent. A doubled backslash gives
    // an empty component, and an empty path is refused.
    EXPECT_FALSE(terminal.mkdir("\\Nand\\a\\file").ok) << "a file passed for a folder";
    EXPECT_FALSE(terminal.mkdir("\\Nand\\a\\file\\below").ok);
    EXPECT_FALSE(terminal.mkdir("\\Nand\\\\x").ok) << "an empty folder name";
    EXPECT_FALSE(terminal.mkdir("").ok);
}

TEST_F(TerminalFiles, ExpectationsMatchWildcardsInTheLastComponent) {
    TempFolder host;
    writeFile(host / "f", "f");
    ASSERT_OK(terminal.mkdir("\\Nand\\Album"));
    ASSERT_OK(terminal.filePut(host / "f", "\\Nand\\Album\\IMG_0001.JPG"));
    ASSERT_OK(terminal.filePut(host / "f", "\\Nand\\Album\\notes.txt"));
    struct Case {
        const char* path;
        bool present;
    };
    const Case cases[] = {
        {"\\Nand\\Album\\IMG_0001.JPG", true},
        {"\\nand\\album\\img_0001.jpg", true},  // device names ignore case
        {"\\Nand\\Album", true},                // a folder counts
        {"\\Nand\\Album\\*.JPG", true},
        {"\\Nand\\Album\\*.jpg", true},
        {"\\Nand\\Album\\IMG_????.JPG", true},
        {"\\Nand\\Album\\IMG_???.JPG", false},
        {"\\Nand\\Album\\*.png", false},
        {"\\Nand\\Album\\IMG_0002.JPG", false},
        {"\\Nand\\Nowhere\\*.JPG", false},
        {"\\Nand\\Nowhere\\x", false},
    };
    for (const auto& c : cases) {
        auto present = terminal.expectFile(c.path);
        auto absent = terminal.expectNoFile(c.path);
        EXPECT_EQ(present.ok, c.present) << c.path << ": " << present.message;
        EXPECT_EQ(absent.ok, !c.present) << c.path << ": " << absent.message;
    }
    // When a pattern finds nothing, the message lists what the folder holds. A missing folder is
    // named in the message, and expectNoFile lists every match it found.
    EXPECT_EQ(terminal.expectFile("\\Nand\\Album\\*.png").message,
              "expected file \\Nand\\Album\\*.png, found no match; \\Nand\\Album holds IMG_0001.JPG, notes.txt");
    EXPECT_EQ(terminal.expectFile("\\Nand\\Nowhere\\x").message,
              "expected file \\Nand\\Nowhere\\x, found no folder \\Nand\\Nowhere");
    EXPECT_EQ(terminal.expectNoFile("\\Nand\\Album\\*").message,
              "expected no file \\Nand\\Album\\*, found IMG_0001.JPG, notes.txt");

    // A wildcard before the last component is refused by both expectations rather than read as a
    // literal name.
    auto misplaced = terminal.expectFile("\\Nand\\*\\IMG_0001.JPG");
    EXPECT_FALSE(misplaced.ok);
    EXPECT_NE(misplaced.message.find("only in the last component"), std::string::npos) << misplaced.message;
    EXPECT_FALSE(terminal.expectNoFile("\\Nand\\*\\IMG_0001.JPG").ok);
}

}  // namespace
}  // namespace sim
