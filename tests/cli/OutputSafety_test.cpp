// What the user owns stays as it was unless it is named as the output, and then only a
// whole new file replaces it: a failed command, a link at the output, an output that
// is one of the command's inputs.
#include "tests/cli/CliRun.h"
#include "tests/cli/ExportPages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunCli;
using testing::TempDir;

struct KeptCase {
    const char* name;
    std::string arguments;
    std::string message;  // the one line on stderr
};

TEST(CliOutputSafety, NothingOfTheUsersIsLostOnRefusalOrFailure) {
    TempDir dir;
    const std::string ps = testing::WritePsExportPage(dir);
    const std::string s2 = testing::WriteS2ExportPage(dir);
    ASSERT_EQ(RunCli("render " + ps + " " + dir.File("preview.jpg")).exitCode, 0);
    const std::string photo = dir.Write("photo.jpg", "the user's photo");
    const std::string kept = dir.Write("kept.txt", "the file a link names");
    // 65 000 by 10 units: not a pixel high when drawn.
    const std::string narrow = dir.Write("narrow.s2", std::string("\x03\x80\xe8\xfd\x03\x80\x0a\x00", 8));
    fs::create_symlink(kept, dir.File("link.jpg"));
    const std::string preview = dir.File("preview.jpg");
    const std::string link = dir.File("link.jpg");
    const std::string mets = dir.File("p.xml");
    const KeptCase cases[] = {
        {"a page that cannot be drawn over a file", "render " + narrow + " " + photo, "kestrum: cannot draw " + narrow},
        {"render over its preview", "render " + ps + " " + preview + " --page-image " + preview,
         "kestrum: refusing to write " + preview + ": it is the page image (" + preview + ")"},
        {"render through a link", "render " + ps + " " + link,
         "kestrum: cannot write " + link + ": it is a symbolic link (remove it, or name the file it points to)"},
        {"dump over its page", "dump " + ps + " -o " + ps,
         "kestrum: refusing to write " + ps + ": it is the page (" + ps + ")"},
        {"dump through a link", "dump " + ps + " -o " + link,
         "kestrum: cannot write " + link + ": it is a symbolic link (remove it, or name the file it points to)"},
        {"view over its preview", "view " + s2 + " " + preview + " --page-image " + preview,
         "kestrum: refusing to write " + preview + ": it is the page image (" + preview + ")"},
        {"dib over its preview", "dib " + s2 + " " + preview + " --page-image " + preview,
         "kestrum: refusing to write " + preview + ": it is the page image (" + preview + ")"},
        {"METS and ALTO in one file", "dump " + ps + " --format alto -o " + mets + " --mets " + mets,
         "kestrum: refusing to write " + mets + ": it is also the output " + mets},
    };
    const std::string before[] = {ReadFile(ps), ReadFile(preview), ReadFile(photo), ReadFile(kept)};
    for (const auto& c : cases) {
        testing::RunResult r = RunCli(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.name;
        EXPECT_EQ(r.err, c.message + "\n") << c.name;
        const std::string after[] = {ReadFile(ps), ReadFile(preview), ReadFile(photo), ReadFile(kept)};
        EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after))) << c.name;
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(fs::exists(mets));
    // Nothing of ours is left beside the outputs.
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_NE(entry.path().filename().string().rfind(".kestrum-", 0), 0u) << entry.path();
}

// A preview the component draws of an embedded document goes when the page closes: JSON
// written to a file names a copy of it beside the file, the same whichever folder the
// file goes to; JSON on stdout names the preview, gone once the command ends.
TEST(CliOutputSafety, APreviewTheJsonNamesIsCopiedBesideIt) {
    TempDir dir;
    testing::PsPageWriter document;
    document.boundingBox(0, 0, 72, 36).box(1484, 742, 4452, 2226);
    testing::PsPageWriter page;
    page.boundingBox(0, 0, 595, 842).embeddedDocument("D:\\EPS\\logo.eps", 37100, 37100, 7420, 3710, document.bytes());
    const std::string ps = dir.Write("logo.ps", page.bytes());
    fs::create_directory(dir.File("a"));
    fs::create_directory(dir.File("b"));
    for (const char* out : {"a/logo.json", "b/logo.json"})
        ASSERT_EQ(RunCli("dump " + ps + " -o " + dir.File(out)).exitCode, 0) << out;
    EXPECT_EQ(ReadFile(dir.File("a/logo.json")), ReadFile(dir.File("b/logo.json")));
    EXPECT_NE(ReadFile(dir.File("a/logo.json")).find("\"imagePath\":\"logo.picture-1.jpg\""), std::string::npos);
    EXPECT_EQ(ReadFile(dir.File("a/logo.picture-1.jpg")).substr(0, 3), "\xFF\xD8\xFF");  // a JPEG

    testing::RunResult stdoutJson = testing::RunShell("TMPDIR=" + dir.Path() + " " + KESTRUM_CLI_PATH + " dump " + ps);
    const std::string temporary = dir.Path() + "kestrum-";
    EXPECT_NE(stdoutJson.out.find("\"imagePath\":\"" + temporary), std::string::npos) << stdoutJson.out;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_NE(entry.path().filename().string().rfind("kestrum-", 0), 0u) << "left: " << entry.path();
}

}  // namespace
}  // namespace kestrum
