// Ids mapped to the package's files, and nothing outside the package reached by one.
#include "publish/PackagePaths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kestrum::publish {
namespace {

// The base ends in '/', and every id case below is built on it.
constexpr const char* kBase = "http://127.0.0.1:8080/";

TEST(PackagePaths, EncodesEachSegmentAndDecodesBack) {
    // '/' is kept as a separator and each segment is encoded apart: the space becomes %20 and the
    // UTF-8 character becomes three escapes.
    EXPECT_EQ(PercentEncodePath("1987/03 01/春.jpg"), "1987/03%2001/%E6%98%A5.jpg");
    // The one-segment encoder escapes '/' too, while '~', '_', '-' and '.' pass unchanged.
    EXPECT_EQ(PercentEncode("a/b~c_d-e.f"), "a%2Fb~c_d-e.f");
    EXPECT_EQ(PercentDecode("03%2001/%e6%98%a5"), "03 01/春");
    // A truncated escape and non-hex digits both give nullopt rather than a partly decoded string,
    // while lowercase hex decodes.
    EXPECT_EQ(PercentDecode("bad%2"), std::nullopt);
    EXPECT_EQ(PercentDecode("bad%zz"), std::nullopt);
}

// Refused: another host, ".." written plainly or encoded in either case, a leading or doubled '/',
// an encoded NUL, and the base itself with no path.
TEST(PackagePaths, AnIdNamesAFileOnlyUnderTheBase) {
    struct Case {
        std::string id;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {std::string(kBase) + "1987/03%2001/manifest.json", "1987/03 01/manifest.json"},
        {"http://elsewhere/1987/manifest.json", std::nullopt},
        {std::string(kBase) + "a/../../etc/passwd", std::nullopt},
        {std::string(kBase) + "a/%2e%2e/%2E%2E/etc/passwd", std::nullopt},
        {std::string(kBase) + "/etc/passwd", std::nullopt},
        {std::string(kBase) + "a%00b", std::nullopt},
        {std::string(kBase) + "a//b", std::nullopt},
        {kBase, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PackagePathOfId(c.id, kBase), c.path) << c.id;
}

// "." and ".." are resolved against the folder but may never climb above the package root.
// Absolute paths and URLs are refused.
TEST(PackagePaths, ReferencesFromAFileStayInThePackage) {
    EXPECT_EQ(JoinPackagePath("1987/03", "alto/p1.xml"), "1987/03/alto/p1.xml");
    EXPECT_EQ(JoinPackagePath("1987/03", "./../04/alto/p1.xml"), "1987/04/alto/p1.xml");
    EXPECT_EQ(JoinPackagePath("", "alto/p1.xml"), "alto/p1.xml");
    EXPECT_EQ(JoinPackagePath("1987", "../../p1.xml"), std::nullopt);
    EXPECT_EQ(JoinPackagePath("1987", "/etc/passwd"), std::nullopt);
    EXPECT_EQ(JoinPackagePath("1987", "http://x/p1.xml"), std::nullopt);
}

TEST(PackagePaths, AFileIsServedOnlyWhenItLiesInsideThePackage) {
    testing::TempDir outside;
    testing::TempDir dir;
    std::filesystem::create_directories(dir.File("pkg/e1"));
    std::string secret = outside.Write("secret.txt", "secret");
    dir.Write("pkg/e1/page.xml", "<alto/>");
    // A link to a file outside the package is refused, while a link to a file inside it is
    // followed.
    std::filesystem::create_symlink(secret, dir.File("pkg/e1/link.xml"));
    std::filesystem::create_symlink(dir.File("pkg/e1/page.xml"), dir.File("pkg/e1/inside.xml"));
    const std::filesystem::path root = dir.File("pkg");
    EXPECT_TRUE(PackageFile(root, "e1/page.xml"));
    EXPECT_TRUE(PackageFile(root, "e1/inside.xml"));
    EXPECT_FALSE(PackageFile(root, "e1/link.xml"));
    EXPECT_FALSE(PackageFile(root, "e1"));  // a folder
    EXPECT_FALSE(PackageFile(root, "e1/missing.xml"));
    EXPECT_FALSE(PackageFile(root, "../" + outside.Path() + "secret.txt"));
}

}  // namespace
}  // namespace kestrum::publish
