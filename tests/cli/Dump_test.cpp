// The command-line host, run as a separate program like a pipeline would.
#include "tests/cli/CliRun.h"
#include "tests/support/PsPageWriter.h"
#include "tests/support/S2Writer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrum {
namespace {

using testing::RunCli;
using testing::RunResult;
using testing::RunShell;
using testing::S2Writer;
using testing::TempDir;

// The header-only S2 page of 4000 by 12000 comes back as the page's width and height in the JSON.
TEST(CliDump, PrintsTheSchemaForAnS2Page) {
    TempDir dir;
    std::string page = dir.Write("B07.s2", S2Writer().ShortHeader(4000, 12000).Data());
    RunResult r = RunCli("dump " + page + " --label 'Front page' --group");
    ASSERT_EQ(r.exitCode, 0);
    // rfind from position 0 returns 0 only when the output starts with this prefix: the path as
    // given, the format s2, then the page object.
    EXPECT_EQ(r.out.rfind("{\"file\":\"" + page + "\",\"format\":\"s2\",\"page\":{", 0), 0u) << r.out;
    // The title B07 is the file's name without ".s2". With only a header written, the image size
    // and the mean text size are 0.
    EXPECT_NE(r.out.find("\"number\":1,\"label\":\"Front page\",\"title\":\"B07\",\"width\":4000,\"height\":12000,"
                         "\"imageWidth\":0,\"imageHeight\":0,\"meanTextSize\":0}"),
              std::string::npos)
        << r.out;
    // A header-only page gives empty arrays, even with --group.
    EXPECT_NE(r.out.find("\"textBlocks\":[],\"pictures\":[],\"articles\":[]}"), std::string::npos) << r.out;
}

TEST(CliDump, LabelIsNullWithoutOne) {
    TempDir dir;
    std::string page = dir.Write("p.s2", S2Writer().ShortHeader(1, 2).Data());
    RunResult r = RunCli("dump " + page);
    ASSERT_EQ(r.exitCode, 0);
    // Without --label, the label is JSON null rather than an empty string.
    EXPECT_NE(r.out.find("\"label\":null"), std::string::npos) << r.out;
}

struct ExitCase {
    const char* name;
    std::string arguments;
    int exitCode;
};

// Usage errors exit 1 before any file is touched, so x.ps need not exist; for example "--format
// pdf" on the absent x.ps exits 1, not 2. Failures on real files exit 2, and help exits 0.
TEST(CliDump, ExitCodes) {
    TempDir dir;
    // The .s2 file with junk content fails to read, and .pdf is an extension with no reader; both
    // exit 2.
    std::string notAPage = dir.Write("junk.s2", "junk");
    std::string other = dir.Write("page.pdf", "%PDF");
    std::string page = dir.Write("p.s2", S2Writer().ShortHeader(1, 2).Data());
    const ExitCase cases[] = {
        {"no command", "", 1},
        {"unknown command", "list x.ps", 1},
        {"no file", "dump", 1},
        {"unknown option", "dump x.ps --frobnicate", 1},
        {"option without value", "dump x.ps --label", 1},
        {"missing file", "dump " + dir.File("absent.ps"), 2},
        {"not a page", "dump " + notAPage, 2},
        {"unknown extension", "dump " + other, 2},
        {"unknown format", "dump x.ps --format pdf", 1},
        {"METS without ALTO", "dump x.ps --mets m.xml -o a.xml", 1},
        {"METS without an ALTO file", "dump x.ps --format alto --mets m.xml", 1},
        {"render without output", "render x.ps", 1},
        {"unwritable output", "dump " + page + " -o " + dir.File("none/out.json"), 2},
        {"missing page image", "dump " + page + " --page-image " + dir.File("absent.jpg"), 2},
        {"help", "--help", 0},
        {"help of a command", "render --help", 0},
    };
    // Only the exit code is checked here; the messages are covered elsewhere.
    for (const auto& c : cases) EXPECT_EQ(RunCli(c.arguments).exitCode, c.exitCode) << c.name;
}

// A bounding box of no finite size, or beyond 200 inches a side, fails the page in
// every command: nothing is exported with coordinates worked out from it.
TEST(CliDump, APageOfNoUsableSizeFailsInEveryCommand) {
    TempDir dir;
    // dib gets an existing, empty file as its page image, yet the message expected is still about
    // the page.
    const std::string preview = dir.Write("preview.jpg", "");
    // The page's width is set to NaN, to infinity, to far beyond any size, or to 14401 points, one
    // past 200 inches at 72 points an inch.
    for (const char* size : {"nan", "inf", "1e25", "-1e25", "14401"}) {
        testing::PsPageWriter page;
        // The box gives the page content, so only its size is at fault.
        page.boundingBox(0, 0, 595, 842).box(0, 0, 10, 10);
        std::string bytes = page.bytes();
        const std::string box = "%%BoundingBox: 0 0 595 842";
        // Only the third number of the bounding box, the width 595, is replaced, giving for
        // example "%%BoundingBox: 0 0 nan 842".
        bytes.replace(bytes.find(box), box.size(), std::string("%%BoundingBox: 0 0 ") + size + " 842");
        // Each size gets its own file, so each message names the file that failed.
        const std::string file = dir.Write(std::string("page-") + size + ".ps", bytes);
        for (const std::string& command :
             {"dump " + file, "render " + file + " " + dir.File("o.jpg"), "view " + file + " " + dir.File("o.html"),
              "dib " + file + " " + dir.File("o.bmp") + " --page-image " + preview}) {
            // All four commands must refuse the page with exit 2 and the same one-line message.
            RunResult r = RunCli(command);
            EXPECT_EQ(r.exitCode, 2) << command;
            EXPECT_EQ(r.err, "kestrum: cannot read the page of " + file + "\n") << command;
        }
    }
}

// A page that cannot be opened says why, as the system does.
TEST(CliDump, APageThatCannotBeOpenedSaysWhy) {
    // The superuser is not held back by permission bits, so mode 0 would not stop the open.
    if (geteuid() == 0) GTEST_SKIP() << "the superuser opens every file";
    TempDir dir;
    std::string page = dir.Write("p.s2", S2Writer().ShortHeader(1, 2).Data());
    // Mode 0 takes away read permission from the owner too.
    chmod(page.c_str(), 0);
    RunResult r = RunCli("dump " + page);
    EXPECT_EQ(r.exitCode, 2);
    // The reason is the system's text for the failed open, after the path and a colon.
    EXPECT_EQ(r.err, "kestrum: cannot open " + page + ": Permission denied\n");
}

// The view draws its page image in the temporary folder the environment names.
TEST(CliView, DrawsInTheTemporaryFolderNamed) {
    TempDir dir;
    std::string page = dir.Write("p.s2", S2Writer().ShortHeader(100, 200).Data());
    // TMPDIR names a folder that does not exist, so the view's temporary file cannot be made and
    // the run exits 2, which shows the view uses that variable.
    RunResult r = testing::RunShell("TMPDIR=" + dir.File("none") + " " + KESTRUM_CLI_PATH + " view " + page + " " +
                                    dir.File("p.html"));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "kestrum: cannot make a temporary file in " + dir.File("none") + "\n");
}

// KESTRUM_DEBUG=ps tells, on stderr, which handler took each body line and where it
// starts; without it nothing is said and the output is the same.
TEST(CliDump, ThePsChannelTellsWhichHandlerTookEachLine) {
    TempDir dir;
    testing::PsPageWriter writer;
    // Article 2 is moved by 100, 200 and shows one string in font JBHGSS at 920. The box that
    // follows belongs to no article.
    writer.article(2).translate(100, 200).font("JBHGSS", 920).show(0, 0, "\xB0\xA1", {920}).endArticle();
    writer.box(0, 0, 10, 10);
    const std::string bytes = writer.bytes();
    const std::string page = dir.Write("p.ps", bytes);
    // The plain run must print the same JSON as the traced one and say nothing on stderr.
    const RunResult plain = RunCli("dump " + page);
    const RunResult traced = RunShell("KESTRUM_DEBUG=ps " + std::string(KESTRUM_CLI_PATH) + " dump " + page);
    ASSERT_EQ(traced.exitCode, 0);
    EXPECT_EQ(traced.out, plain.out);
    EXPECT_EQ(plain.err, "");
    // Each traced line starts with the byte offset of the body line in the file, so the test finds
    // those offsets in the bytes it wrote.
    const size_t header = bytes.find("%%Text 1 of Article 2");
    const size_t box = bytes.find("0 0 10 10 rectfill");
    // This stops the test before npos is turned into an offset to search for.
    ASSERT_NE(header, std::string::npos);
    EXPECT_NE(traced.err.find("kestrum:ps: " + std::to_string(header) + ": article: %%Text 1 of Article 2\n"),
              std::string::npos)
        << traced.err;
    EXPECT_NE(traced.err.find("article 2, font: /JBHGSS findfont"), std::string::npos) << traced.err;
    EXPECT_NE(traced.err.find("article 2, shown text: "), std::string::npos) << traced.err;
    // The article's end undoes translate(100, 200) with a matrix that moves by -100, -200.
    EXPECT_NE(traced.err.find("article 2, end: [1 0 0 1 -100 -200] concat"), std::string::npos) << traced.err;
    // The box lies outside any article, so its line carries no "article 2," and is taken by the
    // rule-or-box handler.
    EXPECT_NE(traced.err.find("kestrum:ps: " + std::to_string(box) + ": rule or box: 0 0 10 10 rectfill\n"),
              std::string::npos)
        << traced.err;
}

}  // namespace
}  // namespace kestrum
