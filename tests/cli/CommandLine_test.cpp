// The command line as a newcomer types it: a wrong word is named in one line, with the
// word most likely meant; the usual spellings of options and values all work.
#include "tests/cli/CliRun.h"
#include "tests/cli/ExportPages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using testing::RunCli;
using testing::RunResult;
using testing::RunShell;
using testing::TempDir;

TEST(CliCommandLine, AWrongCommandLineIsNamedInOneLine) {
    TempDir dir;
    const std::string page = testing::WritePsExportPage(dir);
    // Every case below is added to this batch line, which already names a page and --out, so each
    // case makes only its own option wrong.
    const std::string batch = "batch " + page + " --out " + dir.File("o");
    // The temporary folder stands as the package for archive, search, serve and index; each of
    // those cases is expected to fail on its options.
    const std::string package = dir.Path();
    // says is the message after the "kestrum: " prefix; exitCode is 1 for dump, render and
    // version, and 2 for batch and the package commands.
    const struct {
        std::string arguments;
        std::string says;
        int exitCode;
    } cases[] = {
        {"dumb " + page, "unknown command dumb; did you mean dump?", 1},
        {"frobnicate", "unknown command frobnicate (kestrum --help lists them)", 1},
        {"--verison", "unknown option --verison; did you mean --version?", 1},
        {"dump " + page + " --fromat alto", "unknown option --fromat; did you mean --format?", 1},
        {"dump " + page + " --fromat=alto", "unknown option --fromat; did you mean --format?", 1},
        {"dump " + page + " --zzz", "unknown option --zzz", 1},
        {"dump " + page + " -x", "unknown option -x", 1},
        {"dump " + page + " '--a\x1b[31m'", "unknown option --a\\x1b[31m", 1},
        {"render " + page + " p.png --format png", "render takes no option --format", 1},
        {"dump " + page + " --group=yes", "--group takes no value", 1},
        {"dump " + page + " --format", "--format needs a value", 1},
        {"dump " + page + " -o", "-o needs a value", 1},
        {"dump " + page + " --format pdf", "--format takes json, page or alto, not 'pdf'", 1},
        {"dump " + page + " --format json --mets m.xml", "--mets goes with --format alto", 1},
        {"dump " + page + " --format alto --mets m.xml", "--mets needs the ALTO in a file (-o OUT.xml)", 1},
        {"dump", "dump needs FILE", 1},
        {"render " + page, "render needs FILE and OUT", 1},
        {"dump " + page + " extra", "unexpected argument 'extra' (dump takes FILE)", 1},
        {"version now", "unexpected argument 'now' (version takes none)", 1},
        // A batch exits 1 when a page is not ok, so its bad usage exits 2, as publishing's.
        {"batch " + page, "batch needs --out DIR", 2},
        {"batch --out " + dir.File("o"), "batch needs a FILE or FOLDER", 2},
        {batch + " --jobs 0", "--jobs takes a whole number of at least 1, not '0'", 2},
        {batch + " --jobs=-2", "--jobs takes a whole number of at least 1, not '-2'", 2},
        {batch + " --timeout 0", "--timeout takes seconds above 0, up to a day (86400), not '0'", 2},
        {batch + " --timeout 2s", "--timeout takes seconds above 0, up to a day (86400), not '2s'", 2},
        {batch + " --timeout nan", "--timeout takes seconds above 0, up to a day (86400), not 'nan'", 2},
        {batch + " --timeout 1e9", "--timeout takes seconds above 0, up to a day (86400), not '1e9'", 2},
        {"archive " + package + " --out " + dir.File("o") + " --title", "--title needs a value", 2},
        {"search " + package + " q --limit 1.5", "--limit takes a whole number of at least 1, not '1.5'", 2},
        {"serve " + package + " --port 70000", "--port takes a port number from 0 to 65535, not '70000'", 2},
        {"index " + package + " --group", "index takes no option --group", 2},
    };
    // Each case runs the real program, and the arguments label any failure.
    for (const auto& c : cases) {
        const RunResult run = RunCli(c.arguments);
        // The exact match allows only the prefixed message, as one line, on stderr.
        EXPECT_EQ(run.err, "kestrum: " + c.says + "\n") << c.arguments;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
    // No case may create the batch output folder o, so each failing batch must stop before it
    // writes anything.
    EXPECT_FALSE(fs::exists(dir.File("o")));
}

TEST(CliCommandLine, OptionsTakeTheirUsualSpellings) {
    TempDir dir;
    // The page's name starts with '-', so it reads as an option unless it follows "--" or is given
    // by its folder's path.
    testing::WritePsExportPage(dir, "-page.ps");
    // A value after '=' and a format in capitals.
    RunResult run = RunCli("dump --format=ALTO " + dir.File("-page.ps") + " -o " + dir.File("a.xml"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The ALTO root in a.xml shows that "ALTO" in capitals chose the format and that -o took the
    // value that follows it.
    EXPECT_NE(testing::ReadFile(dir.File("a.xml")).find("<alto"), std::string::npos);
    // After "--", a page whose name starts with '-'.
    const std::string inDir = "cd '" + dir.Path() + "' && " + KESTRUM_CLI_PATH + " ";
    // "Page" in mixed case chooses PAGE XML, and "--" ends the options so that -page.ps is taken
    // as a file.
    run = RunShell(inDir + "dump --format Page -- -page.ps");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Without -o, the PAGE XML (root PcGts) goes to stdout.
    EXPECT_NE(run.out.find("<PcGts"), std::string::npos);
    // Seconds in decimals.
    run = RunShell(inDir + "batch --out out --timeout 30.5 --jobs=1 -- -page.ps");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The batch names each result after its page with ".json" appended, inside the --out folder.
    EXPECT_TRUE(fs::exists(dir.File("out/-page.ps.json")));
}

// Both spellings name this program's version and that of the library it runs with,
// which the loader finds under libkestrum.so.VERSION.
TEST(CliCommandLine, VersionNamesTheProgramAndTheLibrary) {
    // canonical follows the links of the module path to the file the loader finds, and its name
    // then yields the text after ".so.".
    const std::string library = fs::canonical(KESTRUM_MODULE_PATH).filename().string();
    const std::string version = library.substr(library.find(".so.") + 4);
    // The option and the command must print the same line.
    for (const char* arguments : {"--version", "version"}) {
        const RunResult run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 0) << arguments;
        EXPECT_EQ(run.out, "kestrum " + version + " (libkestrum " + version + ")\n") << arguments;
    }
}

}  // namespace
}  // namespace kestrum
