// Reading a page's text and boxes back from its ALTO file, and refusing files that are
// not ALTO in pixels.
#include "publish/AltoText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace kestrum::publish {
namespace {

// Wraps a layout in an ALTO v4 root with the given measurement unit, pixels unless told otherwise.
std::string Alto(const std::string& layout, const std::string& unit = "pixel") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<alto xmlns=\"http://www.loc.gov/standards/alto/ns-v4#\"><Description><MeasurementUnit>" +
           unit + "</MeasurementUnit></Description><Layout><Page><PrintSpace>" + layout +
           "</PrintSpace></Page></Layout></alto>\n";
}

// ReadAlto takes a path, so the XML is first written to a file in a temporary folder.
bool Read(const std::string& xml, std::vector<AltoBlock>& blocks, std::string& error) {
    testing::TempDir dir;
    return ReadAlto(dir.Write("p.xml", xml), blocks, error);
}

TEST(AltoText, ReadsEachLinesTextHyphenAndBox) {
    struct Case {
        const char* name;
        std::string line;
        std::string text;
        bool hyphenated;
        Box box;
    };
    // The block's own box is the last fallback for a line box.
    const std::string block = "<TextBlock ID=\"b\" HPOS=\"1\" VPOS=\"2\" WIDTH=\"300\" HEIGHT=\"400\">";
    // Without a line box, the words' boxes are joined: x from 5, y from 4, right edge 20 + 10 = 30
    // and bottom edge 6 + 10 = 16, giving width 25 and height 12.
    const Case cases[] = {
        {"words, spaces and a hyphen",
         "<TextLine ID=\"l\" HPOS=\"10\" VPOS=\"20\" WIDTH=\"30\" HEIGHT=\"40\"><String CONTENT=\"New\"/><SP/>"
         "<SP/><String CONTENT=\"Yo\"/><HYP CONTENT=\"-\"/></TextLine>",
         "New Yo",
         true,
         {10, 20, 30, 40}},
        {"a hyphen inside the line",
         "<TextLine ID=\"l\" HPOS=\"10\" VPOS=\"20\" WIDTH=\"30\" HEIGHT=\"40\"><String CONTENT=\"a\"/><HYP/>"
         "<String CONTENT=\"b\"/></TextLine>",
         "ab",
         false,
         {10, 20, 30, 40}},
        {"references and fractions",
         "<TextLine ID=\"l\" HPOS=\"10.4\" VPOS=\"19.6\" WIDTH=\"30\" HEIGHT=\"40\">"
         "<String CONTENT=\"&amp;&#x4E2D;&lt;\"/></TextLine>",
         "&\xE4\xB8\xAD<",
         false,
         {10, 20, 30, 40}},
        {"ampersands side by side and at the end",
         "<TextLine ID=\"l\" HPOS=\"10\" VPOS=\"20\" WIDTH=\"30\" HEIGHT=\"40\">"
         "<String CONTENT=\"a&amp;&amp;b&amp;\"/></TextLine>",
         "a&&b&",
         false,
         {10, 20, 30, 40}},
        {"no line box: the words' boxes",
         "<TextLine ID=\"l\"><String CONTENT=\"a\" HPOS=\"5\" VPOS=\"6\" WIDTH=\"10\" HEIGHT=\"10\"/><SP/>"
         "<String CONTENT=\"b\" HPOS=\"20\" VPOS=\"4\" WIDTH=\"10\" HEIGHT=\"10\"/></TextLine>",
         "a b",
         false,
         {5, 4, 25, 12}},
        {"no box at all: the block's",
         "<TextLine ID=\"l\" HPOS=\"x\" VPOS=\"1\" WIDTH=\"1\" HEIGHT=\"1\"><String CONTENT=\"a\"/></TextLine>",
         "a",
         false,
         {1, 2, 300, 400}},
    };
    // Two SP elements give one space. A HYP at the line's end only sets hyphenated, while one
    // inside adds nothing and leaves the flag off. Entity and character references are decoded,
    // with the latter written as UTF-8, and the fractional positions 10.4 and 19.6 round to 10 and
    // 20. An unreadable HPOS drops the whole line box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AltoBlock> blocks;
        std::string error;
        ASSERT_TRUE(Read(Alto(block + c.line + "</TextBlock>"), blocks, error)) << error;
        ASSERT_EQ(blocks.size(), 1u);
        ASSERT_EQ(blocks[0].lines.size(), 1u);
        const AltoLine& line = blocks[0].lines[0];
        EXPECT_EQ(blocks[0].id, "b");
        EXPECT_EQ(line.id, "l");
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.hyphenated, c.hyphenated);
        EXPECT_EQ(line.box.x, c.box.x);
        EXPECT_EQ(line.box.y, c.box.y);
        EXPECT_EQ(line.box.w, c.box.w);
        EXPECT_EQ(line.box.h, c.box.h);
    }
}

TEST(AltoText, FindsBlocksAtAnyDepthOfTheFirstLayoutOnly) {
    auto block = [](const std::string& id, const std::string& lines) {
        return "<TextBlock ID=\"" + id + "\">" + lines + "</TextBlock>";
    };
    const std::string line = "<TextLine ID=\"l\"><String CONTENT=\"x\"/></TextLine>";
    const std::string xml = "<a:alto xmlns:a=\"http://www.loc.gov/standards/alto/ns-v4#\"><a:Layout><a:ComposedBlock>" +
                            block("nested", line) + "</a:ComposedBlock>" +
                            block("blank", "<TextLine ID=\"e\"><SP/></TextLine>") +
                            "<a:TextBlock ID=\"prefixed\"><a:TextLine ID=\"l\"><a:String CONTENT=\"y\"/></a:TextLine>" +
                            block("inner", line) + "</a:TextBlock></a:Layout><a:Layout>" +
                            block("second layout", line) + "</a:Layout></a:alto>";
    std::vector<AltoBlock> blocks;
    std::string error;
    // Blocks inside a ComposedBlock are found with or without the prefix. The blank block is not
    // listed, the block nested in "prefixed" neither counts on its own nor adds its line there,
    // and the second Layout is ignored.
    ASSERT_TRUE(Read(xml, blocks, error)) << error;
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].id, "nested");
    EXPECT_EQ(blocks[1].id, "prefixed");
    ASSERT_EQ(blocks[1].lines.size(), 1u);
    EXPECT_EQ(blocks[1].lines[0].text, "y");
}

TEST(AltoText, RefusesWhatIsNotAltoInPixels) {
    struct Case {
        const char* name;
        std::string xml;
        const char* error;
    };
    const std::string line = "<TextBlock ID=\"b\"><TextLine ID=\"l\"><String CONTENT=\"x\"/></TextLine></TextBlock>";
    const Case cases[] = {
        {"another root", "<mets><Layout>" + line + "</Layout></mets>", "is not an ALTO file"},
        {"tenths of a millimetre", Alto(line, " mm10 "), "measures in mm10"},
        {"a document type",
         "<!DOCTYPE alto [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>" +
             Alto("<TextBlock><TextLine><String CONTENT=\"&b;\"/></TextLine></TextBlock>"),
         "document type declaration"},
        {"cut short", Alto(line).substr(0, 200), "is not XML"},
        {"empty", "", "is not XML"},
    };
    // The unit is compared after trimming its spaces; a document type declaration is refused
    // outright, entity definitions included, and the error text is matched by substring.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AltoBlock> blocks;
        std::string error;
        EXPECT_FALSE(Read(c.xml, blocks, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::vector<AltoBlock> blocks;
    std::string error;
    // A file that cannot be opened gives its own message.
    EXPECT_FALSE(ReadAlto("/nonexistent/p.xml", blocks, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

}  // namespace
}  // namespace kestrum::publish
