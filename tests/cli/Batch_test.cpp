// `kestrum batch` over folders of pages, good and bad, run as a pipeline runs it.
#include "tests/cli/BatchRun.h"
#include "tests/cli/CliRun.h"
#include "tests/cli/ExportPages.h"
#include "tests/cli/TreeFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <string>
#include <sys/stat.h>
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
using testing::S2Writer;
using testing::SummaryOf;
using testing::TempDir;

// `text` with each span from `start` up to the next `end` (kept) replaced by `with`.
std::string ReplaceSpans(std::string text, std::string_view start, std::string_view end, std::string_view with) {
    for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + with.size())) {
        const size_t stop = text.find(end, at + start.size());
        if (stop == std::string::npos) break;
        text.replace(at, stop - at, with);
    }
    return text;
}

// The report's lines by page, with the milliseconds, which vary, set to 0.
std::map<std::string, std::string> ReportLines(const std::string& out) {
    std::map<std::string, std::string> lines;
    std::istringstream report(ReadFile(out + "/report.jsonl"));
    for (std::string line; std::getline(report, line);) {
        std::string file = line.substr(9, line.find('"', 9) - 9);
        lines[file] = ReplaceSpans(line, "\"ms\":", ",", "\"ms\":0");
    }
    return lines;
}

std::string OkLine(const std::string& file, int blocks, int pictures, int articles) {
    return "{\"file\":\"" + file + "\",\"status\":\"ok\",\"blocks\":" + std::to_string(blocks) +
           ",\"pictures\":" + std::to_string(pictures) + ",\"articles\":" + std::to_string(articles) +
           ",\"ms\":0,\"error\":null}";
}

std::string NotOkLine(const std::string& file, const std::string& status, const std::string& error) {
    return "{\"file\":\"" + file + "\",\"status\":\"" + status +
           "\",\"blocks\":0,\"pictures\":0,\"articles\":0,\"ms\":0,\"error\":\"" + error + "\"}";
}

TEST(CliBatch, ReportsEveryPageAndGoesOnPastTheBadOnes) {
    TempDir dir;
    const std::string in = dir.File("archive"), out = dir.File("out");
    fs::create_directories(in + "/1987/03");
    fs::create_directories(dir.File("elsewhere"));
    const std::string ps = testing::WritePsExportPage(dir, "archive/1987/03/p1.ps");
    fs::rename(testing::WriteS2ExportPage(dir), in + "/news.s2");
    const std::string psBytes = ReadFile(ps);
    // A page cut short is read for what it holds; one cut inside its header is no page.
    dir.Write("archive/cut.ps", psBytes.substr(0, psBytes.size() / 3));
    dir.Write("archive/cut.s2", S2Writer().ShortHeader(4000, 12000).Data().substr(0, 6));
    dir.Write("archive/junk.s2", "junk");
    dir.Write("archive/notes.txt", "not named like a page");
    ASSERT_EQ(mkfifo((in + "/fifo.ps").c_str(), 0600), 0);
    dir.Write("archive/big.s2", LargeS2Page(kBusyPageWords));
    // A linked folder is not walked: its pages would be found twice, or without end.
    testing::WritePsExportPage(dir, "elsewhere/other.ps");
    fs::create_directory_symlink(dir.File("elsewhere"), in + "/linked");

    BatchRun run({in, "--out", out, "--jobs", "2"});
    pid_t worker = run.WorkerOf(in + "/big.s2");
    ASSERT_GT(worker, 0) << run.Stderr();
    // Half an output under the name the worker writes it under, as if it died writing.
    dir.Write("out/.kestrum-" + std::to_string(worker) + "-abcdef.tmp", "half");
    kill(worker, SIGKILL);
    EXPECT_EQ(run.Wait(), 1) << run.Stderr();

    std::map<std::string, std::string> expected = {
        {in + "/1987/03/p1.ps", OkLine(in + "/1987/03/p1.ps", 0, 1, 2)},
        {in + "/news.s2", OkLine(in + "/news.s2", 0, 0, 7)},
        {in + "/big.s2", NotOkLine(in + "/big.s2", "crashed", "worker died (signal 9)")},
        {in + "/cut.ps", OkLine(in + "/cut.ps", 0, 0, 0)},
        {in + "/cut.s2", NotOkLine(in + "/cut.s2", "failed", "cannot open " + in + "/cut.s2 as a page")},
        {in + "/junk.s2", NotOkLine(in + "/junk.s2", "failed", "cannot open " + in + "/junk.s2 as a page")},
        {in + "/fifo.ps", NotOkLine(in + "/fifo.ps", "failed", "not a regular file: " + in + "/fifo.ps")},
    };
    EXPECT_EQ(ReportLines(out), expected);
    EXPECT_EQ(SummaryOf(run.Stderr()), "batch: 7 pages found, 3 ok, 3 failed, 0 timed out, 1 crashed, 0 skipped")
        << run.Stderr();
    // Only the pages that were read have an output, each what dump writes.
    EXPECT_EQ(FilesUnder(out),
              (std::vector<std::string>{"1987/03/p1.ps.json", "cut.ps.json", "news.s2.json", "report.jsonl"}));
    EXPECT_EQ(ReadFile(out + "/1987/03/p1.ps.json"), RunCli("dump " + ps).out);
    EXPECT_EQ(ReadFile(out + "/news.s2.json"), RunCli("dump " + in + "/news.s2").out);
}

// An export with the clock's reading (ALTO's and METS's processing time) left out.
std::string Timeless(const std::string& xml) {
    // ALTO's <processingDateTime>…</processingDateTime>, METS's CREATEDATE="…", PAGE's
    // <Created>…</Created> and <LastChange>…</LastChange>: a second may pass between runs.
    std::string timeless = ReplaceSpans(xml, "<processingDateTime>", "<", "<time>");
    timeless = ReplaceSpans(timeless, "CREATEDATE=\"", "\"", "<time>");
    timeless = ReplaceSpans(timeless, "<Created>", "<", "<time>");
    return ReplaceSpans(timeless, "<LastChange>", "<", "<time>");
}

TEST(CliBatch, EachFormatWritesWhatDumpWrites) {
    TempDir dir;
    const std::string in = dir.File("in");
    fs::create_directories(in + "/sub");
    const std::string ps = testing::WritePsExportPage(dir, "in/sub/p.ps");
    const std::string s2 = testing::WriteS2ExportPage(dir);  // a FILE argument: its output takes its base name
    const struct {
        const char* format;
        const char* suffix;
    } formats[] = {{"json", ".json"}, {"page", ".page.xml"}, {"alto", ".alto.xml"}};
    for (const auto& f : formats) {
        const std::string out = dir.File(std::string("out-") + f.format);
        BatchRun run({in + "/", s2, "--out", out, "--format", f.format, "--group", "--label", "Front"});
        ASSERT_EQ(run.Wait(), 0) << f.format << run.Stderr();
        const std::string options = std::string(" --group --label Front --format ") + f.format;
        EXPECT_EQ(Timeless(ReadFile(out + "/sub/p.ps" + f.suffix)), Timeless(RunCli("dump " + ps + options).out))
            << f.format;
        EXPECT_EQ(Timeless(ReadFile(out + "/news.s2" + f.suffix)), Timeless(RunCli("dump " + s2 + options).out))
            << f.format;
        std::map<std::string, std::string> report = ReportLines(out);
        EXPECT_EQ(report.count(in + "/sub/p.ps"), 1u) << f.format;  // the folder as given, joined once
        EXPECT_EQ(report.count(s2), 1u) << f.format;
    }
}

TEST(CliBatch, ResumeSkipsTheDonePagesAndRunsTheOthersAgain) {
    TempDir dir;
    const std::string in = dir.File("in"), out = dir.File("out");
    fs::create_directories(in);
    testing::WritePsExportPage(dir, "in/a.ps");
    dir.Write("in/b.s2", "junk");
    BatchRun first({in, "--out", out});
    ASSERT_EQ(first.Wait(), 1);
    fs::rename(testing::WriteS2ExportPage(dir), in + "/b.s2");

    BatchRun resumed({in, "--out", out, "--resume"});
    EXPECT_EQ(resumed.Wait(), 0) << resumed.Stderr();
    EXPECT_EQ(SummaryOf(resumed.Stderr()),
              "batch: 2 pages found, 1 ok, 0 failed, 0 timed out, 0 crashed, 1 skipped (done before, output "
              "up to date)");
    std::string report = ReadFile(out + "/report.jsonl");
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 3) << report;  // the first run's two lines, then b's
    EXPECT_EQ(ReportLines(out)[in + "/b.s2"], OkLine(in + "/b.s2", 0, 0, 7));

    // Resumed again, every page's latest line is ok: nothing runs, the report stays.
    BatchRun twice({in, "--out", out, "--resume"});
    EXPECT_EQ(twice.Wait(), 0) << twice.Stderr();
    EXPECT_EQ(SummaryOf(twice.Stderr()),
              "batch: 2 pages found, 0 ok, 0 failed, 0 timed out, 0 crashed, 2 skipped (done before, output "
              "up to date)");
    EXPECT_EQ(ReadFile(out + "/report.jsonl"), report);

    // Without --resume every page runs again, into a new report.
    BatchRun again({in, "--out", out});
    EXPECT_EQ(again.Wait(), 0);
    EXPECT_EQ(SummaryOf(again.Stderr()), "batch: 2 pages found, 2 ok, 0 failed, 0 timed out, 0 crashed, 0 skipped");
    report = ReadFile(out + "/report.jsonl");
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2) << report;
}

TEST(CliBatch, FindsPagesNamedInAnyCaseAndSaysWhenThereAreNone) {
    TempDir dir;
    const std::string in = dir.File("in"), out = dir.File("out");
    fs::create_directories(in + "/empty");
    testing::WritePsExportPage(dir, "in/A01.PS");
    fs::rename(testing::WriteS2ExportPage(dir), in + "/B02.S2");
    BatchRun run({in, "--out", out});
    EXPECT_EQ(run.Wait(), 0) << run.Stderr();
    EXPECT_EQ(SummaryOf(run.Stderr()), "batch: 2 pages found, 2 ok, 0 failed, 0 timed out, 0 crashed, 0 skipped");
    EXPECT_EQ(FilesUnder(out), (std::vector<std::string>{"A01.PS.json", "B02.S2.json", "report.jsonl"}));

    BatchRun none({in + "/empty", "--out", out});
    EXPECT_EQ(none.Wait(), 1);
    EXPECT_EQ(none.Stderr(), "batch: no page files (*.ps, *.s2) found in the folders and files given\n");
}

// --resume leaves a page alone only while its output for the format asked is there and
// no older than the page.
TEST(CliBatch, ResumeRedoesAPageWhoseOutputIsGoneOrStale) {
    TempDir dir;
    const std::string in = dir.File("in"), out = dir.File("out");
    fs::create_directories(in);
    const std::string a = testing::WritePsExportPage(dir, "in/a.ps");
    testing::WritePsExportPage(dir, "in/b.ps");
    const std::string skippedOne = " (done before, output up to date)";
    struct Step {
        const char* what;
        std::vector<std::string> options;
        std::string summary;
        std::string written;
    } steps[] = {
        {"the first run", {}, "2 ok, 0 failed, 0 timed out, 0 crashed, 0 skipped", "a.ps.json"},
        {"a deleted output",
         {"--resume"},
         "1 ok, 0 failed, 0 timed out, 0 crashed, 1 skipped" + skippedOne,
         "a.ps.json"},
        {"another format",
         {"--resume", "--format", "alto"},
         "2 ok, 0 failed, 0 timed out, 0 crashed, 0 skipped",
         "a.ps.alto.xml"},
        {"a page newer than its output",
         {"--resume", "--format", "alto"},
         "1 ok, 0 failed, 0 timed out, 0 crashed, 1 skipped" + skippedOne,
         "a.ps.alto.xml"},
    };
    for (const Step& step : steps) {
        if (std::string_view(step.what) == "a deleted output") fs::remove(out + "/a.ps.json");
        if (std::string_view(step.what) == "a page newer than its output")
            fs::last_write_time(a, fs::last_write_time(out + "/a.ps.alto.xml") + std::chrono::seconds(5));
        std::vector<std::string> arguments = {in, "--out", out};
        arguments.insert(arguments.end(), step.options.begin(), step.options.end());
        BatchRun run(arguments);
        EXPECT_EQ(run.Wait(), 0) << step.what << run.Stderr();
        EXPECT_EQ(SummaryOf(run.Stderr()), "batch: 2 pages found, " + step.summary) << step.what;
        EXPECT_TRUE(fs::exists(out + "/" + step.written)) << step.what;
    }
}

TEST(CliBatch, APagePastItsTimeIsStopped) {
    TempDir dir;
    const std::string page = dir.Write("big.s2", LargeS2Page(kBusyPageWords));
    const std::string out = dir.File("out");
    const auto started = std::chrono::steady_clock::now();
    BatchRun run({page, "--out", out, "--timeout", "1"});
    // A worker held still stands for a page that never ends.
    pid_t worker = run.WorkerOf(page);
    ASSERT_GT(worker, 0) << run.Stderr();
    kill(worker, SIGSTOP);
    EXPECT_EQ(run.Wait(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << "given up after its second";
    EXPECT_EQ(ReportLines(out)[page], NotOkLine(page, "timeout", "timed out after 1 s"));
    EXPECT_EQ(FilesUnder(out), std::vector<std::string>{"report.jsonl"});
}

TEST(CliBatch, AnInterruptedBatchLeavesOnlyWholeFiles) {
    TempDir dir;
    const std::string in = dir.File("in"), out = dir.File("out");
    fs::create_directories(in);
    const std::string big = LargeS2Page(1000000);
    for (const char* name : {"a.s2", "b.s2", "c.s2", "d.s2"}) dir.Write(std::string("in/") + name, big);
    BatchRun run({in, "--out", out, "--jobs", "2"});
    ASSERT_GT(run.WorkerOf(in + "/c.s2"), 0);  // a and b done or under way
    kill(run.Pid(), SIGTERM);
    EXPECT_EQ(run.Wait(), 1);
    EXPECT_NE(run.Stderr().find("batch: interrupted"), std::string::npos) << run.Stderr();
    std::string report = ReadFile(out + "/report.jsonl");
    for (const std::string& file : FilesUnder(out)) {
        if (file == "report.jsonl") continue;
        ASSERT_EQ(file.find(".tmp-"), std::string::npos) << file;
        EXPECT_EQ(ReadFile(out + "/" + file), RunCli("dump " + in + "/" + file.substr(0, file.size() - 5)).out) << file;
    }
    EXPECT_TRUE(report.empty() || report.back() == '\n') << report;
}

// Each page has an output of its own: two pages that would write one are refused before
// anything runs; the same page reached twice runs once.
TEST(CliBatch, PagesThatWouldShareAnOutputAreRefused) {
    TempDir dir;
    fs::create_directories(dir.File("A"));
    fs::create_directories(dir.File("C"));
    testing::WritePsExportPage(dir, "A/p1.ps");
    fs::rename(testing::WriteS2ExportPage(dir), dir.File("C/p1.ps"));
    testing::RunResult refused = RunCli("batch " + dir.File("A") + " " + dir.File("C") + " --out " + dir.File("out"));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err, "kestrum: " + dir.File("A") + "/p1.ps and " + dir.File("C") +
                               "/p1.ps would write the same output (p1.ps); run them into different --out folders\n");
    EXPECT_FALSE(fs::exists(dir.File("out")));

    BatchRun once({dir.File("A"), dir.File("C/../A"), "--out", dir.File("out")});
    EXPECT_EQ(once.Wait(), 0) << once.Stderr();
    EXPECT_EQ(SummaryOf(once.Stderr()), "batch: 1 page found, 1 ok, 0 failed, 0 timed out, 0 crashed, 0 skipped");
}

// A page that fails keeps no output of an earlier run (its file and the copies of its
// previews), and nothing else of the folder goes with it.
TEST(CliBatch, AFailedPageLosesItsEarlierOutputAndOnlyThat) {
    TempDir dir;
    const std::string in = dir.File("in"), out = dir.File("out");
    fs::create_directories(in);
    fs::create_directories(out);
    testing::WritePsExportPage(dir, "in/good.ps");
    dir.Write("in/bad.ps", "not a page");
    const std::string earlier[] = {"bad.ps.json", "bad.ps.picture-1.jpg", "bad.ps.picture-12.jpg"};
    for (const std::string& name : earlier) dir.Write("out/" + name, "an earlier run's");
    dir.Write("out/bad.ps.notes", "the user's");
    dir.Write("out/bad.ps.picture-x.jpg", "the user's");
    BatchRun run({in, "--out", out});
    EXPECT_EQ(run.Wait(), 1);
    EXPECT_EQ(FilesUnder(out),
              (std::vector<std::string>{"bad.ps.notes", "bad.ps.picture-x.jpg", "good.ps.json", "report.jsonl"}));
}

// A report cut inside a line (a full disk, a killed run) is cut back to its whole lines
// when resumed, so that the next line starts a line of its own.
TEST(CliBatch, ResumeRepairsAHalfWrittenLine) {
    TempDir dir;
    const std::string in = dir.File("in"), out = dir.File("out");
    fs::create_directories(in);
    testing::WritePsExportPage(dir, "in/a.ps");
    dir.Write("in/b.s2", "junk");
    BatchRun first({in, "--out", out});
    ASSERT_EQ(first.Wait(), 1);
    const std::string whole = ReadFile(out + "/report.jsonl");
    dir.Write("out/report.jsonl", whole + "{\"file\":\"" + in + "/b.s2\",\"status\":\"o");
    BatchRun resumed({in, "--out", out, "--resume"});
    EXPECT_EQ(resumed.Wait(), 1);
    const std::string report = ReadFile(out + "/report.jsonl");
    ASSERT_EQ(report.rfind(whole, 0), 0u) << report;
    EXPECT_EQ(report.substr(whole.size()).rfind("{\"file\":\"" + in + "/b.s2\",\"status\":\"failed\"", 0), 0u)
        << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 3);
}

// One run at a time writes into one --out: a second is refused while the first runs, and
// the first's report is whole.
TEST(CliBatch, OneRunAtATimePerOutputFolder) {
    TempDir dir;
    const std::string page = dir.Write("big.s2", LargeS2Page(kBusyPageWords));
    const std::string out = dir.File("out");
    BatchRun first({page, "--out", out});
    ASSERT_GT(first.WorkerOf(page), 0) << first.Stderr();
    testing::RunResult second = RunCli("batch " + page + " --out " + out);
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_EQ(second.err, "kestrum: another run is writing " + out + "/report.jsonl\n");
    EXPECT_EQ(first.Wait(), 0) << first.Stderr();
    EXPECT_EQ(ReportLines(out)[page].rfind("{\"file\":\"" + page + "\",\"status\":\"ok\",", 0), 0u);
}

// Names are whatever bytes the disk holds: pages named in GBK open; the report writes
// every name as valid UTF-8 (bytes that are not as "\\xHH"), whole even with a line
// break in it; the terminal sees no control character of a name.
TEST(CliBatch, AnyNameOpensAndIsWrittenAsText) {
    TempDir dir;
    const std::string in = dir.File("in"), out = dir.File("out");
    fs::create_directories(in);
    const std::string gbk = "\xD6\xD0\xCE\xC4.ps";       // 中文 in GBK: no UTF-8
    const std::string alsoUtf8 = "\xCD\xBC\xC6\xAC.ps";  // 图片 in GBK, two UTF-8 characters too
    const std::string control = "a\nb\x1B[31m.s2";       // a line break and a terminal escape
    // Named by their bytes (the fixture writer would take a name as GBK text).
    fs::rename(testing::WritePsExportPage(dir, "in/a.ps"), in + "/" + gbk);
    fs::rename(testing::WritePsExportPage(dir, "in/b.ps"), in + "/" + alsoUtf8);
    dir.Write("in/" + control, "junk");
    BatchRun run({in, "--out", out});
    EXPECT_EQ(run.Wait(), 1);
    const std::string report = ReadFile(out + "/report.jsonl");
    EXPECT_NE(report.find("{\"file\":\"" + in + "/\\\\xd6\\\\xd0\\\\xce\\\\xc4.ps\",\"status\":\"ok\",\"blocks\":0"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("{\"file\":\"" + in + "/\xCD\xBC\xC6\xAC.ps\",\"status\":\"ok\",\"blocks\":0"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\"error\":\"cannot open " + in + "/a\\nb\\u001b[31m.s2 as a page\"}"), std::string::npos)
        << report;
    EXPECT_TRUE(fs::exists(out + "/" + gbk + ".json"));
    EXPECT_EQ(run.Stderr().find('\x1B'), std::string::npos) << run.Stderr();
    EXPECT_NE(run.Stderr().find("failed " + in + "/a\\x0ab\\x1b[31m.s2"), std::string::npos) << run.Stderr();
    EXPECT_EQ(RunCli("dump '" + in + "/" + gbk + "'").exitCode, 0);
}

TEST(CliBatch, BadUsageAndAnUnusableOutputFolderExit2) {
    TempDir dir;
    const std::string page = testing::WritePsExportPage(dir);
    const std::string file = dir.Write("file", "x");
    const struct {
        const char* name;
        std::string arguments;
    } cases[] = {
        {"no --out", "batch " + page},
        {"no page", "batch --out " + dir.File("o")},
        {"no jobs", "batch " + page + " --out " + dir.File("o") + " --jobs 0"},
        {"jobs not a number", "batch " + page + " --out " + dir.File("o") + " --jobs two"},
        {"negative timeout", "batch " + page + " --out " + dir.File("o") + " --timeout -1"},
        {"an output file", "batch " + page + " --out " + dir.File("o") + " -o x.json"},
        {"unknown format", "batch " + page + " --out " + dir.File("o") + " --format pdf"},
        {"output folder is a file", "batch " + page + " --out " + file},
    };
    for (const auto& c : cases) EXPECT_EQ(RunCli(c.arguments).exitCode, 2) << c.name;
}

// The temporary name is only for files the command makes or replaces: a device named
// as the output is written through, and kept when the write fails.
TEST(CliOutput, ADeviceIsWrittenThroughAndKept) {
    TempDir dir;
    const std::string page = testing::WritePsExportPage(dir);
    struct stat st;
    if (stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode)) GTEST_SKIP() << "no /dev/full";
    EXPECT_EQ(RunCli("dump " + page + " -o /dev/full").exitCode, 2);
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(RunCli("dump " + page + " -o /dev/null").exitCode, 0);
    EXPECT_EQ(FilesUnder(dir.Path()), std::vector<std::string>{"page.ps"});
}

}  // namespace
}  // namespace kestrum
