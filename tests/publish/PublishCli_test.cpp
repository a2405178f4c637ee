// kestrum index, search and serve as a person or a pipeline runs them.
#include "tests/cli/CliRun.h"
#include "tests/publish/PackageFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <poll.h>

namespace kestrum::publish {
namespace {

using testing::FixtureEdition;
using testing::PackageFixture;
using testing::RunCli;
using testing::TempDir;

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

class PublishCli : public ::testing::Test {
protected:
    PublishCli() {
        PackageFixture package(dir.Path());
        package.Add(Edition("1987-03-01", "春季花展今日开幕")).Add(Edition("1987-03-02", "老城区改造工程启动"));
        package.Write();
    }
    TempDir dir;
};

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
    EXPECT_TRUE(answer["more"]);
    const nlohmann::json& hit = answer["hits"][0];
    EXPECT_EQ(hit["edition"], "1987-03-01");
    EXPECT_EQ(hit["title"], "春季花展今日开幕");
    EXPECT_EQ(hit["inTitle"], true);
    EXPECT_EQ(hit["snippet"], "春季花展今日开幕");
    EXPECT_EQ(hit["marks"], nlohmann::json({{2, 2}}));
    EXPECT_EQ(hit["lines"][0],
              nlohmann::json({{"block", "t1"}, {"line", "t1-l1"}, {"x", 10}, {"y", 20}, {"w", 160}, {"h", 24}}));

    EXPECT_EQ(RunCli("search " + dir.Path() + " 牡丹").exitCode, 1);
}

TEST_F(PublishCli, FailuresAndBadUsageAreTold) {
    struct Case {
        std::string arguments;
        int exitCode;
    };
    TempDir empty;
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

TEST_F(PublishCli, IndexNamesThePagesItCouldNotRead) {
    PackageFixture::WriteText(dir.File("1987-03-02/alto/p1.xml"), "<not-alto/>");
    testing::RunResult index = RunCli("index " + dir.Path());
    EXPECT_EQ(index.exitCode, 1);
    EXPECT_NE(index.err.find("not indexed: page p1 of 1987-03-02/manifest.json"), std::string::npos) << index.err;
}

// `kestrum serve` started as a program: its address on stdout, then on SIGTERM a clean end.
TEST_F(PublishCli, ServeStartsAtOnceAndStopsOnASignal) {
    ASSERT_EQ(RunCli("index " + dir.Path()).exitCode, 0);
    for (int signal : {SIGTERM, SIGINT}) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        auto started = std::chrono::steady_clock::now();
        pid_t child = fork();
        if (child == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execl(KESTRUM_CLI_PATH, KESTRUM_CLI_PATH, "serve", dir.Path().c_str(), "--port", "0", nullptr);
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c;
        pollfd ready{out[0], POLLIN, 0};
        while (poll(&ready, 1, 10000) > 0 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        size_t at = line.find("http://");
        ASSERT_NE(at, std::string::npos) << line;
        std::string address = line.substr(at);
        RecordProperty("start_seconds", std::to_string(seconds));

        httplib::Client client(address.substr(0, address.size() - 1));
        auto res = client.Get("/collection.json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);

        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        close(out[0]);
        EXPECT_FALSE(client.Get("/collection.json")) << "still answering after the signal";
    }
}

}  // namespace
}  // namespace kestrum::publish
