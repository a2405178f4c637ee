/*
 * Tests the file layer: converting narrow GBK path names to and from the UTF-8 names stored on
 * disk, reading, writing and removing whole files, listing folders, telling files apart through
 * links, finding the temporary folder, and holding a file's bytes or just its two ends. Each test
 * that touches the disk works inside a ScratchFolder, which makes a fresh folder under TempFolder
 * and deletes it with its contents on destruction. Paths are built by appending names to its path,
 * which ends in a slash, and the opening tests write some names with raw system calls so their
 * bytes on disk stay as given.
 */
#include "platform/Files.h"

#include "platform/CodePage.h"
#include "tests/support/ScopedTmpdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace kestrum {
namespace {

// A fresh folder below the temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp rewrites the trailing XXXXXX of the pattern in place, so the buffer must be the
        // string's own writable data.
        std::string pattern = TempFolder() + "kestrum-platform-XXXXXX";
        // When mkdtemp fails the path stays empty; most tests assert a non-empty path before
        // writing anything.
        path_ = ::mkdtemp(pattern.data()) ? pattern + "/" : std::string();
    }
    ~ScratchFolder() {
        // Only a folder that was actually made is deleted.
        if (!path_.empty()) std::filesystem::remove_all(path_);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

TEST(PlatformFiles, OsPathsAreUtf8WithForwardSlashes) {
    // 图片\宋.tif ; the 0x5C trail of 0x815C must survive as part of 乗.
    EXPECT_EQ(ToOsPath("C:\\\xCD\xBC\xC6\xAC\\\xCB\xCE.tif"), "C:/\xE5\x9B\xBE\xE7\x89\x87/\xE5\xAE\x8B.tif");
    // Because 0x81 is a lead byte, the 0x5C after it stays inside the character instead of turning
    // into a separator.
    EXPECT_EQ(ToOsPath("\x81\x5C.ps"), "\xE4\xB9\x97.ps");
    // The reverse direction: the UTF-8 name read from disk comes back as its GBK bytes.
    EXPECT_EQ(FromOsName("\xE5\xAE\x8B.ps"), "\xCB\xCE.ps");
}

// Archives copied from Windows keep their names' GBK bytes on disk: such a name is
// listed as those bytes and opens again, beside names that are UTF-8 on disk.
TEST(PlatformFiles, NamesThatAreNotUtf8ListAndReopen) {
    ScratchFolder dir;
    // Made with a raw mkdir, so no conversion to UTF-8 takes place and the folder's name on disk
    // is the GBK byte pair.
    const std::string gbkOnDisk = dir.Path() + "\xCD\xBC";  // 图 as GBK bytes: no UTF-8
    ASSERT_EQ(::mkdir(gbkOnDisk.c_str(), 0755), 0);
    const std::string raw = gbkOnDisk + "/\xCB\xCE.jpg";  // 宋.jpg, GBK bytes too
    FILE* f = std::fopen(raw.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("jpeg", f);
    std::fclose(f);
    // This file goes through WriteWholeFile, which stores its name as UTF-8, so the folder ends up
    // holding both kinds of names.
    ASSERT_TRUE(WriteWholeFile(gbkOnDisk + "/\xD6\xD0.txt", "utf8"));  // 中.txt, written as UTF-8

    std::vector<DirEntry> entries;
    // The listing must find a folder whose name on disk is not valid UTF-8.
    ASSERT_TRUE(ListDirectory(dir.Path() + "\xCD\xBC", entries));
    std::vector<std::string> names;
    for (const DirEntry& e : entries) names.push_back(e.name);
    EXPECT_NE(std::find(names.begin(), names.end(), "\xCB\xCE.jpg"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "\xD6\xD0.txt"), names.end());
    std::string bytes;
    // A backslash separator works here as well, because it is converted to a forward slash before
    // the file is opened.
    ASSERT_TRUE(ReadWholeFile(dir.Path() + "\xCD\xBC\\\xCB\xCE.jpg", bytes));
    EXPECT_EQ(bytes, "jpeg");
    EXPECT_TRUE(PathExists(dir.Path() + "\xCD\xBC/\xD6\xD0.txt"));
    // Checks the disk itself: the name is the UTF-8 bytes of 中, not its GBK bytes.
    EXPECT_EQ(::access((gbkOnDisk + "/\xE4\xB8\xAD.txt").c_str(), F_OK), 0);  // and it is UTF-8 on disk
}

// Bytes that are no text in any code page (a host escapes them as U+DC80 to U+DCFF)
// reach the file system as they are, in a folder of such a name as well.
TEST(PlatformFiles, NamesOfAnyBytesReopen) {
    ScratchFolder dir;
    const std::string folder = dir.Path() + "\xFF\x80";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    FILE* f = std::fopen((folder + "/\xD6\xFF.ps").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("page", f);
    std::fclose(f);
    // Each escape U+DCxx becomes the single byte xx, so the wide path turns back into the raw
    // bytes written above.
    const std::string narrow = WideToNarrow(std::u16string(u"/\xDCFF\xDC80/\xDCD6\xDCFF.ps"));
    EXPECT_EQ(narrow, "/\xFF\x80/\xD6\xFF.ps");
    std::string bytes;
    // The trailing slash of the scratch path is dropped because the narrow path already starts
    // with one.
    ASSERT_TRUE(ReadWholeFile(dir.Path().substr(0, dir.Path().size() - 1) + narrow, bytes));
    EXPECT_EQ(bytes, "page");
}

TEST(PlatformFiles, WriteReadRemove) {
    ScratchFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string file = dir.Path() + "\xCB\xCE.bin";  // 宋.bin
    // A NUL and a 0xFF byte check that the contents are kept as binary data and not cut at the
    // first zero byte.
    const std::string bytes("a\0b\xFF", 4);
    ASSERT_TRUE(WriteWholeFile(file, bytes));
    EXPECT_TRUE(PathExists(file));
    EXPECT_FALSE(IsDirectory(file));
    EXPECT_TRUE(IsDirectory(dir.Path()));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "\xE5\xAE\x8B.bin"));  // stored under its UTF-8 name

    // Starts non-empty to show that a read replaces the output rather than appending to it.
    std::string read = "stale";
    ASSERT_TRUE(ReadWholeFile(file, read));
    EXPECT_EQ(read, bytes);

    EXPECT_TRUE(RemoveFile(file));
    EXPECT_FALSE(PathExists(file));
    EXPECT_FALSE(RemoveFile(file));
    read = "kept";
    // After a failed read the output keeps its earlier value, as the next line checks.
    EXPECT_FALSE(ReadWholeFile(file, read));
    EXPECT_EQ(read, "kept");
    EXPECT_FALSE(ReadWholeFile(dir.Path(), read));
    EXPECT_FALSE(ReadWholeFile("/dev/zero", read));  // would never end
    // Writing does not create missing folders along the path.
    EXPECT_FALSE(WriteWholeFile(dir.Path() + "missing/x", "x"));
}

TEST(PlatformFiles, ListDirectory) {
    ScratchFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    ASSERT_TRUE(WriteWholeFile(dir.Path() + "page.ps", "x"));
    ASSERT_TRUE(WriteWholeFile(dir.Path() + ".hidden", "x"));
    ASSERT_EQ(::mkdir(ToOsPath(dir.Path() + "\xCD\xBC").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(ToOsPath(dir.Path() + "\xCD\xBC").c_str(), (dir.Path() + "link").c_str()), 0);

    std::vector<DirEntry> entries;
    ASSERT_TRUE(ListDirectory(dir.Path(), entries));
    auto find = [&](const std::string& name) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const DirEntry& e) { return e.name == name; });
        return it == entries.end() ? nullptr : &*it;
    };
    struct Expect {
        const char* name;
        bool isDirectory;
        bool isHidden;
    };
    // Names with a leading dot count as hidden, and the link counts as a folder because the folder
    // it points to is what is reported.
    const Expect expected[] = {
        {".", true, true},        {"..", true, true},        {"page.ps", false, false},
        {".hidden", false, true}, {"\xCD\xBC", true, false}, {"link", true, false},
    };
    // Exactly six entries, so the listing adds nothing beyond these.
    EXPECT_EQ(entries.size(), std::size(expected));
    for (const auto& e : expected) {
        const DirEntry* got = find(e.name);
        ASSERT_NE(got, nullptr) << e.name;
        EXPECT_EQ(got->isDirectory, e.isDirectory) << e.name;
        EXPECT_EQ(got->isHidden, e.isHidden) << e.name;
    }
    EXPECT_FALSE(ListDirectory(dir.Path() + "page.ps", entries));
    EXPECT_FALSE(ListDirectory(dir.Path() + "none", entries));
}

TEST(PlatformFiles, IdentityFollowsLinks) {
    ScratchFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    ASSERT_TRUE(WriteWholeFile(dir.Path() + "a", "x"));
    ASSERT_TRUE(WriteWholeFile(dir.Path() + "b", "x"));
    // The link's target is relative, so it resolves against the folder that holds the link.
    ASSERT_EQ(::symlink("a", (dir.Path() + "to-a").c_str()), 0);
    FileIdentity a, b, link;
    ASSERT_TRUE(IdentityOf(dir.Path() + "a", a));
    ASSERT_TRUE(IdentityOf(dir.Path() + "b", b));
    ASSERT_TRUE(IdentityOf(dir.Path() + "to-a", link));
    EXPECT_EQ(a, link);
    EXPECT_FALSE(a == b);
    // Identities have a strict order: for two different files exactly one of the two comparisons
    // is true.
    EXPECT_NE(a < b, b < a);
    EXPECT_FALSE(IdentityOf(dir.Path() + "none", a));
}

TEST(PlatformFiles, TempFolderEndsWithSeparator) {
    for (const auto& [tmpdir, folder] : {std::pair{"/var/tmp", "/var/tmp/"}, std::pair{"", "/tmp/"}}) {
        // The variable is set only for this iteration; an empty value falls back to /tmp/.
        const testing::ScopedTmpdir set(tmpdir);
        EXPECT_EQ(TempFolder(), folder);
    }
}

TEST(PlatformFiles, FileContents) {
    ScratchFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    ASSERT_TRUE(WriteWholeFile(dir.Path() + "one", "%!PS"));
    ASSERT_TRUE(WriteWholeFile(dir.Path() + "two", "S2"));
    ASSERT_TRUE(WriteWholeFile(dir.Path() + "empty", ""));

    FileContents map;
    ASSERT_TRUE(map.Open(dir.Path() + "one"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(map.Data()), map.Size()), "%!PS");
    // The bytes are our own: a file cut short by someone else changes nothing we hold.
    ASSERT_EQ(::truncate((dir.Path() + "one").c_str(), 0), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(map.Data()), map.Size()), "%!PS");
    // A second Open on the same object releases the first file before taking on the new one.
    ASSERT_TRUE(map.Open(dir.Path() + "two"));  // replaces the first file
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(map.Data()), map.Size()), "S2");

    // An empty file fails like a folder or a missing path, and a failed Open leaves the object
    // closed with size zero even after an earlier success.
    for (const std::string& bad : {dir.Path() + "empty", dir.Path(), dir.Path() + "none"}) {
        EXPECT_FALSE(map.Open(bad)) << bad;
        EXPECT_FALSE(map.IsOpen());
        EXPECT_EQ(map.Size(), 0u);
    }
    map.Close();
    // Closing an object that is already closed is harmless.
    map.Close();
}

TEST(PlatformFiles, FileEnds) {
    ScratchFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    const struct {
        const char* name;
        std::string bytes;
        size_t tailBytes;  // the head is four bytes
        std::string head, tail;
    } cases[] = {
        {"longer than both ends", "head-middle-tail", 4, "head", "tail"},
        {"both ends meet", "headtail", 4, "head", "tail"},
        {"shorter than the tail", "abcdef", 8, "abcd", "abcdef"},
        {"shorter than either", "ab", 4, "ab", "ab"},
        {"zero bytes are bytes", std::string("h\0ad-----t\0il", 13), 4, std::string("h\0ad", 4),
         std::string("t\0il", 4)},
    };
    for (const auto& c : cases) {
        const std::string path = dir.Path() + "page";
        ASSERT_TRUE(WriteWholeFile(path, c.bytes)) << c.name;
        FileEnds ends;
        // Each end is capped at the file's length: for "abcdef" with a tail of 8, the head is
        // "abcd" and the tail is all six bytes, so the two ends may overlap.
        ASSERT_TRUE(ReadFileEnds(path, 4, c.tailBytes, ends)) << c.name;
        EXPECT_EQ(ends.head, c.head) << c.name;
        EXPECT_EQ(ends.tail, c.tail) << c.name;
    }
    ASSERT_TRUE(WriteWholeFile(dir.Path() + "empty", ""));
    FileEnds ends;
    // An empty file has no ends, so it fails just like a folder or a missing path.
    for (const std::string& bad : {dir.Path() + "empty", dir.Path(), dir.Path() + "none"})
        EXPECT_FALSE(ReadFileEnds(bad, 4, 4, ends)) << bad;
}

// A FIFO without a writer would hold a blocking open for ever; a directory is no file.
TEST(PlatformFiles, OnlyRegularFilesOpenAndOpeningNeverBlocks) {
    ScratchFolder dir;
    const std::string fifo = dir.Path() + "page.ps";
    // Nothing ever opens the FIFO for writing, so a blocking open on it would never return.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FileContents contents;
    std::string bytes;
    size_t size = 0;
    FileEnds ends;
    for (const std::string& path : {fifo, dir.Path()}) {
        EXPECT_FALSE(contents.Open(path)) << path;
        EXPECT_FALSE(ReadFileEnds(path, 4, 4, ends)) << path;
        EXPECT_FALSE(ReadWholeFile(path, bytes)) << path;
        // The low-level open reports refusal as -1.
        EXPECT_EQ(OpenRegularFile(path, size), -1) << path;
    }
}

}  // namespace
}  // namespace kestrum
