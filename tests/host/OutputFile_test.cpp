// The one writer of every output: a whole new file or nothing, never through a link,
// never over an input.
#include "host/OutputFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OutputFile, ReplacesAFileWholeAndKeepsItsPermissions) {
    TempDir dir;
    const std::string out = dir.Write("out.json", "the earlier output");
    ASSERT_EQ(chmod(out.c_str(), 0640), 0);
    struct stat before;
    ASSERT_EQ(stat(out.c_str(), &before), 0);
    std::string error;
    ASSERT_TRUE(WriteOutputFile(out, "new", error)) << error;
    EXPECT_EQ(ReadFile(out), "new");
    struct stat after;
    ASSERT_EQ(stat(out.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file, renamed over the old one";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"out.json"});
}

// A failure, at any step, leaves the target as it was and nothing of ours beside it.
TEST(OutputFile, AFailureLeavesTheTargetAlone) {
    TempDir dir;
    const std::string out = dir.Write("photo.jpg", "the user's photo");
    std::string error;
    auto failing = [](const std::string& temporary, std::string& why) {
        std::ofstream(temporary) << "half";
        why = "cannot draw";
        return false;
    };
    EXPECT_FALSE(WriteOutputFileBy(out, failing, error));
    EXPECT_EQ(error, "cannot draw");
    EXPECT_EQ(ReadFile(out), "the user's photo");
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"photo.jpg"});

    // The temporary file is made in the target's folder and renamed: it must be ours and new.
    std::string seen;
    ASSERT_TRUE(WriteOutputFileBy(
        out,
        [&](const std::string& temporary, std::string&) {
            seen = temporary;
            std::ofstream(temporary) << "drawn";
            return true;
        },
        error));
    EXPECT_EQ(seen.rfind(dir.Path() + ".kestrum-" + std::to_string(getpid()) + "-", 0), 0u) << seen;
    EXPECT_EQ(ReadFile(out), "drawn");
}

struct RefusalCase {
    const char* name;
    std::string path;
    std::string error;
};

// A link at the target could name anything the user owns: it is refused, and neither the
// link nor what it names changes. So are a folder and a missing folder.
TEST(OutputFile, RefusesLinksAndFolders) {
    TempDir dir;
    const std::string kept = dir.Write("kept.txt", "keep me");
    fs::create_symlink(kept, dir.File("link.json"));
    fs::create_symlink(dir.File("nowhere"), dir.File("dangling.json"));
    fs::create_directory(dir.File("folder.json"));
    const RefusalCase cases[] = {
        {"a link to a file", dir.File("link.json"),
         "cannot write " + dir.File("link.json") +
             ": it is a symbolic link (remove it, or name the file it points to)"},
        {"a link to nothing", dir.File("dangling.json"),
         "cannot write " + dir.File("dangling.json") +
             ": it is a symbolic link (remove it, or name the file it points to)"},
        {"a folder", dir.File("folder.json"), "cannot write " + dir.File("folder.json") + ": it is a folder"},
        {"a missing folder", dir.File("none/out.json"),
         "cannot write " + dir.File("none/out.json") + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(WriteOutputFile(c.path, "new", error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    EXPECT_EQ(ReadFile(kept), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir.File("link.json")));
    EXPECT_FALSE(fs::exists(dir.File("nowhere")));
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"dangling.json", "folder.json", "kept.txt", "link.json"}));
}

// A character device, or a link to one, is a stream: written to as it is, never replaced.
TEST(OutputFile, AStreamIsWrittenThrough) {
    TempDir dir;
    fs::create_symlink("/dev/null", dir.File("null.json"));
    std::string error;
    EXPECT_TRUE(WriteOutputFile("/dev/null", "x", error)) << error;
    EXPECT_TRUE(WriteOutputFile(dir.File("null.json"), "x", error)) << error;
    auto drawn = [](const std::string& temporary, std::string&) {
        std::ofstream(temporary) << "drawn";
        return true;
    };
    EXPECT_TRUE(WriteOutputFileBy(dir.File("null.json"), drawn, error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir.File("null.json")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(OutputsApart, AnOutputIsNoInputAndNoOtherOutput) {
    TempDir dir;
    const std::string page = dir.Write("page.ps", "page");
    const std::string image = dir.Write("image.jpg", "image");
    fs::create_symlink(page, dir.File("link.ps"));
    fs::create_directory(dir.File("sub"));
    const std::vector<CommandInput> inputs = {{page, "the page"}, {image, "the page image"}, {"", "nothing"}};
    const struct {
        const char* name;
        std::vector<std::string> outputs;
        std::string error;  // empty when apart
    } cases[] = {
        {"apart", {dir.File("out.json"), dir.File("out.mets.xml"), "-", ""}, ""},
        {"the page", {page}, "refusing to write " + page + ": it is the page (" + page + ")"},
        {"the page through a link",
         {dir.File("link.ps")},
         "refusing to write " + dir.File("link.ps") + ": it is the page (" + page + ")"},
        {"the page image by another path",
         {dir.File("sub/../image.jpg")},
         "refusing to write " + dir.File("sub/../image.jpg") + ": it is the page image (" + image + ")"},
        {"one new file twice",
         {dir.File("a.xml"), dir.File("sub/../a.xml")},
         "refusing to write " + dir.File("sub/../a.xml") + ": it is also the output " + dir.File("a.xml")},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(OutputsApart(c.outputs, inputs, error), c.error.empty()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

// What a process that died while writing left beside its output goes with it, and only that.
TEST(OutputFile, TheTemporariesOfOneWriterAreRemoved) {
    TempDir dir;
    dir.Write(".kestrum-4242-abcdef.tmp", "half of a dead writer's output");
    dir.Write(".kestrum-42420-abcdef.tmp", "another writer's");
    dir.Write(".kestrum-4242-abcdef.json", "not a temporary file");
    dir.Write("out.json", "an output");
    RemoveTemporariesOf(dir.File("out.json"), 4242);
    EXPECT_EQ(NamesIn(dir.Path()),
              (std::vector<std::string>{".kestrum-4242-abcdef.json", ".kestrum-42420-abcdef.tmp", "out.json"}));
}

}  // namespace
}  // namespace kestrum
