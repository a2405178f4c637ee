// The archive exports of both readers, validated against the official schemas and
// read back with an XML tool that knows nothing of kestrum.
#include "tests/cli/CliRun.h"
#include "tests/cli/ExportPages.h"
#include "tests/cli/Schemas.h"
#include "tests/support/InterleavedArticles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kestrum {
namespace {

using testing::HaveSchemas;
using testing::kSchemas;
using testing::RunCli;
using testing::RunResult;
using testing::RunShell;
using testing::SchemaErrors;
using testing::TempDir;
using testing::XPath;

struct ExportCase {
    const char* name;
    std::string page;
    std::string options;
};

TEST(CliExport, EveryFileValidatesAgainstItsSchema) {
    if (!HaveSchemas()) GTEST_SKIP() << "no schemas at " << kSchemas << " (a copy of shared/ beside the repository)";
    TempDir dir;
    std::string ps = testing::WritePsExportPage(dir);
    ASSERT_EQ(RunCli("render " + ps + " " + dir.File("preview.jpg")).exitCode, 0);
    const ExportCase cases[] = {
        {"PostScript page", ps, ""},
        {"PostScript page with a preview image", ps, "--page-image " + dir.File("preview.jpg")},
        {"S2 page, grouped", testing::WriteS2ExportPage(dir), "--group"},
        {"S2 page, one article per block", testing::WriteS2ExportPage(dir), ""},
        {"PostScript page of interleaved stories", dir.Write("stories.ps", testing::InterleavedArticlesPage()), ""},
    };
    for (const auto& c : cases) {
        std::string base = dir.File(c.name);
        for (char& ch : base) ch = ch == ' ' || ch == ',' ? '-' : ch;
        std::string q = " '" + base;
        ASSERT_EQ(RunCli("dump " + c.page + " " + c.options + " --format page -o" + q + ".page.xml'").exitCode, 0)
            << c.name;
        ASSERT_EQ(RunCli("dump " + c.page + " " + c.options + " --format alto -o" + q + ".alto.xml' --mets" + q +
                         ".mets.xml'")
                      .exitCode,
                  0)
            << c.name;
        EXPECT_EQ(SchemaErrors(base + ".page.xml", "pagecontent-2019-07-15.xsd"), "") << c.name;
        EXPECT_EQ(SchemaErrors(base + ".alto.xml", "alto-4-4.xsd"), "") << c.name;
        EXPECT_EQ(SchemaErrors(base + ".mets.xml", "mets-1.12.1.xsd"), "") << c.name;
    }
}

// What a reader of the files relies on: regions typed by kind, the picture, the
// text as the page has it, the articles pointing at ALTO IDs.
TEST(CliExport, FilesHoldThePageContent) {
    TempDir dir;
    std::string ps = testing::WritePsExportPage(dir);
    std::string s2 = testing::WriteS2ExportPage(dir);
    ASSERT_EQ(RunCli("dump " + ps + " --format page -o " + dir.File("ps.page.xml")).exitCode, 0);
    ASSERT_EQ(RunCli("dump " + ps + " --format alto -o " + dir.File("ps.alto.xml")).exitCode, 0);
    ASSERT_EQ(
        RunCli("dump " + s2 + " --format alto -o " + dir.File("s2.alto.xml") + " --mets " + dir.File("s2.mets.xml"))
            .exitCode,
        0);
    const std::string page = dir.File("ps.page.xml");
    const std::string heading = "//*[local-name()='TextRegion'][@type='heading']";
    const std::string paragraph = "//*[local-name()='TextRegion'][@type='paragraph']";
    EXPECT_EQ(XPath(page, "count(" + heading + ")"), "1");
    EXPECT_EQ(XPath(page, "count(" + paragraph + ")"), "1");
    EXPECT_EQ(XPath(page, "string(" + paragraph + "/@readingDirection)"), "left-to-right");
    EXPECT_EQ(XPath(page, "count(//*[local-name()='ImageRegion'])"), "1");
    EXPECT_NE(XPath(page, "string(" + paragraph + "//*[local-name()='Unicode'])").find("a&b <c> ]]>"),
              std::string::npos);
    // 2800 page units are 27.17 points.
    EXPECT_EQ(XPath(page, "string(" + heading + "/*[local-name()='TextStyle']/@fontSize)"), "27.17");
    EXPECT_EQ(XPath(dir.File("ps.alto.xml"), "string(//*[local-name()='String'][@CONTENT='a&b'][1]/@CONTENT)"), "a&b");
    EXPECT_EQ(XPath(dir.File("ps.alto.xml"), "count(//*[local-name()='Illustration'])"), "1");
    // The reading order: the headline's article, then the body's, each naming its block.
    const std::string group = "(//*[local-name()='ReadingOrder']/*[local-name()='OrderedGroup'])";
    auto firstString = [&](int n) {
        return XPath(dir.File("ps.alto.xml"),
                     "string(//*[@ID=" + group + "[" + std::to_string(n) +
                         "]/*[local-name()='ElementRef']/@REF]//*[local-name()='String'][1]/@CONTENT)");
    };
    EXPECT_EQ(XPath(dir.File("ps.alto.xml"), "count(" + group + ")"), "2");
    EXPECT_EQ(firstString(1), "\xE6\x98\xA5");
    EXPECT_EQ(firstString(2), "\xE6\x9C\xAC");

    const std::string mets = dir.File("s2.mets.xml");
    std::string articles = XPath(mets, "count(//*[local-name()='div'][@TYPE='ARTICLE'])");
    EXPECT_NE(articles, "0");
    std::string first = XPath(mets, "string((//*[local-name()='area'])[1]/@BEGIN)");
    EXPECT_EQ(XPath(dir.File("s2.alto.xml"), "count(//*[@ID='" + first + "'])"), "1") << first;
    EXPECT_EQ(XPath(mets, "count(//*[local-name()='div'][@TYPE='ILLUSTRATION'])"), "1");
}

// Every printed line is one TextLine holding its characters' boxes, in ALTO and PAGE.
TEST(CliExport, PrintedLinesComeWithTheirBoxes) {
    TempDir dir;
    const std::string ps = testing::WritePsExportPage(dir);
    ASSERT_EQ(RunCli("dump " + ps + " --format page -o " + dir.File("ps.page.xml")).exitCode, 0);
    ASSERT_EQ(RunCli("dump " + ps + " --format alto -o " + dir.File("ps.alto.xml")).exitCode, 0);
    const std::string alto = dir.File("ps.alto.xml"), page = dir.File("ps.page.xml");
    auto node = [](const std::string& name) { return "*[local-name()='" + name + "']"; };
    // The headline's one row and the body's four, which are one paragraph.
    EXPECT_EQ(XPath(page, "count(//" + node("TextRegion") + "[@type='heading']/" + node("TextLine") + ")"), "1");
    EXPECT_EQ(XPath(page, "count(//" + node("TextRegion") + "[@type='paragraph']/" + node("TextLine") + ")"), "4");
    EXPECT_EQ(XPath(page, "count(//" + node("TextLine") + "/" + node("Baseline") + ")"), "5");
    EXPECT_EQ(XPath(alto, "count(//" + node("TextLine") + ")"), "5");
    EXPECT_EQ(XPath(alto, "count(//" + node("TextLine") + "[@BASEDIRECTION='ltr'])"), "5");

    // The body's second row stands at y 9000 + 1100; its first character, 920 units
    // wide, rises 736 above it from x 5000. The proof has 144 pixels per inch of 7420
    // units: back in page units, each side lies within one pixel of the record.
    const std::string first = "(//" + node("TextBlock") + "[count(" + node("TextLine") + ")=4]/" + node("TextLine") +
                              ")[2]/" + node("String") + "[1]";
    const double unitsPerPixel = 7420.0 / 144;
    const double left = std::stod(XPath(alto, "string(" + first + "/@HPOS)")) * unitsPerPixel;
    const double top = std::stod(XPath(alto, "string(" + first + "/@VPOS)")) * unitsPerPixel;
    const double right = left + std::stod(XPath(alto, "string(" + first + "/@WIDTH)")) * unitsPerPixel;
    const double bottom = top + std::stod(XPath(alto, "string(" + first + "/@HEIGHT)")) * unitsPerPixel;
    EXPECT_NEAR(left, 5000, unitsPerPixel);
    EXPECT_NEAR(top, 10100 - 736, unitsPerPixel);
    EXPECT_NEAR(right, 5920, unitsPerPixel);
    EXPECT_NEAR(bottom, 10100 - 736 + 920, unitsPerPixel);

    // Vertical S2 text: columns top to bottom, read from the right (glyphs of size 100,
    // columns 125 apart), in pixels of the page's proof: back in S2 units within a pixel.
    testing::S2Writer s2;
    s2.ShortHeader(10000, 14000).VerticalTextBlock(3000, 1000, 5, {"\xB0\xA1\xB0\xA2\xB0\xA3", "\xB0\xA4\xB0\xA5"});
    const std::string columns = dir.Write("columns.s2", s2.Data());
    ASSERT_EQ(RunCli("dump " + columns + " --format alto -o " + dir.File("s2.alto.xml")).exitCode, 0);
    ASSERT_EQ(RunCli("dump " + columns + " --format page -o " + dir.File("s2.page.xml")).exitCode, 0);
    const std::string s2Alto = dir.File("s2.alto.xml");
    EXPECT_EQ(XPath(s2Alto, "count(//" + node("TextLine") + "[@BASEDIRECTION='ttb'])"), "2");
    EXPECT_EQ(XPath(dir.File("s2.page.xml"), "count(//" + node("TextLine") + "/" + node("Baseline") + ")"), "2");
    const double unitsPerPixelX = 10000 / std::stod(XPath(s2Alto, "string(//" + node("Page") + "/@WIDTH)"));
    const double unitsPerPixelY = 14000 / std::stod(XPath(s2Alto, "string(//" + node("Page") + "/@HEIGHT)"));
    auto units = [&](const std::string& path, double perPixel) {
        return std::stod(XPath(s2Alto, "string(" + path + ")")) * perPixel;
    };
    const std::string second = "(//" + node("TextLine") + ")[2]";
    EXPECT_NEAR(units(second + "/@HPOS", unitsPerPixelX), 2875, unitsPerPixelX);
    EXPECT_NEAR(units(second + "/@VPOS", unitsPerPixelY), 1000, unitsPerPixelY);
    EXPECT_NEAR(units(second + "/@HEIGHT", unitsPerPixelY), 200, 2 * unitsPerPixelY);
    EXPECT_NEAR(units(second + "/" + node("String") + "[2]/@VPOS", unitsPerPixelY), 1100, unitsPerPixelY);
    if (!HaveSchemas()) GTEST_SKIP() << "no schemas at " << kSchemas;
    EXPECT_EQ(SchemaErrors(s2Alto, "alto-4-4.xsd"), "");
    EXPECT_EQ(SchemaErrors(dir.File("s2.page.xml"), "pagecontent-2019-07-15.xsd"), "");
}

// A text block's printed lines in JSON: each line's box, baseline, direction and text,
// and one box per character of the text, in page units as the page sets them.
TEST(CliExport, JsonLinesCarryTheirCharactersBoxes) {
    TempDir dir;
    testing::S2Writer columns;
    columns.ShortHeader(10000, 14000)
        .VerticalTextBlock(3000, 1000, 5, {"\xB0\xA1\xB0\xA2\xB0\xA3", "\xB0\xA4\xB0\xA5"});
    struct LineCase {
        const char* name;
        std::string page;
        size_t lines;  // the block's lines, which tells the block
        size_t line;
        std::string text;
        const char* direction;
        int baseline;
        std::vector<int> firstChar, lastChar, box;
        size_t chars;
    };
    const LineCase cases[] = {
        // The body's second row: 17 characters of 920 units from x 5000, standing on y 10100
        // and rising 736 above it.
        {"PostScript row",
         testing::WritePsExportPage(dir),
         4,
         1,
         "\xE6\x9C\xAC\xE6\x8A\xA5 a&b <c> ]]> \xE6\x9C\xAC\xE6\x8A\xA5",
         "ltr",
         10100,
         {5000, 9364, 5920, 10284},
         {19720, 9364, 20640, 10284},
         {5000, 9364, 20640, 10284},
         17},
        // The second column of glyphs of 100, 125 left of the first, read from the right.
        {"S2 column",
         dir.Write("columns.s2", columns.Data()),
         2,
         1,
         "\xE6\x8C\xA8\xE5\x93\x8E",
         "ttb",
         2925,
         {2875, 1000, 2975, 1100},
         {2875, 1100, 2975, 1200},
         {2875, 1000, 2975, 1200},
         2},
    };
    for (const LineCase& c : cases) {
        const RunResult r = RunCli("dump " + c.page);
        ASSERT_EQ(r.exitCode, 0) << c.name;
        const nlohmann::json doc = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_TRUE(doc.is_object()) << c.name;
        const nlohmann::json* block = nullptr;
        auto look = [&](const nlohmann::json& b) {
            if (b.is_object() && b.contains("lines") && b["lines"].size() == c.lines) block = &b;
        };
        for (const nlohmann::json& b : doc["textBlocks"]) look(b);
        for (const nlohmann::json& article : doc["articles"])
            for (const char* role : {"leadTitle", "mainTitle", "subTitle", "body"}) look(article[role]);
        ASSERT_NE(block, nullptr) << c.name << "\n" << r.out;
        const nlohmann::json& line = (*block)["lines"][c.line];
        EXPECT_EQ(line["text"], c.text) << c.name;
        EXPECT_EQ(line["direction"], c.direction) << c.name;
        EXPECT_EQ(line["baseline"], c.baseline) << c.name;
        EXPECT_EQ(line["rect"], nlohmann::json(c.box)) << c.name;
        ASSERT_EQ(line["chars"].size(), c.chars) << c.name << "\n" << line.dump();
        EXPECT_EQ(line["chars"].front(), nlohmann::json(c.firstChar)) << c.name;
        EXPECT_EQ(line["chars"].back(), nlohmann::json(c.lastChar)) << c.name;

        // The lines' texts joined are the block's text without the layout's spaces and breaks.
        auto printed = [](std::string text) {
            for (const char* space : {" ", "\n", "\r", "\xE3\x80\x80"})
                for (size_t at; (at = text.find(space)) != std::string::npos;) text.erase(at, strlen(space));
            return text;
        };
        std::string joined;
        for (const nlohmann::json& l : (*block)["lines"]) joined += l["text"].get<std::string>();
        EXPECT_EQ(printed(joined), printed((*block)["text"])) << c.name;
    }
}

struct SpaceCase {
    const char* name;
    std::string arguments;
    std::string width;
    std::string unit;  // a word of the stated coordinate space
};

// Coordinates are in the page image's pixels: the preview, else the proof the
// component draws; an S2 page too narrow to draw keeps its units.
TEST(CliExport, CoordinatesSayTheirSpace) {
    TempDir dir;
    std::string ps = testing::WritePsExportPage(dir);
    std::string s2 = testing::WriteS2ExportPage(dir);
    ASSERT_EQ(RunCli("render " + ps + " " + dir.File("preview.jpg")).exitCode, 0);
    RunShell("convert " + dir.File("preview.jpg") + " -resize 50% " + dir.File("half.jpg"));
    testing::S2Writer narrowPage;
    narrowPage.ShortHeader(65000, 10);
    std::string narrow = dir.Write("narrow.s2", narrowPage.Data());
    const SpaceCase cases[] = {
        {"proof of an A4 page at 144 ppi", ps, "1190", "proof"},
        {"preview at half the proof", ps + " --page-image " + dir.File("half.jpg"), "595", "preview"},
        {"proof of an S2 page, the longer side at 2381", s2, "1700", "proof"},
        {"S2 page too narrow to draw", narrow, "65000", "S2 page units"},
    };
    for (const auto& c : cases) {
        RunResult r = RunCli("dump " + c.arguments + " --format page");
        ASSERT_EQ(r.exitCode, 0) << c.name;
        std::string file = dir.Write("out.xml", r.out);
        EXPECT_EQ(XPath(file, "string(//*[local-name()='Page']/@imageWidth)"), c.width) << c.name;
        EXPECT_NE(XPath(file, "string(//*[local-name()='Comments'])").find(c.unit), std::string::npos) << c.name;
    }
}

// A file name with XML's special characters ends up in the metadata; the file must
// stay well-formed.
TEST(CliExport, SpecialCharactersInNamesStayWellFormed) {
    TempDir dir;
    std::string page = testing::WritePsExportPage(dir, "a&b<c]]>.ps");
    for (const char* format : {"page", "alto"}) {
        RunResult r = RunCli("dump '" + page + "' --format " + format);
        ASSERT_EQ(r.exitCode, 0) << format;
        std::string file = dir.Write("out.xml", r.out);
        EXPECT_EQ(RunShell("xmllint --noout '" + file + "'").exitCode, 0) << format;
        EXPECT_NE(r.out.find("a&amp;b&lt;c]]&gt;"), std::string::npos) << format;
    }
    // The METS file names its ALTO file by a URI reference: "#", "?", "%" and spaces are
    // no part of a name there unless percent-encoded.
    const std::string alto = dir.File("we#ird %2 ?.alto.xml");
    ASSERT_EQ(RunCli("dump '" + page + "' --format alto -o '" + alto + "' --mets " + dir.File("m.xml")).exitCode, 0);
    EXPECT_EQ(XPath(dir.File("m.xml"), "string(//*[local-name()='FLocat']/@*[local-name()='href'])"),
              "we%23ird%20%252%20%3F.alto.xml");
}

// A PostScript page's articles come from its blocks' article numbers. The stories are
// set in turns in the file and come out whole, headline first; the folio and the
// photo, which belong to no story, stay outside.
TEST(CliExport, PostScriptStoriesFollowTheirArticleNumbers) {
    TempDir dir;
    std::string page = dir.Write("stories.ps", testing::InterleavedArticlesPage());
    const std::string alto = dir.File("a.alto.xml"), mets = dir.File("a.mets.xml"), pageXml = dir.File("a.page.xml");
    ASSERT_EQ(RunCli("dump " + page + " --format alto -o " + alto + " --mets " + mets).exitCode, 0);
    ASSERT_EQ(RunCli("dump " + page + " --format page -o " + pageXml).exitCode, 0);

    const std::string article = "//*[local-name()='div'][@TYPE='ARTICLE']";
    ASSERT_EQ(XPath(mets, "count(" + article + ")"), "3");
    for (const auto& story : testing::kInterleavedStories) {
        const std::string divs = article + "[@ORDER='" + std::to_string(story.number) + "']/*[local-name()='div']";
        EXPECT_EQ(XPath(mets, "count(" + divs + ")"), "2") << story.number;
        EXPECT_EQ(XPath(mets, "string(" + divs + "[1]/@TYPE)"), "HEADLINE") << story.number;
        // The body's ALTO block starts with the story's first word.
        const std::string body = XPath(mets, "string(" + divs + "[2]//*[local-name()='area']/@BEGIN)");
        const std::string firstWord = std::string(story.body).substr(0, std::string(story.body).find(' '));
        EXPECT_EQ(XPath(alto, "string(//*[local-name()='TextBlock'][@ID='" + body +
                                  "']//*[local-name()='String'][1]/@CONTENT)"),
                  firstWord)
            << story.number;
    }
    const std::string loose = "//*[@ID='log-page']/*[local-name()='div'][@TYPE!='ARTICLE']";
    EXPECT_EQ(XPath(mets, "count(" + loose + ")"), "2");  // the folio and the photo
    EXPECT_EQ(XPath(mets, "count(" + loose + "[@TYPE='ILLUSTRATION'])"), "1");

    const std::string groups = "//*[local-name()='OrderedGroupIndexed']";
    EXPECT_EQ(XPath(pageXml, "count(" + groups + ")"), "4");
    EXPECT_EQ(XPath(pageXml, "string(" + groups + "[2]/@caption)"), "Article 2");
    EXPECT_EQ(XPath(pageXml, "count(" + groups + "[4]/*)"), "2");  // outside articles

    RunResult view = RunCli("view " + page + " " + dir.File("view.html"));
    ASSERT_EQ(view.exitCode, 0);
    RunResult html = RunShell("cat " + dir.File("view.html"));
    EXPECT_NE(html.out.find("<b>Article 3</b> (2)"), std::string::npos);
}

// JSON gives every block its article number, and lists the page's articles.
TEST(CliExport, JsonCarriesEachBlocksArticleNumber) {
    TempDir dir;
    RunResult r = RunCli("dump " + dir.Write("stories.ps", testing::InterleavedArticlesPage()));
    ASSERT_EQ(r.exitCode, 0);
    auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = r.out.find(text); at != std::string::npos; at = r.out.find(text, at + 1)) ++n;
        return n;
    };
    for (int story = 1; story <= 3; ++story)
        EXPECT_EQ(count("\"article\":" + std::to_string(story) + ","), 2u) << story;
    EXPECT_EQ(count("\"article\":-1,"), 1u);  // the folio
    EXPECT_EQ(count("\"article\":0,"), 1u);   // the photo names no story
    EXPECT_EQ(count("\"mainTitle\":{"), 3u);
}

}  // namespace
}  // namespace kestrum
