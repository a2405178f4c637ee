// kestrum view in a real browser: headless Chromium loads the page with no script
// errors, fits the page to the window, shows the overlay's colours where the blocks
// are, numbers the reading order without covering text, and a click on an article in
// the list highlights its blocks.
#include "tests/cli/CliRun.h"
#include "tests/cli/ExportPages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace kestrum {
namespace {

using testing::RunCli;
using testing::RunResult;
using testing::RunShell;
using testing::TempDir;

const std::string kChromium =
    "chromium --headless --no-sandbox --disable-gpu --disable-background-networking --hide-scrollbars "
    "--force-device-scale-factor=1 ";

bool HaveChromium() { return RunShell("command -v chromium").exitCode == 0; }

// The average colour of a box of the screenshot, as "r g b".
std::vector<int> MeanColour(const std::string& png, int left, int top, int right, int bottom) {
    std::string geometry = std::to_string(right - left) + "x" + std::to_string(bottom - top) + "+" +
                           std::to_string(left) + "+" + std::to_string(top);
    std::istringstream in(
        RunShell("convert '" + png + "' -crop " + geometry +
                 " +repage -scale 1x1! -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:")
            .out);
    std::vector<int> rgb(3, -1);
    in >> rgb[0] >> rgb[1] >> rgb[2];
    return rgb;
}

// The box of a PAGE region's outline, read from the PAGE export of the same page.
std::vector<int> RegionBox(const std::string& pageXml, const std::string& type) {
    std::string points = RunShell("xmllint --xpath \"string(//*[local-name()='TextRegion'][@type='" + type +
                                  "']/*[local-name()='Coords']/@points)\" '" + pageXml + "'")
                             .out;
    int l = 0, t = 0, r = 0, b = 0, x = 0, y = 0;
    std::sscanf(points.c_str(), "%d,%d %d,%d %d,%d", &l, &t, &x, &y, &r, &b);
    return {l, t, r, b};
}

// The view with a listener for errors before its own script and `probe` after it; the
// probe's text (what it writes into window.result) once the page has settled.
std::string Probe(const TempDir& dir, const std::string& view, const std::string& probe,
                  const std::string& window = "1400,900") {
    std::string html = RunShell("cat " + view).out;
    html.insert(html.find("<head>") + 6,
                "<script>window.errors = []; window.addEventListener('error', function (e) { errors.push(e.message); "
                "});</script>");
    html.insert(html.rfind("</body>"), "<script>" + probe +
                                           "\nsetTimeout(function () { var out = document.createElement('pre'); "
                                           "out.id = 'probe'; out.textContent = 'errors=' + errors.length + ' ' + "
                                           "window.result; document.body.appendChild(out); }, 500);</script>");
    std::string page = dir.Write("probe.html", html);
    std::string dom =
        RunShell(kChromium + "--window-size=" + window + " --virtual-time-budget=3000 --dump-dom file://" + page).out;
    size_t at = dom.find("<pre id=\"probe\">");
    if (at == std::string::npos) return "no probe: " + dom.substr(0, 500);
    return dom.substr(at + 16, dom.find("</pre>", at) - at - 16);
}

TEST(CliView, ScreenshotShowsTheOverlayWhereTheBlocksAre) {
    if (!HaveChromium()) GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it)";
    TempDir dir;
    std::string ps = testing::WritePsExportPage(dir);
    ASSERT_EQ(RunCli("view " + ps + " " + dir.File("view.html")).exitCode, 0);
    ASSERT_EQ(RunCli("dump " + ps + " --format page -o " + dir.File("page.xml")).exitCode, 0);
    // Where the page lies on the screen, and at what zoom, in the same window.
    std::string at = Probe(dir, dir.File("view.html"),
                           "var r = document.getElementById('page').getBoundingClientRect();"
                           "window.result = r.left + ' ' + r.top + ' ' + r.width / 1190;");
    double left = 0, top = 0, zoom = 0;
    ASSERT_EQ(std::sscanf(at.c_str(), "errors=0 %lf %lf %lf", &left, &top, &zoom), 3) << at;
    RunShell("rm " + dir.File("probe.html"));
    RunShell(kChromium + "--window-size=1400,900 --screenshot=" + dir.File("shot.png") + " file://" +
             dir.File("view.html"));
    struct Expect {
        const char* type;
        int strong, weak;  // the channel the kind's colour leads with, and one it lacks
    };
    for (const Expect& e : {Expect{"heading", 0, 2}, Expect{"paragraph", 2, 0}}) {
        std::vector<int> box = RegionBox(dir.File("page.xml"), e.type);
        ASSERT_GT(box[2], box[0]) << e.type;
        auto x = [&](int v) { return static_cast<int>(left + v * zoom); };
        auto y = [&](int v) { return static_cast<int>(top + v * zoom); };
        std::vector<int> rgb =
            MeanColour(dir.File("shot.png"), x(box[0]) + 2, y(box[1]) + 2, x(box[2]) - 2, y(box[3]) - 2);
        EXPECT_GT(rgb[e.strong], rgb[e.weak] + 30) << e.type << ": " << rgb[0] << " " << rgb[1] << " " << rgb[2];
    }
    // Nothing outside the file: the page image is inside it, no address is fetched.
    EXPECT_EQ(RunShell("ls " + dir.Path()).out, "page.ps\npage.xml\nshot.png\nview.html\n");
    EXPECT_EQ(RunShell("grep -c 'src=\"http\\|href=\"http' " + dir.File("view.html")).out, "0\n");
}

// What the probe below reports: the page seen whole, the numbers 1..N over the N regions,
// and numbers that overlap a text region (none may) at the zoom shown.
constexpr const char* kLayoutProbe = R"(
function report() {
  var viewer = document.getElementById('viewer').getBoundingClientRect();
  var page = document.getElementById('page').getBoundingClientRect();
  var whole = page.left >= viewer.left && page.top >= viewer.top && page.right <= viewer.right && page.bottom <= viewer.bottom;
  var numbers = Array.prototype.map.call(document.querySelectorAll('#page .order text'), function (t) { return +t.textContent; });
  var inOrder = numbers.every(function (n, i) { return n === i + 1; });
  var texts = Array.prototype.map.call(document.querySelectorAll('#page .region:not(.picture)'), function (e) { return e.getBoundingClientRect(); });
  var covering = 0;
  document.querySelectorAll('#page .order rect').forEach(function (r) {
    var b = r.getBoundingClientRect();
    if (texts.some(function (t) { return t.left + 0.5 < b.right && b.left + 0.5 < t.right && t.top + 0.5 < b.bottom && b.top + 0.5 < t.bottom; })) ++covering;
  });
  return 'whole=' + whole + ' numbers=' + numbers.length + ' regions=' + document.querySelectorAll('#page .region').length +
         ' inOrder=' + inOrder + ' covering=' + covering;
}
var fitted = report();
document.querySelector('#zoom button[data-zoom="in"]').click();
document.querySelector('#zoom button[data-zoom="in"]').click();
document.querySelector('#zoom button[data-zoom="in"]').click();
setTimeout(function () { window.result = fitted + ' | ' + report(); }, 200);
)";

// At first sight the page fits the window; its reading-order numbers count every region
// once and cover no text, fitted and zoomed in alike, for both formats.
TEST(CliView, PageFitsAndNumbersCoverNoText) {
    if (!HaveChromium()) GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it)";
    TempDir dir;
    // And a page packed with blocks a gutter narrower than a number apart.
    testing::S2Writer packed;
    packed.ShortHeader(10000, 14000);
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 6; ++column)
            packed.TextBlock(uint16_t(300 + column * 1550), int16_t(300 + row * 1350), 5,
                             {"\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1"
                              "\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1"});
    const std::string packedPage = dir.Write("packed.s2", packed.Data());
    for (const std::string& page : {testing::WritePsExportPage(dir), testing::WriteS2ExportPage(dir), packedPage}) {
        SCOPED_TRACE(page);
        ASSERT_EQ(RunCli("view " + page + " " + dir.File("view.html")).exitCode, 0);
        std::string result = Probe(dir, dir.File("view.html"), kLayoutProbe);
        int numbers = -1, regions = -2, covering = -1, zoomedNumbers = -1, zoomedRegions = -2, zoomedCovering = -1;
        char whole[8] = {}, inOrder[8] = {}, zoomedWhole[8] = {}, zoomedInOrder[8] = {};
        ASSERT_EQ(std::sscanf(result.c_str(),
                              "errors=0 whole=%5s numbers=%d regions=%d inOrder=%5s covering=%d | whole=%5s "
                              "numbers=%d regions=%d inOrder=%5s covering=%d",
                              whole, &numbers, &regions, inOrder, &covering, zoomedWhole, &zoomedNumbers,
                              &zoomedRegions, zoomedInOrder, &zoomedCovering),
                  10)
            << result;
        EXPECT_STREQ(whole, "true") << result;
        EXPECT_GE(numbers, 3) << result;
        EXPECT_EQ(numbers, regions) << result;
        EXPECT_STREQ(inOrder, "true") << result;
        EXPECT_EQ(covering, 0) << result;
        EXPECT_STREQ(zoomedWhole, "false") << "zoomed in, the page is larger than the window: " << result;
        EXPECT_EQ(zoomedCovering, 0) << result;
    }
}

TEST(CliView, ClickOnAnArticleHighlightsItsBlocksWithoutScriptErrors) {
    if (!HaveChromium()) GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it)";
    TempDir dir;
    std::string s2 = testing::WriteS2ExportPage(dir);
    ASSERT_EQ(RunCli("view " + s2 + " " + dir.File("view.html")).exitCode, 0);
    std::string result = Probe(dir, dir.File("view.html"), R"(
var item = document.querySelectorAll('#articles li')[1];
item.click();
var group = item.dataset.group;
var all = document.querySelectorAll('#page .region[data-group="' + group + '"]').length;
var lit = document.querySelectorAll('#page .region.highlight').length;
var other = document.querySelectorAll('#page .region.highlight:not([data-group="' + group + '"])').length;
window.result = 'all=' + all + ' lit=' + lit + ' other=' + other;
)");
    int errors = -1, all = -1, lit = -1, other = -1;
    std::sscanf(result.c_str(), "errors=%d all=%d lit=%d other=%d", &errors, &all, &lit, &other);
    EXPECT_EQ(errors, 0) << result;
    EXPECT_GT(all, 0) << result;
    EXPECT_EQ(lit, all) << result;
    EXPECT_EQ(other, 0) << result;
}

// The printed lines are drawn over their blocks, and pointing at one shows its text
// beside the page; a page without text draws none.
TEST(CliView, PrintedLinesShowTheirTextOnHover) {
    TempDir dir;
    const std::string empty = dir.Write("empty.s2", testing::S2Writer().ShortHeader(4000, 12000).Data());
    ASSERT_EQ(RunCli("view " + empty + " " + dir.File("empty.html")).exitCode, 0);
    EXPECT_EQ(RunShell("cat " + dir.File("empty.html")).out.find("class=\"line\""), std::string::npos);

    ASSERT_EQ(RunCli("view " + testing::WritePsExportPage(dir) + " " + dir.File("view.html")).exitCode, 0);
    if (!HaveChromium()) GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it)";
    std::string result = Probe(dir, dir.File("view.html"), R"(
var lines = document.querySelectorAll('#page .line');
lines[0].dispatchEvent(new MouseEvent('mouseenter'));
window.result = 'lines=' + lines.length + ' info=' + document.getElementById('info').textContent.split('\n').pop();
)");
    int errors = -1, lines = -1;
    std::sscanf(result.c_str(), "errors=%d lines=%d", &errors, &lines);
    EXPECT_EQ(errors, 0) << result;
    EXPECT_EQ(lines, 5) << result;  // the headline's row and the body's four
    EXPECT_NE(result.find("info=line: \xE6\x98\xA5\xE5\xAD\xA3\xE8\x8A\xB1\xE5\xB1\x95"), std::string::npos) << result;
}

}  // namespace
}  // namespace kestrum
