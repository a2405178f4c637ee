// The host's own arithmetic and order, checked against values worked out by hand from
// the page's numbers rather than against another output of the same writers.
#include "tests/cli/CliRun.h"
#include "tests/cli/ExportPages.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace kestrum {
namespace {

using testing::RunCli;
using testing::RunShell;
using testing::TempDir;

std::string XPath(const std::string& file, const std::string& expression) {
    std::string value = RunShell("xmllint --xpath \"" + expression + "\" '" + file + "'").out;
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

// An A4 page: a title of article 1, a body line of article 2, and a photo placed at
// (46000, 42000) page units, 12000 by 9000, so that its rectangle is (40000, 37500) to
// (52000, 46500). The proof's pixels are page units x 144 / 7420: 776.28, 727.76,
// 1009.16 and 902.43, truncated to 776, 727, 1009 and 902 (727.76 rounds to 728).
std::string HandWorkedPage(const TempDir& dir) {
    testing::PsPageWriter page;
    page.boundingBox(0, 0, 595, 842);
    page.article(1).translate(5000, 6000).titleBlock().font("JBHGDH", 2800);
    page.show(0, 0, "\xB4\xBA\xBC\xBE", testing::EvenAdvances(2, 2800)).paragraph().endArticle();
    page.article(2).translate(5000, 9000).font("JBHGSS", 920);
    page.show(0, 0, "\xB1\xBE\xB1\xA8", testing::EvenAdvances(2, 920)).endArticle();
    page.picture(46000, 42000, 12000, 9000, "D:\\IMAGES\\photo.jpg");
    const std::string path = dir.File("hand.ps");
    page.write(path);
    return path;
}

TEST(CliHandWorked, PictureRectangleAndPixelsOfTheProof) {
    TempDir dir;
    const std::string page = HandWorkedPage(dir);
    testing::RunResult json = RunCli("dump " + page);
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    ASSERT_EQ(doc["pictures"].size(), 1u);
    EXPECT_EQ(doc["pictures"][0]["rect"], nlohmann::json::parse("[40000, 37500, 52000, 46500]"));  // l, t, r, b

    ASSERT_EQ(RunCli("dump " + page + " --format page -o " + dir.File("hand.page.xml")).exitCode, 0);
    EXPECT_EQ(
        XPath(dir.File("hand.page.xml"), "string(//*[local-name()='ImageRegion']/*[local-name()='Coords']/@points)"),
        "776,727 1009,727 1009,902 776,902");
    // 595 x 842 points at 144 pixels per inch.
    EXPECT_EQ(XPath(dir.File("hand.page.xml"), "string(//*[local-name()='Page']/@imageWidth)"), "1190");

    ASSERT_EQ(RunCli("dump " + page + " --format alto -o " + dir.File("hand.alto.xml") + " --mets " +
                     dir.File("hand.mets.xml"))
                  .exitCode,
              0);
    const std::string illustration = "//*[local-name()='Illustration']";
    EXPECT_EQ(
        XPath(dir.File("hand.alto.xml"), "concat(" + illustration + "/@HPOS, ' ', " + illustration + "/@VPOS, ' ', " +
                                             illustration + "/@WIDTH, ' ', " + illustration + "/@HEIGHT)"),
        "776 727 233 175");
    // The articles in the order of their numbers, counted from 1.
    const std::string articles = "//*[local-name()='div'][@TYPE='ARTICLE']";
    EXPECT_EQ(XPath(dir.File("hand.mets.xml"), "concat(" + articles + "[1]/@ORDER, ' ', " + articles + "[2]/@ORDER)"),
              "1 2");
}

}  // namespace
}  // namespace kestrum
