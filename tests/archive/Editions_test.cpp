// Editions found under the folders an archive run is given.
#include "archive/Editions.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace kestrum {
namespace {

using testing::TempDir;

// Page names in the order FindEditions put the pages in, so a whole ordering can be compared at
// once.
std::vector<std::string> NamesOf(const Edition& edition) {
    std::vector<std::string> names;
    for (const EditionPage& page : edition.pages) names.push_back(page.name);
    return names;
}

TEST(Editions, FoldersHoldingPagesInNaturalOrder) {
    TempDir dir;
    const std::string src = dir.File("src");
    // src/empty holds no pages, and src/weekly/2026 and src/weekly/2026/12 hold only folders, so
    // none of them is expected to become an edition.
    for (const char* folder : {"src", "src/daily", "src/daily/2026-12-10", "src/daily/2026-12-09", "src/weekly",
                               "src/weekly/2026", "src/weekly/2026/12", "src/weekly/2026/12/07", "src/empty"})
        mkdir(dir.File(folder).c_str(), 0777);
    // notes.txt is not a page; A1.jpg stands beside A1.s2 and B1.ps.png beside B1.ps as their
    // previews; A2.PS checks an upper-case extension.
    for (const char* page : {"daily/2026-12-10/A10.ps", "daily/2026-12-10/A2.PS", "daily/2026-12-10/A1.s2",
                             "daily/2026-12-10/A1.jpg", "daily/2026-12-10/notes.txt", "daily/2026-12-09/B1.ps",
                             "daily/2026-12-09/B1.ps.png", "weekly/2026/12/07/p1.ps", "weekly/2026/12/07/p1.S2"})
        dir.Write(std::string("src/") + page, "x");
    std::vector<Edition> editions;
    std::string error;
    // No package folder and no run title are given here.
    ASSERT_TRUE(FindEditions({src}, "", "", editions, error)) << error;
    // Three editions: the two daily folders and the weekly day folder, the only folders that hold
    // pages.
    ASSERT_EQ(editions.size(), 3u);

    // Editions come out in path order, so 2026-12-09 precedes 2026-12-10.
    EXPECT_EQ(editions[0].path, "daily/2026-12-09");
    EXPECT_EQ(editions[0].pages[0].preview, src + "/daily/2026-12-09/B1.ps.png");
    EXPECT_EQ(editions[1].path, "daily/2026-12-10");
    EXPECT_EQ(editions[1].folder, src + "/daily/2026-12-10");
    EXPECT_EQ(editions[1].title, "daily");
    EXPECT_EQ(editions[1].date, "2026-12-10");
    // A2.PS still counts as a page, and A2 precedes A10 because the numbers compare by value; the
    // pages are named without their extensions.
    EXPECT_EQ(NamesOf(editions[1]), (std::vector<std::string>{"A1", "A2", "A10"}));
    EXPECT_EQ(editions[1].pages[0].file, src + "/daily/2026-12-10/A1.s2");
    EXPECT_EQ(editions[1].pages[0].preview, src + "/daily/2026-12-10/A1.jpg");
    // A2.PS has no A2.jpg or A2.PS.png beside it, so its preview is empty.
    EXPECT_EQ(editions[1].pages[1].preview, "");
    // Two pages of one name keep their extensions apart.
    EXPECT_EQ(editions[2].path, "weekly/2026/12/07");
    EXPECT_EQ(editions[2].title, "weekly");
    EXPECT_EQ(editions[2].date, "2026-12-07");
    // With the extensions kept, the names compare by bytes: "S" (0x53) sorts before "p" (0x70), so
    // p1.S2 comes first.
    EXPECT_EQ(NamesOf(editions[2]), (std::vector<std::string>{"p1.S2", "p1.ps"}));
}

TEST(Editions, ASourceThatIsAnEditionAndTheRunsTitle) {
    TempDir dir;
    mkdir(dir.File("2026-12-10").c_str(), 0777);
    dir.Write("2026-12-10/p1.ps", "x");
    std::vector<Edition> editions;
    std::string error;
    // The trailing slash must not change the edition's path, which is still the folder's own name.
    ASSERT_TRUE(FindEditions({dir.File("2026-12-10/")}, "", "", editions, error)) << error;
    ASSERT_EQ(editions.size(), 1u);
    // Named after the source folder; its title is the folder above its date's.
    EXPECT_EQ(editions[0].path, "2026-12-10");
    EXPECT_EQ(editions[0].date, "2026-12-10");
    // The folder is itself the date, so the title has to come from above it rather than from this
    // folder.
    EXPECT_NE(editions[0].title, "2026-12-10");
    editions.clear();
    // A run title given to FindEditions replaces the title taken from the folders.
    ASSERT_TRUE(FindEditions({dir.File("2026-12-10")}, "", "City News", editions, error)) << error;
    EXPECT_EQ(editions[0].title, "City News");
}

TEST(Editions, ThePackageAndLinkedFoldersAreNotEntered) {
    TempDir dir;
    for (const char* folder : {"src", "src/a", "src/pkg", "src/pkg/b", "elsewhere"})
        mkdir(dir.File(folder).c_str(), 0777);
    dir.Write("src/a/p.ps", "x");
    dir.Write("src/pkg/b/p.ps", "x");
    dir.Write("elsewhere/p.ps", "x");
    // The link points at a folder that holds a page, so that entering it would show up as an extra
    // edition.
    ASSERT_EQ(symlink(dir.File("elsewhere").c_str(), dir.File("src/link").c_str()), 0);
    std::vector<Edition> editions;
    std::string error;
    // The second argument names the package folder, which the search must skip even though it lies
    // inside the source.
    ASSERT_TRUE(FindEditions({dir.File("src")}, dir.File("src/pkg"), "", editions, error)) << error;
    ASSERT_EQ(editions.size(), 1u);
    // Only "a" remains: pkg/b lies in the package and link is a symbolic link.
    EXPECT_EQ(editions[0].path, "a");
}

TEST(Editions, SourcesThatCannotBeArchived) {
    TempDir dir;
    for (const char* folder : {"one", "one/x", "two", "two/x"}) mkdir(dir.File(folder).c_str(), 0777);
    dir.Write("one/x/p.ps", "x");
    dir.Write("two/x/p.ps", "x");
    struct Case {
        const char* name;
        std::vector<std::string> sources;
        const char* error;
    };
    // Each case must fail: a folder that does not exist, a page file given as a source, and two
    // sources that each hold a folder x.
    const Case cases[] = {
        {"a missing folder", {dir.File("none")}, "not a folder of editions: "},
        {"a file", {dir.File("one/x/p.ps")}, "not a folder of editions: "},
        {"two editions of one path", {dir.File("one"), dir.File("two")}, "would both be written to x"},
    };
    for (const Case& c : cases) {
        std::vector<Edition> editions;
        std::string error;
        EXPECT_FALSE(FindEditions(c.sources, "", "", editions, error)) << c.name;
        // Errors are matched by substring, so the path or other detail after the quoted words can
        // vary.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
}  // namespace kestrum
