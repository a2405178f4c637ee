// The page proof: size, what is drawn from which record, and the character fonts.
#include "model/PageInfo.h"
#include "image/Image.h"
#include "platform/Draw.h"
#include "psreader/PSParser.h"
#include "psreader/Render.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using testing::TempDir;

// The value an unpainted pixel reads back as; the checks below compare against it to tell drawn
// from undrawn spots.
constexpr Colour kWhite = 0x00FFFFFF;

// A reader holding a page of the given size in points and no records.
void SetPagePoints(CPSParser& reader, double width, double height) {
    // Page sizes are held in page units, 7420 to every 72 points, so a page 100 points wide is
    // stored as about 10305.56 units.
    reader.m_dPageWidth = width * 7420 / 72;
    reader.m_dPageHeight = height * 7420 / 72;
}

// Builds a rule record: two identical character entries carry the rule font, the pen width in
// wCode and the colour, while the points list gives the path the rule follows.
CBaseBlock RuleBlock(std::vector<Point> points, uint16_t width, uint32_t colour) {
    CBaseBlock block;
    block.m_nKind = kBlockRuleOrBox;
    St_WordInfo pen;
    pen.EditStyle([&](CharStyle& s) { s.strFontName = kRuleFont; });
    pen.wCode = width;
    pen.EditStyle([&](CharStyle& s) { s.crColor = colour; });
    block.m_arrChars = {pen, pen};
    block.m_arrPoints = std::move(points);
    return block;
}

// Builds a box record whose only character entry carries the fill colour; the rectangle itself
// lies in m_rcBox.
CBaseBlock BoxBlock(const Rect& box, uint32_t colour) {
    CBaseBlock block;
    block.m_nKind = kBlockRuleOrBox;
    St_WordInfo brush;
    brush.EditStyle([&](CharStyle& s) { s.crColor = colour; });
    block.m_arrChars = {brush};
    block.m_rcBox = box;
    return block;
}

// Page units of a pixel position at scale 2 (one point is two pixels).
int32_t Units(int32_t pixels) { return pixels * 7420 / 144 + 1; }

// The bitmap is two pixels per point, so 595 by 842 points gives 1190 by 1684 pixels, and -50 by
// 40 gives 100 by 80 through the absolute value.
TEST(PsRender, PageSizeInPixelsAndPixelSizeFlag) {
    TempDir dir;
    struct Case {
        double width, height;
        bool setPixelSize;
        double expectWidth, expectHeight;
    } cases[] = {
        {595, 842, true, 1190, 1684},
        {-50, 40, true, 100, 80},  // a negative width still gives a bitmap of the absolute size
        {50, 40, false, 7, 9},     // the embedded-document preview leaves the sizes alone
    };
    for (const auto& c : cases) {
        CPSParser reader;
        SetPagePoints(reader, c.width, c.height);
        // Odd preset sizes let the case with the flag off show that the page info keeps them
        // untouched.
        reader.m_pPageInfo->m_dImageWidth = 7;
        reader.m_pPageInfo->m_dImageHeight = 9;
        std::string out = dir.File("page.jpg");
        ASSERT_TRUE(reader.RenderPageImage(out, c.setPixelSize)) << c.width;
        EXPECT_EQ(reader.m_pPageInfo->m_dImageWidth, c.expectWidth);
        EXPECT_EQ(reader.m_pPageInfo->m_dImageHeight, c.expectHeight);
        CxImage written(out, CXIMAGE_FORMAT_JPG);
        ASSERT_TRUE(written.IsValid());
        // The JPEG width is checked in every case, the flag-off case included, where 50 points
        // still gives 100 pixels.
        EXPECT_EQ(written.GetWidth(), static_cast<uint32_t>(std::abs(c.width) * 2));
    }
}

// A reader whose page size was never set is refused, and so is one of 1e9 points a side, which
// would be 2e9 pixels at this scale.
TEST(PsRender, EmptyOrHugePageIsNotDrawn) {
    TempDir dir;
    CPSParser empty;
    EXPECT_FALSE(empty.RenderPageImage(dir.File("a.jpg"), true));
    CPSParser huge;
    SetPagePoints(huge, 1e9, 1e9);
    EXPECT_FALSE(huge.RenderPageImage(dir.File("b.jpg"), true));
}

TEST(PsRender, DrawsRulesAndBoxesFromTheirRecords) {
    CPSParser reader;
    SetPagePoints(reader, 100, 100);
    // A red rule across y = 50 px, a one-point rule (drawn by nobody), a green box.
    reader.m_arrBlocks.push_back(
        RuleBlock({MakePoint(Units(20), Units(50)), MakePoint(Units(180), Units(50))}, 300, 0x0000FF));
    // A rule of a single point, red and ten times as wide as the first, whose spot at pixel (100,
    // 150) must stay white.
    reader.m_arrBlocks.push_back(RuleBlock({MakePoint(Units(100), Units(150))}, 3000, 0x0000FF));
    // The box spans pixels (20, 100) to (60, 140), so (40, 120) lies inside it and (150, 120)
    // outside.
    reader.m_arrBlocks.push_back(BoxBlock(MakeRect(Units(20), Units(100), Units(60), Units(140)), 0x00FF00));

    // The 200 by 200 bitmap matches the 100-point page at two pixels per point; Units maps pixel
    // 50 to 50 x 7420 / 144 + 1 = 2577 page units.
    DrawBitmap bitmap(200, 200);
    DrawContext dc(bitmap);
    dc.SetPrinting(true);
    reader.DrawPage(dc);

    // The border value 0x00FF0000 is blue while the rule colour 0x0000FF is red, so colour values
    // here keep blue in the high byte.
    EXPECT_EQ(bitmap.PixelAt(0, 0), 0x00FF0000u) << "blue page border";
    EXPECT_EQ(bitmap.PixelAt(100, 50), 0x0000FFu) << "the rule";
    EXPECT_EQ(bitmap.PixelAt(100, 150), kWhite) << "a rule of one point is not drawn";
    EXPECT_EQ(bitmap.PixelAt(40, 120), 0x00FF00u) << "the box";
    EXPECT_EQ(bitmap.PixelAt(150, 120), kWhite);
}

TEST(PsRender, ParagraphMarkersDrawNothing) {
    CPSParser reader;
    SetPagePoints(reader, 50, 50);
    CBaseBlock block;
    block.m_nKind = kBlockBody;
    block.m_arrChars = {St_WordInfo::ParagraphMarker(), St_WordInfo::ParagraphMarker()};
    reader.m_arrBlocks.push_back(block);

    DrawBitmap bitmap(100, 100);
    DrawContext dc(bitmap);
    reader.DrawPage(dc);
    // The scan leaves out the outermost row and column of pixels, where the page border is drawn.
    for (int y = 1; y < 99; ++y)
        for (int x = 1; x < 99; ++x) ASSERT_EQ(bitmap.PixelAt(x, y), kWhite) << x << "," << y;
}

TEST(PsRender, CharacterFonts) {
    St_WordInfo ten;  // a 10-point character: 1030 page units, 9 whole points
    ten.EditStyle([](CharStyle& s) { s.nWidth = s.nHeight = 1030; });
    ten.wCode = 0xD6D0;
    // A two-byte code gives character set 134, and a character whose width equals its height gives
    // width 0.
    FontRequest f = CharacterFont(ten, 2.0f);
    EXPECT_EQ(f.nHeight, -20);
    EXPECT_EQ(f.nWidth, 0);
    EXPECT_EQ(f.nCharSet, 134);
    EXPECT_EQ(f.nEscapement, 0);

    St_WordInfo narrow = ten;
    narrow.EditStyle([&](CharStyle& s) { s.nWidth = 2060; });  // 9 whole half points: trunc(9 x 1.04 x 2 + 1) = 19
    narrow.wCode = 'A';
    // An angle of 90 comes out as escapement 2700, that is 270 degrees counted in tenths of a
    // degree.
    narrow.EditStyle([&](CharStyle& s) { s.fAngle = 90.0f; });
    f = CharacterFont(narrow, 2.0f);
    EXPECT_EQ(f.nWidth, 19);
    EXPECT_EQ(f.nCharSet, 0);
    EXPECT_EQ(f.nEscapement, 2700);
    EXPECT_EQ(f.nWeight, 400);
    EXPECT_EQ(f.nClipPrecision, 16);

    St_WordInfo longName = ten;
    longName.EditStyle([&](CharStyle& s) { s.strFontName = std::string(40, 'F'); });
    // A face name of 40 bytes is cut to its first 31.
    EXPECT_EQ(CharacterFont(longName, 2.0f).strFaceName.size(), 31u);
}

TEST(PsRender, DrawsCharactersAsGlyphs) {
    CPSParser reader;
    SetPagePoints(reader, 60, 40);
    CBaseBlock block;
    block.m_nKind = kBlockTitle;
    // One title record holding one 20-point character; the bitmap is 120 by 80 pixels for the 60
    // by 40 point page.
    block.m_rcBox = MakeRect(1000, 0, 0, 0);
    St_WordInfo ch;
    ch.EditStyle([](CharStyle& s) { s.nWidth = s.nHeight = 2060; });  // 20 points
    ch.nY = 2500;
    ch.wCode = 0xD6D0;  // 中
    block.m_arrChars = {ch};
    reader.m_arrBlocks.push_back(block);

    DrawBitmap bitmap(120, 80);
    DrawContext dc(bitmap);
    reader.DrawPage(dc);
    int dark = 0;
    for (int y = 1; y < 79; ++y)
        for (int x = 1; x < 119; ++x) dark += bitmap.PixelAt(x, y) != kWhite;
    // At least 21 dark pixels show a glyph was drawn, and fewer than half of the 118 x 78 inner
    // pixels (4602) show it was not drawn as a filled block.
    EXPECT_GT(dark, 20);
    EXPECT_LT(dark, 118 * 78 / 2);
}

}  // namespace
}  // namespace kestrum
