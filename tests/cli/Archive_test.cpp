// `kestrum archive` over folders of editions, run as a pipeline runs it: a package
// whose every file validates and whose every reference resolves, pages in their
// order, failures left out and reported, and a run stopped and resumed that gives the
// package a fresh run gives.
#include "tests/cli/BatchRun.h"
#include "tests/cli/CliRun.h"
#include "tests/cli/ExportPages.h"
#include "tests/cli/Schemas.h"
#include "tests/cli/TreeFiles.h"
#include "tests/parser/ImageTestFiles.h"

#include "host/JsonRead.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using testing::BatchRun;
using testing::FilesUnder;
using testing::ReadFile;
using testing::RunCli;
using testing::RunShell;
using testing::S2Writer;
using testing::SummaryOf;
using testing::TempDir;

constexpr const char* kBase = "http://example.org/news/";
constexpr const char* kDefaultBase = "http://127.0.0.1:8080/";

// A page that keeps its worker busy for a good part of a second: `words` stream words
// of body columns.
std::string BusyS2Page(size_t words) {
    std::string glyphs;
    for (int i = 0; i < 20; ++i) glyphs += "\xB0\xA1";
    S2Writer page;
    page.ShortHeader(30000, 30000);
    for (int block = 0; page.WordCount() < words; ++block)
        page.TextBlock(static_cast<uint16_t>(1000 + block % 10 * 2800),
                       static_cast<int16_t>(1000 + block / 10 % 20 * 1400), 4, std::vector<std::string>(10, glyphs),
                       110);
    return page.Data();
}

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

std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The values of every `attribute="…"` in an XML text.
std::vector<std::string> AttributeValues(const std::string& xml, const std::string& attribute) {
    std::vector<std::string> values;
    const std::string start = " " + attribute + "=\"";
    for (size_t at = xml.find(start); at != std::string::npos; at = xml.find(start, at + 1)) {
        size_t from = at + start.size();
        values.push_back(xml.substr(from, xml.find('"', from) - from));
    }
    return values;
}

void CollectIds(const JsonValue& value, std::vector<std::string>& ids) {
    if (const JsonValue* id = value.Find("id"); id && id->type == JsonValue::Type::kString) ids.push_back(id->string);
    for (const JsonValue& item : value.items) CollectIds(item, ids);
    for (const auto& member : value.members) CollectIds(member.second, ids);
}

// What the package's METS files, manifests, collection and ALTO files name that is not
// there: files by their paths, canvases by their ids, ALTO elements by their IDs.
std::vector<std::string> Unresolved(const std::string& pkg, const std::string& base) {
    std::vector<std::string> missing;
    std::set<std::string> canvases;
    std::vector<std::string> fragments;
    for (const std::string& file : FilesUnder(pkg)) {
        const std::string path = pkg + "/" + file;
        const std::string folder = fs::path(path).parent_path().string() + "/";
        if (file.size() > 9 && file.compare(file.size() - 9, 9, "/mets.xml") == 0) {
            const std::string mets = ReadFile(path);
            for (const std::string& href : AttributeValues(mets, "xlink:href"))
                if (!Exists(folder + PercentDecoded(href))) missing.push_back(file + " names " + href);
            // Each area names an ALTO element of the ALTO file its FILEID stands for.
            std::map<std::string, std::string> altoOf;
            for (const std::string& id : AttributeValues(mets, "ID")) {
                size_t at = mets.find(" ID=\"" + id + "\" MIMETYPE=\"text/xml\"><FLocat LOCTYPE=\"URL\" xlink:href=\"");
                if (at != std::string::npos && id.rfind("alto", 0) == 0) {
                    size_t href = mets.find("xlink:href=\"", at) + 12;
                    altoOf[id] = ReadFile(folder + PercentDecoded(mets.substr(href, mets.find('"', href) - href)));
                }
            }
            for (size_t at = mets.find("<area "); at != std::string::npos; at = mets.find("<area ", at + 1)) {
                std::string area = mets.substr(at, mets.find("/>", at) - at);
                std::string fileId = AttributeValues(area, "FILEID").at(0),
                            begin = AttributeValues(area, "BEGIN").at(0);
                if (altoOf[fileId].find(" ID=\"" + begin + "\"") == std::string::npos)
                    missing.push_back(file + " names " + fileId + "#" + begin);
            }
        } else if (file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0 &&
                   file.rfind("results/") == std::string::npos && file.find("/results/") == std::string::npos) {
            std::optional<JsonValue> json = ParseJson(ReadFile(path));
            if (!json) {
                missing.push_back(file + " is not JSON");
                continue;
            }
            for (const JsonValue& item : json->Items("items"))
                if (item.String("type") == "Canvas") canvases.insert(item.String("id"));
            std::vector<std::string> ids;
            CollectIds(*json, ids);
            for (const std::string& id : ids) {
                if (id.rfind("http://iiif.io/", 0) == 0) continue;
                if (id.rfind(base, 0) != 0) {
                    missing.push_back(file + " names " + id + " outside the base");
                    continue;
                }
                // Canvases, their parts and ranges are no files; a fragment names a canvas.
                const std::string rel = PercentDecoded(id.substr(base.size()));
                if (size_t hash = id.find('#'); hash != std::string::npos)
                    fragments.push_back(id.substr(0, hash));
                else if (rel.find("/canvas/") == std::string::npos && rel.find("/range/") == std::string::npos &&
                         !Exists(pkg + "/" + rel))
                    missing.push_back(file + " names " + id);
            }
        } else if (file.find("/alto/") != std::string::npos) {
            const std::string alto = ReadFile(path);
            for (const std::string& picture : AttributeValues(alto, "FILEID"))
                if (!Exists(folder + picture)) missing.push_back(file + " names " + picture);
        }
    }
    for (const std::string& canvas : fragments)
        if (!canvases.count(canvas)) missing.push_back("a range names " + canvas);
    return missing;
}

// The labels of a manifest's canvases, in order.
std::vector<std::string> CanvasLabels(const std::string& manifest) {
    std::vector<std::string> labels;
    std::optional<JsonValue> json = ParseJson(ReadFile(manifest));
    if (!json) return labels;
    for (const JsonValue& canvas : json->Items("items"))
        labels.push_back(canvas.Find("label")->Items("none").at(0).string);
    return labels;
}

const JsonValue* CanvasNamed(const JsonValue& manifest, const std::string& label) {
    for (const JsonValue& canvas : manifest.Items("items"))
        if (canvas.Find("label")->Items("none").at(0).string == label) return &canvas;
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

    // Every file validates.
    if (testing::HaveSchemas()) {
        std::vector<std::string> json;
        for (const std::string& file : FilesUnder(pkg)) {
            const std::string path = pkg + "/" + file;
            if (file.find("/mets.xml") != std::string::npos) {
                EXPECT_EQ(testing::SchemaErrors(path, "mets-1.12.1.xsd"), "") << file;
                // The MODS record inside, which the METS schema leaves unchecked, on its own.
                const std::string mods = dir.Write("mods.xml", testing::XPath(path, "//*[local-name()='mods']"));
                EXPECT_EQ(testing::SchemaErrors(mods, "mods-3-7.xsd"), "") << file;
            } else if (file.find("/alto/") != std::string::npos) {
                EXPECT_EQ(testing::SchemaErrors(path, "alto-4-4.xsd"), "") << file;
            } else if (file.find("/page/") != std::string::npos) {
                EXPECT_EQ(testing::SchemaErrors(path, "pagecontent-2019-07-15.xsd"), "") << file;
            } else if (file.find("manifest.json") != std::string::npos || file == "collection.json") {
                json.push_back("'" + path + "'");
            }
        }
        ASSERT_EQ(json.size(), 4u);
        std::string files;
        for (const std::string& file : json) files += " " + file;
        testing::RunResult iiif = RunShell(
            "/usr/bin/python3 -c 'import json, jsonschema, sys\n"
            "schema = json.load(open(sys.argv[1]))\n"
            "for f in sys.argv[2:]: jsonschema.validate(json.load(open(f)), schema)' " +
            testing::kSchemas + "iiif-presentation-3.json" + files);
        EXPECT_EQ(iiif.exitCode, 0) << iiif.err << " (python3-jsonschema: scripts/setup.sh installs it)";
    }
    // Every reference resolves.
    EXPECT_EQ(Unresolved(pkg, kBase), std::vector<std::string>{});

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
    std::optional<JsonValue> collection = ParseJson(ReadFile(pkg + "/collection.json"));
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->String("id"), std::string(kBase) + "collection.json");
    std::vector<std::string> manifests;
    for (const JsonValue& item : collection->Items("items")) manifests.push_back(item.String("id"));
    EXPECT_EQ(manifests, (std::vector<std::string>{std::string(kBase) + "weekly/2026/12/07/manifest.json",
                                                   std::string(kBase) + "daily/2026-12-09/manifest.json",
                                                   std::string(kBase) + "daily/2026-12-10/manifest.json"}));

    // A canvas is its image's size: the proof of a PostScript page (144 pixels per inch of
    // a 595 x 842 point page), the preview beside an S2 page.
    std::optional<JsonValue> daily = ParseJson(ReadFile(pkg + "/daily/2026-12-10/manifest.json"));
    ASSERT_TRUE(daily);
    for (auto [label, width, height] : {std::tuple<const char*, int, int>{"A1", 1190, 1684}, {"A2", 500, 700}}) {
        const JsonValue* canvas = CanvasNamed(*daily, label);
        ASSERT_TRUE(canvas) << label;
        EXPECT_EQ(canvas->Integer("width"), width) << label;
        EXPECT_EQ(canvas->Integer("height"), height) << label;
        const JsonValue& body = *canvas->Items("items").at(0).Items("items").at(0).Find("body");
        EXPECT_EQ(body.Integer("width"), width) << label;
        CxImage image;
        ASSERT_TRUE(image.Load(pkg + "/daily/2026-12-10/images/" + label + ".jpg", CXIMAGE_FORMAT_JPG)) << label;
        EXPECT_EQ(static_cast<int>(image.GetWidth()), width) << label;
    }
    // An S2 page without preview has an image of its size once the component draws S2
    // pages, and until then a canvas with nothing painted on it.
    std::optional<JsonValue> before = ParseJson(ReadFile(pkg + "/daily/2026-12-09/manifest.json"));
    ASSERT_TRUE(before);
    const JsonValue& painted = before->Items("items").at(0).Items("items").at(0);
    EXPECT_EQ(painted.Items("items").empty(), !Exists(pkg + "/daily/2026-12-09/images/A1.jpg"));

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
    dir.Write("src/paper/2026-12-10/p2.s2", BusyS2Page(3000000));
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
    dir.Write("src/paper/2026-12-10/p2.s2", BusyS2Page(3000000));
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
            EXPECT_EQ(file.find(".tmp-"), std::string::npos) << c.name << ": " << file;
        }
        EXPECT_EQ(CanvasLabels(pkg + "/paper/2026-12-10/manifest.json"), (std::vector<std::string>{"p1", "p3"}));
        EXPECT_EQ(ReadFile(pkg + "/paper/2026-12-10/mets.xml").find("p2"), std::string::npos);
        EXPECT_EQ(Unresolved(pkg, kDefaultBase), std::vector<std::string>{});
    }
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
        {"no --out", "archive " + dir.File("a"), "usage: kestrum archive"},
        {"no source", "archive" + out, "usage: kestrum archive"},
        {"a format", "archive " + dir.File("a") + out + " --format alto", "usage: kestrum archive"},
        {"one preview for all pages", "archive " + dir.File("a") + out + " --page-image x.jpg",
         "usage: kestrum archive"},
        {"one label for all pages", "archive " + dir.File("a") + out + " --label A1", "usage: kestrum archive"},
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

}  // namespace
}  // namespace kestrum
