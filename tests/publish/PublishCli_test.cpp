// kestrum index, search and serve as a person or a pipeline runs them, on packages of
// the fixture and on one that kestrum archive made.
#include "tests/cli/CliRun.h"
#include "tests/cli/ExportPages.h"
#include "tests/publish/PackageFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrum::publish {
namespace {

using testing::FixtureEdition;
using testing::PackageFixture;
using testing::RunCli;
using testing::TempDir;

// One page, 300 by 200, with a headline block t1 and a body block t2 whose text contains 花展 in
// every edition. A title with 花展 therefore gives a title hit there, and every other edition still
// gives a body hit.
FixtureEdition Edition(const std::string& folder, const std::string& title) {
    return {folder,
            "Daily " + folder,
            folder,
            {{"p1",
              "A1",
              300,
              200,
              {{"t1", {{title, 10, 20, 160, 24}}}, {"t2", {{"本报讯市民公园的春季花展", 10, 60, 200, 16}}}}}},
            {{title, {{"p1", "t1", true}, {"p1", "t2"}}}}};
}

// `kestrum serve DIR --port 0` started as a program, its address read from stdout.
class ServeProcess {
public:
    explicit ServeProcess(const std::string& root) : started_(std::chrono::steady_clock::now()) {
        int out[2];
        if (pipe(out) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            // In the child, stdout becomes the pipe's write end and the unused read end is closed.
            dup2(out[1], 1);
            close(out[0]);
            execl(KESTRUM_CLI_PATH, KESTRUM_CLI_PATH, "serve", root.c_str(), "--port", "0", nullptr);
            // Reached only if exec fails. _exit skips the atexit handlers and destructors the
            // child inherited from the test process.
            _exit(127);
        }
        // The parent closes its copy of the write end, so a child that exits without printing
        // gives EOF at once rather than a wait for the poll timeout.
        close(out[1]);
        std::string line;
        char c;
        pollfd ready{out[0], POLLIN, 0};
        while (poll(&ready, 1, 10000) > 0 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        startSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        size_t at = line.find("http://");
        if (at != std::string::npos) address_ = line.substr(at);
    }
    ~ServeProcess() { Stop(SIGKILL); }

    // The server's address, ending in '/', or empty when it did not start.
    const std::string& Address() const { return address_; }
    double StartSeconds() const { return startSeconds_; }
    httplib::Client Client() const { return httplib::Client(address_.substr(0, address_.size() - 1)); }

    // The wait status once the signal ended it.
    int Stop(int signal) {
        int status = -1;
        if (child_ > 0) {
            kill(child_, signal);
            waitpid(child_, &status, 0);
            child_ = -1;
        }
        return status;
    }

private:
    std::chrono::steady_clock::time_point started_;
    pid_t child_ = -1;
    std::string address_;
    double startSeconds_ = 0;
};

class PublishCli : public ::testing::Test {
protected:
    // Writes two editions but indexes neither, so each test decides when to run index.
    PublishCli() {
        PackageFixture package(dir.Path());
        package.Add(Edition("1987-03-01", "春季花展今日开幕")).Add(Edition("1987-03-02", "老城区改造工程启动"));
        package.Write();
    }
    TempDir dir;
};

// Text output is one header line per hit (date, edition label, page, title) followed by an
// indented snippet with the match in brackets.
TEST_F(PublishCli, IndexThenSearch) {
    testing::RunResult index = RunCli("index " + dir.Path());
    EXPECT_EQ(index.exitCode, 0) << index.err;
    EXPECT_NE(index.err.find("2 editions (2 new"), std::string::npos) << index.err;

    testing::RunResult found = RunCli("search " + dir.Path() + " 改造");
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_EQ(found.out, "1987-03-02  Daily 1987-03-02  p. A1  老城区改造工程启动\n    老城区[改造]工程启动\n");

    testing::RunResult json = RunCli("search " + dir.Path() + " 花展 --json --limit 1");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    nlohmann::json answer = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_EQ(answer["hits"].size(), 1u) << json.out;
    // --limit 1 returns the title hit of 1987-03-01, and more is true because the body of
    // 1987-03-02 matches as well.
    EXPECT_TRUE(answer["more"]);
    const nlohmann::json& hit = answer["hits"][0];
    EXPECT_EQ(hit["edition"], "1987-03-01");
    EXPECT_EQ(hit["title"], "春季花展今日开幕");
    EXPECT_EQ(hit["inTitle"], true);
    EXPECT_EQ(hit["snippet"], "春季花展今日开幕");
    // The mark starts at character 2 of the snippet and is two characters long, which is where 花展
    // stands in the title.
    EXPECT_EQ(hit["marks"], nlohmann::json({{2, 2}}));
    EXPECT_EQ(hit["lines"][0],
              nlohmann::json({{"block", "t1"}, {"line", "t1-l1"}, {"x", 10}, {"y", 20}, {"w", 160}, {"h", 24}}));

    // A search that finds nothing exits 1, while usage errors and failures exit 2.
    EXPECT_EQ(RunCli("search " + dir.Path() + " 牡丹").exitCode, 1);
}

TEST_F(PublishCli, FailuresAndBadUsageAreTold) {
    struct Case {
        std::string arguments;
        int exitCode;
    };
    TempDir empty;
    // Each case must exit 2 and write something to stderr. The port 70000 lies above the largest
    // TCP port.
    const Case cases[] = {
        {"index " + empty.Path(), 2},             // no package
        {"search " + dir.Path() + " 花展", 2},    // not indexed yet
        {"search " + dir.Path() + " '\"\"'", 2},  // no words
        {"search " + dir.Path() + " 花展 --limit 0", 2},
        {"search " + dir.Path() + " 花展 --group", 2},  // a page option
        {"search " + dir.Path(), 2},
        {"index " + dir.Path() + " --json", 2},
        {"serve " + empty.Path() + " --port 0", 2},
        {"serve " + dir.Path() + " --port 70000", 2},
    };
    for (const Case& c : cases) {
        testing::RunResult run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.err;
        EXPECT_FALSE(run.err.empty()) << c.arguments;
    }
}

// The program alone, copied with its library into a folder of its own, beside whatever
// stands there for the server module.
TEST_F(PublishCli, ServeWithoutAWorkingModuleSaysSoInOneLine) {
    struct Case {
        const char* what;
        std::string module;  // the target of kestrum-serve.so beside the program; none when empty
        std::string told;
    };
    const Case cases[] = {
        {"no module", "", "not installed"},
        {"not a library", dir.File("1987-03-01/manifest.json"), "cannot load the server module"},
        {"a library without the entry", KESTRUM_MODULE_PATH, "kestrum_serve_1"},
    };
    // Each case gets a fresh folder holding a copy of the program, with KESTRUM_MODULE_PATH linked
    // beside it as libkestrum.so.1 and, when the case names one, a link for kestrum-serve.so.
    for (const Case& c : cases) {
        TempDir bin;
        std::filesystem::copy_file(KESTRUM_CLI_PATH, bin.File("kestrum"));
        std::filesystem::create_symlink(KESTRUM_MODULE_PATH, bin.File("libkestrum.so.1"));
        if (!c.module.empty()) std::filesystem::create_symlink(c.module, bin.File("kestrum-serve.so"));
        testing::RunResult run = testing::RunShell(bin.File("kestrum") + " serve " + dir.Path() + " --port 0");
        EXPECT_EQ(run.exitCode, 2) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_NE(run.err.find(c.told), std::string::npos) << c.what << ": " << run.err;
        // The message is exactly one line: its first newline is its last character.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.what << ": " << run.err;
    }
}

// HTTP and libvips are the server module's alone: every other command starts without them.
TEST(ServeModule, OnlyTheModuleLinksHttpAndImaging) {
    // The module is looked for beside the CLI binary. objdump's NEEDED entries list the shared
    // libraries each file links against.
    const std::string module = std::filesystem::path(KESTRUM_CLI_PATH).parent_path() / "kestrum-serve.so";
    auto needed = [](const std::string& file) {
        return testing::RunShell("objdump -p " + file + " | grep NEEDED").out;
    };
    const std::string program = needed(KESTRUM_CLI_PATH), server = needed(module);
    for (const char* library : {"libvips", "httplib"}) {
        EXPECT_EQ(program.find(library), std::string::npos) << library << " in\n" << program;
        EXPECT_NE(server.find(library), std::string::npos) << library << " not in\n" << server;
    }
}

TEST_F(PublishCli, IndexNamesThePagesItCouldNotRead) {
    // A well-formed file that is not ALTO makes index exit 1 and name the page, after it has
    // indexed the rest.
    PackageFixture::WriteText(dir.File("1987-03-02/alto/p1.xml"), "<not-alto/>");
    testing::RunResult index = RunCli("index " + dir.Path());
    EXPECT_EQ(index.exitCode, 1);
    EXPECT_NE(index.err.find("not indexed: page p1 of 1987-03-02/manifest.json"), std::string::npos) << index.err;
}

// `kestrum serve` started as a program: its address on stdout, then on SIGTERM a clean end.
TEST_F(PublishCli, ServeStartsAtOnceAndStopsOnASignal) {
    ASSERT_EQ(RunCli("index " + dir.Path()).exitCode, 0);
    // A fresh server per signal. A clean exit means status 0 after SIGTERM and after SIGINT alike,
    // and once the process has been reaped, a request gets no response at all.
    for (int signal : {SIGTERM, SIGINT}) {
        ServeProcess server(dir.Path());
        ASSERT_FALSE(server.Address().empty());
        // Stores the start time as a property in the test's XML report.
        RecordProperty("start_seconds", std::to_string(server.StartSeconds()));
        httplib::Client client = server.Client();
        auto res = client.Get("/collection.json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);

        int status = server.Stop(signal);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_FALSE(client.Get("/collection.json")) << "still answering after the signal";
    }
}

// The three commands a newcomer runs, on what kestrum archive writes: an edition of a
// PostScript page headed 春季花展 and an S2 page the archive draws no image of.
TEST(PublishArchived, ArchiveIndexSearchServe) {
    TempDir dir;
    const std::string edition = dir.File("src/daily/2026-12-10");
    std::filesystem::create_directories(edition);
    testing::WritePsExportPage(dir, "src/daily/2026-12-10/A1.ps");
    std::filesystem::rename(testing::WriteS2ExportPage(dir), edition + "/A2.s2");
    const std::string pkg = dir.File("pkg");
    // Archives a folder holding one PostScript page and one S2 page with --group. The edition id
    // in the hits is then the path under src, "daily/2026-12-10".
    testing::RunResult archive = RunCli("archive " + dir.File("src") + " --out " + pkg + " --group");
    ASSERT_EQ(archive.exitCode, 0) << archive.err;
    testing::RunResult index = RunCli("index " + pkg);
    ASSERT_EQ(index.exitCode, 0) << index.err;
    EXPECT_NE(index.err.find("2 pages read"), std::string::npos) << index.err;

    testing::RunResult found = RunCli("search " + pkg + " 花展 --json");
    ASSERT_EQ(found.exitCode, 0) << found.err;
    nlohmann::json hits = nlohmann::json::parse(found.out, nullptr, false)["hits"];
    ASSERT_FALSE(hits.empty()) << found.out;
    EXPECT_EQ(hits[0]["edition"], "daily/2026-12-10");
    EXPECT_EQ(hits[0]["date"], "2026-12-10");
    EXPECT_EQ(hits[0]["inTitle"], true);
    testing::RunResult s2Text = RunCli("search " + pkg + " 啊阿埃");  // the S2 page's headline
    EXPECT_EQ(s2Text.exitCode, 0) << s2Text.err;

    ServeProcess server(pkg);
    ASSERT_FALSE(server.Address().empty());
    httplib::Client client = server.Client();
    auto collection = client.Get("/collection.json");
    ASSERT_TRUE(collection && collection->status == 200);
    nlohmann::json manifestRef = nlohmann::json::parse(collection->body)["items"][0];
    EXPECT_EQ(manifestRef["id"], server.Address() + "daily/2026-12-10/manifest.json");
    auto manifestRes = client.Get("/daily/2026-12-10/manifest.json");
    ASSERT_TRUE(manifestRes && manifestRes->status == 200);
    nlohmann::json manifest = nlohmann::json::parse(manifestRes->body);
    const nlohmann::json& canvas = manifest["items"][0];
    const nlohmann::json& image = canvas["items"][0]["items"][0]["body"];
    const std::string imageService = image["service"][0]["id"];
    auto tile = client.Get(imageService.substr(server.Address().size() - 1) + "/full/200,/0/default.jpg");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->status, 200);
    EXPECT_EQ(tile->get_header_value("Content-Type"), "image/jpeg");

    // The headline's hit on the first canvas, inside it.
    const std::string search = manifest["service"][0]["id"];
    // The search service is found through the manifest's service id and queried with a
    // percent-encoded q.
    auto answer = client.Get(search.substr(server.Address().size() - 1) + "?q=%E8%8A%B1%E5%B1%95");
    ASSERT_TRUE(answer && answer->status == 200);
    nlohmann::json items = nlohmann::json::parse(answer->body)["items"];
    ASSERT_FALSE(items.empty()) << answer->body;
    const std::string target = items[0]["target"];
    const std::string canvasId = canvas["id"];
    // rfind(..., 0) == 0 is a starts-with test: the target must be the first canvas's id followed
    // by an xywh fragment.
    ASSERT_EQ(target.rfind(canvasId + "#xywh=", 0), 0u) << target;
    int x = 0, y = 0, w = 0, h = 0;
    // All four integers must parse from the fragment.
    ASSERT_EQ(std::sscanf(target.c_str() + canvasId.size(), "#xywh=%d,%d,%d,%d", &x, &y, &w, &h), 4) << target;
    // The box must have a positive size and lie inside the canvas.
    EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= canvas["width"] && y + h <= canvas["height"]) << target;
    EXPECT_EQ(server.Stop(SIGTERM), 0);
}

}  // namespace
}  // namespace kestrum::publish
