// `kestrum archive` over folders of editions, run as a pipeline runs it: a package
// whose every file validates and whose every reference resolves (as
// scripts/check-package.py finds them), pages in their order, failures left out and
// reported, and a run stopped and resumed that gives the package a fresh run gives.
#include "tests/cli/BatchRun.h"
#include "tests/cli/CliRun.h"
#include "tests/cli/ExportPages.h"
#include "tests/cli/Schemas.h"
#include "tests/cli/TreeFiles.h"
#include "tests/image/ImageTestFiles.h"
#include "tests/support/StoryPages.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using testing::BatchRun;
using testing::FilesUnder;
using testing::kBusyPageWords;
using testing::LargeS2Page;
using testing::ReadFile;
using testing::RunCli;
using testing::RunShell;
using testing::SummaryOf;
using testing::TempDir;

constexpr const char* kBase = "http://example.org/news/";

// The editions of the tests: two days of a daily, one a page that is not one, and a
// weekly filed by year, month and day holding two pages of one name.
//   daily/2026-12-10: A1.ps (places photo.jpg, found beside it), A2.s2 (with its
//                     preview A2.jpg), A10.ps, broken.ps
//   daily/2026-12-09: A1.s2 (no preview)
//   weekly/2026/12/07: p1.ps, p1.s2
std::string WriteEditions(const TempDir& dir) {
    const std::string src = dir.File("src");
    for (const char* folder : {"daily/2026-12-10", "daily/2026-12-09", "weekly/2026/12/07"})
        fs::create_directories(src + "/" + folder);
    testing::WritePsExportPage(dir, "src/daily/2026-12-10/A1.ps");
    testing::WriteJpeg(src + "/daily/2026-12-10/photo.jpg", 40, 30, testing::Cells);
    fs::rename(testing::WriteS2ExportPage(dir), src + "/daily/2026-12-10/A2.s2");
    testing::WriteJpeg(src + "/daily/2026-12-10/A2.jpg", 500, 700, testing::Cells);
    testing::WritePsExportPage(dir, "src/daily/2026-12-10/A10.ps");
    dir.Write("src/daily/2026-12-10/broken.ps", "%!PS\n not a page of ours\n");
    fs::rename(testing::WriteS2ExportPage(dir), src + "/daily/2026-12-09/A1.s2");
    testing::WritePsExportPage(dir, "src/weekly/2026/12/07/p1.ps");
    fs::rename(testing::WriteS2ExportPage(dir), src + "/weekly/2026/12/07/p1.s2");
    return src;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// What scripts/check-package.py finds wrong with a package: a file that does not
// validate against its schema (when the schemas are there), a reference that does not
// resolve. Empty when all is well.
std::string PackageProblems(const std::string& pkg) {
    testing::RunResult check = RunShell("/usr/bin/python3 " + std::string(KESTRUM_SOURCE_DIR) +
                                        "/scripts/check-package.py '" + pkg + "' '" + testing::kSchemas + "'");
    return check.exitCode == 0 ? check.out : check.out + check.err;
}

// The labels of a manifest's canvases, in order.
std::vector<std::string> CanvasLabels(const std::string& manifest) {
    std::vector<std::string> labels;
    const nlohmann::json json = nlohmann::json::parse(ReadFile(manifest), nullptr, false);
    if (json.is_discarded()) return labels;
    for (const nlohmann::json& canvas : json.at("items")) labels.push_back(canvas.at("label").at("none").at(0));
    return labels;
}

const nlohmann::json* CanvasNamed(const nlohmann::json& manifest, const std::string& label) {
    for (const nlohmann::json& canvas : manifest.at("items"))
        if (canvas.at("label").at("none").at(0) == label) return &canvas;
    return nullptr;
}

// A package's files with the clocks' readings left out: the XML files' times, the
// records' step times; the report is the run's own.
std::map<std::string, std::string> PackageOf(const std::string& pkg) {
    std::map<std::string, std::string> files;
    for (const std::string& file : FilesUnder(pkg)) {
        if (file == "report.jsonl" || file == "report.html") continue;
        std::string text = ReadFile(pkg + "/" + file);
        for (auto [start, end] : {std::pair<std::string_view, char>{"<processingDateTime>", '<'},
                                  {"CREATEDATE=\"", '"'},
                                  {"<Created>", '<'},
                                  {"<LastChange>", '<'},
                                  {"\"times\":{", '}'}}) {
            for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
                size_t from = at + start.size();
                text.erase(from, text.find(end, from) - from);
            }
        }
        files[file] = text;
    }
    return files;
}

TEST(CliArchive, APackageOfEditionsThatValidatesAndResolves) {
    TempDir dir;
    const std::string src = WriteEditions(dir), pkg = dir.File("pkg");
    testing::RunResult run =
        RunCli("archive " + src + " --out " + pkg + " --page-xml --group --jobs 2 --base-url http://example.org/news");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(SummaryOf(run.err, "archive"), "archive: 7 pages, 6 ok, 1 failed, 0 timed out, 0 crashed, 0 skipped")
        << run.err;

    // Every file validates, every reference resolves.
    EXPECT_EQ(PackageProblems(pkg), "");

    // The pages in natural order, the broken one left out; two pages of one name apart.
    EXPECT_EQ(CanvasLabels(pkg + "/daily/2026-12-10/manifest.json"), (std::vector<std::string>{"A1", "A2", "A10"}));
    EXPECT_EQ(CanvasLabels(pkg + "/weekly/2026/12/07/manifest.json"), (std::vector<std::string>{"p1.ps", "p1.s2"}));
    const std::string mets = ReadFile(pkg + "/daily/2026-12-10/mets.xml");
    EXPECT_NE(mets.find("<mods:dateIssued encoding=\"w3cdtf\" keyDate=\"yes\">2026-12-10</mods:dateIssued>"),
              std::string::npos);
    EXPECT_NE(mets.find("<mods:extent unit=\"pages\">3</mods:extent>"), std::string::npos);
    EXPECT_NE(mets.find("ORDER=\"3\" ORDERLABEL=\"A10\""), std::string::npos);
    EXPECT_EQ(mets.find("broken"), std::string::npos);

    // The collection by date, its ids under the base URL.
    const nlohmann::json collection = nlohmann::json::parse(ReadFile(pkg + "/collection.json"), nullptr, false);
    ASSERT_TRUE(collection.is_object());
    EXPECT_EQ(collection.at("id"), std::string(kBase) + "collection.json");
    std::vector<std::string> manifests;
    for (const nlohmann::json& item : collection.at("items")) manifests.push_back(item.at("id"));
    EXPECT_EQ(manifests, (std::vector<std::string>{std::string(kBase) + "weekly/2026/12/07/manifest.json",
                                                   std::string(kBase) + "daily/2026-12-09/manifest.json",
                                                   std::string(kBase) + "daily/2026-12-10/manifest.json"}));

    // A canvas is its image's size: the proof of a PostScript page (144 pixels per inch of
    // a 595 x 842 point page), the preview beside an S2 page.
    const nlohmann::json daily =
        nlohmann::json::parse(ReadFile(pkg + "/daily/2026-12-10/manifest.json"), nullptr, false);
    ASSERT_TRUE(daily.is_object());
    for (auto [label, width, height] : {std::tuple<const char*, int, int>{"A1", 1190, 1684}, {"A2", 500, 700}}) {
        const nlohmann::json* canvas = CanvasNamed(daily, label);
        ASSERT_TRUE(canvas) << label;
        EXPECT_EQ(canvas->at("width"), width) << label;
        EXPECT_EQ(canvas->at("height"), height) << label;
        const nlohmann::json& body = canvas->at("items").at(0).at("items").at(0).at("body");
        EXPECT_EQ(body.at("width"), width) << label;
        CxImage image;
        ASSERT_TRUE(image.Load(pkg + "/daily/2026-12-10/images/" + label + ".jpg", CXIMAGE_FORMAT_JPG)) << label;
        EXPECT_EQ(static_cast<int>(image.GetWidth()), width) << label;
    }
    // An S2 page without preview has an image of its size once the component draws S2
    // pages, and until then a canvas with nothing painted on it.
    const nlohmann::json before =
        nlohmann::json::parse(ReadFile(pkg + "/daily/2026-12-09/manifest.json"), nullptr, false);
    ASSERT_TRUE(before.is_object());
    const nlohmann::json& painted = before.at("items").at(0).at("items").at(0);
    EXPECT_EQ(painted.value("items", nlohmann::json::array()).empty(),
              !Exists(pkg + "/daily/2026-12-09/images/A1.jpg"));

    // The placed photo copied, named from the ALTO file.
    EXPECT_EQ(ReadFile(pkg + "/daily/2026-12-10/pictures/A1/photo.jpg"), ReadFile(src + "/daily/2026-12-10/photo.jpg"));
    EXPECT_NE(ReadFile(pkg + "/daily/2026-12-10/alto/A1.xml").find("FILEID=\"../pictures/A1/photo.jpg\""),
              std::string::npos);

    // The report: a line per page, the failure with its reason, also in the HTML.
    const std::string report = ReadFile(pkg + "/report.jsonl");
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 7) << report;
    EXPECT_NE(report.find("{\"edition\":\"daily/2026-12-10\",\"page\":\"broken\",\"file\":\"" + src +
                          "/daily/2026-12-10/broken.ps\",\"status\":\"failed\",\"blocks\":0,\"pictures\":0,"
                          "\"articles\":0,\"ms\":"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\"error\":\"cannot open " + src + "/daily/2026-12-10/broken.ps as a page\"}"),
              std::string::npos);
    EXPECT_NE(report.find("{\"edition\":\"daily/2026-12-10\",\"page\":\"A1\",\"file\":\"" + src +
                          "/daily/2026-12-10/A1.ps\",\"status\":\"ok\",\"blocks\":2,\"pictures\":1,\"articles\":2,"),
              std::string::npos)
        << report;
    const std::string html = ReadFile(pkg + "/report.html");
    EXPECT_NE(html.find("cannot open " + src + "/daily/2026-12-10/broken.ps as a page"), std::string::npos);
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_EQ(html.find("http"), html.find("http://www.w3.org/2000/svg"));  // nothing fetched
}

TEST(CliArchive, AStoppedRunResumedGivesThePackageOfAFreshRun) {
    TempDir dir;
    const std::string src = dir.File("src");
    fs::create_directories(src + "/paper/2026-12-10");
    fs::create_directories(src + "/paper/2026-12-11");
    testing::WritePsExportPage(dir, "src/paper/2026-12-10/p1.ps");
    testing::WriteJpeg(src + "/paper/2026-12-10/photo.jpg", 40, 30, testing::Cells);
    dir.Write("src/paper/2026-12-10/p2.s2", LargeS2Page(kBusyPageWords));
    testing::WritePsExportPage(dir, "src/paper/2026-12-10/p3.ps");
    testing::WritePsExportPage(dir, "src/paper/2026-12-11/p1.ps");

    const std::string fresh = dir.File("fresh"), stopped = dir.File("stopped");
    EXPECT_EQ(RunCli("archive " + src + " --out " + fresh + " --page-xml").exitCode, 0);
    {
        BatchRun run({src, "--out", stopped, "--page-xml", "--jobs", "1"}, "archive");
        ASSERT_GT(run.WorkerOf(src + "/paper/2026-12-10/p2.s2"), 0) << run.Stderr();
        kill(run.Pid(), SIGKILL);  // its workers die with it
        run.Wait();
    }
    // A file a killed writer left under its temporary name goes too.
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    dir.Write("stopped/paper/2026-12-10/images/.kestrum-" + std::to_string(gone) + "-half00.tmp", "half an image");
    BatchRun resumed({src, "--out", stopped, "--page-xml", "--resume"}, "archive");
    EXPECT_EQ(resumed.Wait(), 0) << resumed.Stderr();
    EXPECT_EQ(SummaryOf(resumed.Stderr(), "archive"),
              "archive: 4 pages, 3 ok, 0 failed, 0 timed out, 0 crashed, 1 skipped");
    EXPECT_EQ(PackageOf(stopped), PackageOf(fresh));

    // Nothing changed: nothing runs and nothing is written again.
    const std::string mets = fresh + "/paper/2026-12-10/mets.xml";
    const fs::file_time_type written = fs::last_write_time(mets);
    BatchRun again({src, "--out", fresh, "--page-xml", "--resume"}, "archive");
    EXPECT_EQ(again.Wait(), 0);
    EXPECT_EQ(SummaryOf(again.Stderr(), "archive"),
              "archive: 4 pages, 0 ok, 0 failed, 0 timed out, 0 crashed, 4 skipped");
    EXPECT_EQ(fs::last_write_time(mets), written);

    // A page changed, a file missing, the run's settings changed: those pages run again.
    const auto later = fs::last_write_time(src + "/paper/2026-12-10/p1.ps") + std::chrono::seconds(10);
    fs::last_write_time(src + "/paper/2026-12-10/p1.ps", later);
    fs::remove(fresh + "/paper/2026-12-11/alto/p1.xml");
    BatchRun changed({src, "--out", fresh, "--page-xml", "--resume"}, "archive");
    EXPECT_EQ(changed.Wait(), 0);
    EXPECT_EQ(SummaryOf(changed.Stderr(), "archive"),
              "archive: 4 pages, 2 ok, 0 failed, 0 timed out, 0 crashed, 2 skipped");
    BatchRun withoutPage({src, "--out", fresh, "--resume"}, "archive");
    EXPECT_EQ(withoutPage.Wait(), 0);
    EXPECT_EQ(SummaryOf(withoutPage.Stderr(), "archive"),
              "archive: 4 pages, 4 ok, 0 failed, 0 timed out, 0 crashed, 0 skipped");
    EXPECT_FALSE(fs::exists(fresh + "/paper/2026-12-10/page"));
    EXPECT_EQ(ReadFile(mets).find("USE=\"PAGE\""), std::string::npos);
}

TEST(CliArchive, APageThatFailsLeavesNothingAndItsEditionWhole) {
    TempDir dir;
    const std::string src = dir.File("src"), pkg = dir.File("pkg");
    fs::create_directories(src + "/paper/2026-12-10");
    testing::WritePsExportPage(dir, "src/paper/2026-12-10/p1.ps");
    dir.Write("src/paper/2026-12-10/p2.s2", LargeS2Page(kBusyPageWords));
    testing::WritePsExportPage(dir, "src/paper/2026-12-10/p3.ps");
    ASSERT_EQ(RunCli("archive " + src + " --out " + pkg).exitCode, 0);

    struct Case {
        const char* name;
        int signal;
        const char* status;
    };
    for (const Case& c : {Case{"killed", SIGKILL, "crashed"}, Case{"past its time", SIGSTOP, "timeout"}}) {
        // Made newer than the package, so that it runs again.
        fs::last_write_time(src + "/paper/2026-12-10/p2.s2", fs::file_time_type::clock::now() + std::chrono::hours(1));
        BatchRun run({src, "--out", pkg, "--resume", "--timeout", "1"}, "archive");
        pid_t worker = run.WorkerOf(src + "/paper/2026-12-10/p2.s2");
        ASSERT_GT(worker, 0) << run.Stderr();
        kill(worker, c.signal);
        EXPECT_EQ(run.Wait(), 1) << c.name;
        EXPECT_EQ(SummaryOf(run.Stderr(), "archive"),
                  std::string("archive: 3 pages, 0 ok, 0 failed, ") +
                      (c.signal == SIGSTOP ? "1 timed out, 0 crashed" : "0 timed out, 1 crashed") + ", 2 skipped")
            << c.name << run.Stderr();
        const std::string report = ReadFile(pkg + "/report.jsonl");
        EXPECT_NE(report.find(std::string("\"page\":\"p2\",\"file\":\"") + src +
                              "/paper/2026-12-10/p2.s2\",\"status\":\"" + c.status),
                  std::string::npos)
            << report;
        for (const std::string& file : FilesUnder(pkg)) {
            EXPECT_EQ(file.find("p2"), std::string::npos) << c.name << ": " << file;
            EXPECT_FALSE(file.ends_with(".tmp")) << c.name << ": " << file;
        }
        EXPECT_EQ(CanvasLabels(pkg + "/paper/2026-12-10/manifest.json"), (std::vector<std::string>{"p1", "p3"}));
        EXPECT_EQ(ReadFile(pkg + "/paper/2026-12-10/mets.xml").find("p2"), std::string::npos);
        EXPECT_EQ(PackageProblems(pkg), "") << c.name;
    }
}

// A package files an S2 page's whole stories, the articles `dump --articles` gives;
// `--group` files the plain ones, `dump --group`'s. The page is a generated front
// page whose stories the plain grouping breaks up, so the two differ.
TEST(CliArchive, AnS2PagesArticlesAreWholeStoriesUnlessGroupIsAsked) {
    TempDir dir;
    fs::create_directories(dir.File("src/paper/2026-12-10"));
    const std::string page = dir.Write("src/paper/2026-12-10/A1.s2", testing::StoryPageS2(testing::MakeStoryPage(7)));
    auto articlesOf = [](const std::string& json) { return nlohmann::json::parse(json)["articles"].size(); };
    std::vector<size_t> archived;
    for (const char* option : {"--articles", "--group"}) {
        SCOPED_TRACE(option);
        const bool group = std::string_view(option) == "--group";
        const std::string pkg = dir.File(group ? "grouped" : "stories");
        testing::RunResult run = RunCli("archive " + dir.File("src") + " --out " + pkg + (group ? " --group" : ""));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto report = nlohmann::json::parse(ReadFile(pkg + "/report.jsonl"));
        testing::RunResult dump = RunCli("dump " + page + " " + option);
        ASSERT_EQ(dump.exitCode, 0) << dump.err;
        EXPECT_EQ(report["articles"], articlesOf(dump.out));
        archived.push_back(report["articles"]);
    }
    EXPECT_LT(archived[0], archived[1]);
}

TEST(CliArchive, BadUsageAndSourcesThatCannotBeArchivedExit2) {
    TempDir dir;
    fs::create_directories(dir.File("a/x"));
    fs::create_directories(dir.File("b/x"));
    testing::WritePsExportPage(dir, "a/x/p.ps");
    testing::WritePsExportPage(dir, "b/x/p.ps");
    const std::string out = " --out " + dir.File("o");
    const struct {
        const char* name;
        std::string arguments;
        const char* says;
    } cases[] = {
        {"no --out", "archive " + dir.File("a"), "archive needs --out DIR"},
        {"no source", "archive" + out, "archive needs a SRC folder"},
        {"a format", "archive " + dir.File("a") + out + " --format alto", "archive takes no option --format"},
        {"one preview for all pages", "archive " + dir.File("a") + out + " --page-image x.jpg",
         "archive takes no option --page-image"},
        {"one label for all pages", "archive " + dir.File("a") + out + " --label A1",
         "archive takes no option --label"},
        {"a base URL IIIF cannot take", "archive " + dir.File("a") + out + " --base-url file:///srv/", "not an http"},
        {"a page for a source", "archive " + dir.File("a/x/p.ps") + out, "not a folder of editions"},
        {"two editions of one path", "archive " + dir.File("a") + " " + dir.File("b") + out,
         "would both be written to x"},
        {"the package a file", "archive " + dir.File("a") + " --out " + dir.File("a/x/p.ps"), "cannot write"},
    };
    for (const auto& c : cases) {
        testing::RunResult run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    }
}

// Hostile names and files in the package: a page named in GBK bytes is archived and, on
// --resume, known as done from its record; a link at a package file is refused, and the
// file it points to is left as it was.
TEST(CliArchive, HostileNamesAndLinksInThePackage) {
    TempDir dir;
    fs::create_directories(dir.File("src/paper/2026-12-10"));
    // 中.ps in GBK bytes (a fixture page's own names are written as UTF-8).
    fs::rename(testing::WritePsExportPage(dir, "src/paper/2026-12-10/p.ps"),
               dir.File("src/paper/2026-12-10/\xD6\xD0.ps"));
    const std::string src = dir.File("src"), pkg = dir.File("pkg");
    testing::RunResult first = RunCli("archive " + src + " --out " + pkg);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    testing::RunResult again = RunCli("archive " + src + " --out " + pkg + " --resume");
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(SummaryOf(again.err, "archive"), "archive: 1 pages, 0 ok, 0 failed, 0 timed out, 0 crashed, 1 skipped");
    const std::string report = ReadFile(pkg + "/report.jsonl");
    EXPECT_NE(report.find("2026-12-10/\\\\xd6\\\\xd0.ps\""), std::string::npos) << report;
    EXPECT_EQ(PackageProblems(pkg), "");

    const std::string mets = pkg + "/paper/2026-12-10/mets.xml";
    const std::string mine = dir.Write("mine.txt", "the user's own");
    fs::remove(mets);
    fs::create_symlink(mine, mets);
    testing::RunResult linked = RunCli("archive " + src + " --out " + pkg);
    EXPECT_NE(linked.exitCode, 0);
    EXPECT_NE(linked.err.find("cannot write " + mets), std::string::npos) << linked.err;
    EXPECT_EQ(ReadFile(mine), "the user's own");
    EXPECT_TRUE(fs::is_symlink(mets));
}

}  // namespace
}  // namespace kestrum
