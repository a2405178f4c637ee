// The printed-line extension as a host reaches it: lines found from where the
// characters stand, each character's box as the page sets it, for both readers.
#include "layout/LayoutCodes.h"
#include "model/TextBlock.h"
#include "platform/CodePage.h"
#include "tests/frame/AdaptorHost.h"
#include "tests/layout/GroupedPage.h"
#include "tests/model/HostSide.h"
#include "tests/support/HostLists.h"
#include "tests/support/PsPageWriter.h"
#include "tests/support/S2Writer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kestrum {
namespace {

using testing::FakeAppExt;
using testing::Hanzi;
using testing::HostRef;
using testing::NewAdaptorFromFactory;
using testing::PsPageWriter;
using testing::TakeItems;
using testing::TempDir;
using testing::Wide;

struct ReadChar {
    RECT box;
    std::u16string text;
};
struct ReadLine {
    KESTRUM_TEXT_LINE info;
    std::u16string text;
    std::vector<ReadChar> chars;
};

// Queries the adaptor for ITextLines. A failed query is recorded by EXPECT_EQ but does not stop
// the test, so the caller then works with whatever pointer the query left, null unless it was
// written.
ITextLines* AskForLines(IDataAdaptor* adaptor) {
    void* pv = nullptr;
    EXPECT_EQ(adaptor->QueryInterface(IID_ITextLines, &pv), S_OK);
    return static_cast<ITextLines*>(pv);
}

// Copies exactly SysStringLen(b) UTF-16 units, so an embedded NUL does not cut the text short, and
// then frees the BSTR. Every BSTR from GetLine or GetText is released here once and must not be
// freed again by the caller. A null BSTR gives an empty string.
std::u16string TakeWide(BSTR b) {
    std::u16string text(b, SysStringLen(b));
    SysFreeString(b);
    return text;
}

// Reads every line of the block in index order. For each one it calls GetLine for the record and
// text, then GetLineChars with room for exactly nChars entries. Each character's text is cut out
// of the line's text by its own offsets, so a wrong nTextStart or nTextLength shows up later in
// CheckLines as a text mismatch.
std::vector<ReadLine> LinesOf(ITextLines* lines, ITextBlock* block) {
    // The -1 start makes the loop run zero times if GetLineCount fails without writing a count.
    LONG count = -1;
    EXPECT_EQ(lines->GetLineCount(block, &count), S_OK);
    std::vector<ReadLine> out;
    for (LONG i = 0; i < count; ++i) {
        ReadLine line{};
        BSTR text = nullptr;
        EXPECT_EQ(lines->GetLine(block, i, &line.info, &text), S_OK);
        line.text = TakeWide(text);
        // nTextLength must count the same UTF-16 units the BSTR holds.
        EXPECT_EQ(static_cast<size_t>(line.info.nTextLength), line.text.size());
        // The buffer is sized from the line's own nChars, so GetLineChars is asked for exactly as
        // many characters as the line reports having.
        std::vector<KESTRUM_TEXT_CHAR> chars(static_cast<size_t>(line.info.nChars));
        LONG got = -1;
        EXPECT_EQ(lines->GetLineChars(block, i, line.info.nChars, chars.data(), &got), S_OK);
        // When the buffer is exactly large enough, the number written must equal the whole
        // character count.
        EXPECT_EQ(got, line.info.nChars);
        for (const KESTRUM_TEXT_CHAR& c : chars)
            line.chars.push_back(
                {c.rcChar, line.text.substr(static_cast<size_t>(c.nTextStart), static_cast<size_t>(c.nTextLength))});
        out.push_back(std::move(line));
    }
    return out;
}

std::u16string BlockText(ITextBlock* block) {
    BSTR text = nullptr;
    EXPECT_EQ(block->GetText(&text), S_OK);
    return TakeWide(text);
}

// The block's text without what the layout adds: spaces, indents and line breaks.
std::u16string Printed(std::u16string text) {
    // Removes only ASCII space, CR, LF and U+3000. The tests require the lines' texts, joined, to
    // equal what remains, so lines may leave out these characters and nothing else.
    std::erase_if(text, [](char16_t c) { return c == u' ' || c == u'\r' || c == u'\n' || c == u'\u3000'; });
    return text;
}

// The expected line: its direction, its characters' boxes as the page sets them, and
// their text.
struct Expected {
    // KESTRUM_LINE_LTR for a row, KESTRUM_LINE_TTB for a column.
    LONG direction;
    // For a row this is the y of the baseline. For the columns in these cases it is the x at the
    // column's middle: the left edge plus half the character size, e.g. 10000 + 3000 + 460 =
    // 13460.
    LONG baseline;
    std::vector<RECT> boxes;
    // Narrow text of the line with two bytes per character: CheckLines takes character c from
    // bytes 2c and 2c+1 and converts it with NarrowToWide.
    std::string gbk;
};

// Boxes of `count` characters of `size`, the first at (left, top), each `step` further
// along the row (or down the column).
std::vector<RECT> Boxes(int32_t left, int32_t top, int count, int32_t step, int32_t size, bool down = false) {
    std::vector<RECT> boxes;
    for (int i = 0; i < count; ++i) {
        const int32_t x = down ? left : left + i * step;
        const int32_t y = down ? top + i * step : top;
        boxes.push_back(MakeRect(x, y, x + size, y + size));
    }
    return boxes;
}

// The line count is asserted first, so a mismatch stops the check before either vector is indexed
// past its end. Each line is then checked for direction, baseline and text, then each character's
// box and text. Finally rcLine must equal the union of the character boxes exactly, with no margin
// added.
void CheckLines(const std::vector<ReadLine>& lines, const std::vector<Expected>& expected, const std::string& what) {
    ASSERT_EQ(lines.size(), expected.size()) << what;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ReadLine& line = lines[i];
        const Expected& want = expected[i];
        SCOPED_TRACE(what + ", line " + std::to_string(i));
        EXPECT_EQ(line.info.nDirection, want.direction);
        EXPECT_EQ(line.info.nBaseline, want.baseline);
        EXPECT_EQ(line.text, NarrowToWide(want.gbk));
        ASSERT_EQ(line.chars.size(), want.boxes.size());
        // Starting the union from the first box keeps the bound made of character boxes only.
        RECT bound = line.chars.front().box;
        for (size_t c = 0; c < line.chars.size(); ++c) {
            EXPECT_EQ(line.chars[c].box, want.boxes[c]) << "character " << c;
            EXPECT_EQ(line.chars[c].text, NarrowToWide(want.gbk.substr(2 * c, 2))) << "character " << c;
            bound = UnionRect(bound, line.chars[c].box);
        }
        EXPECT_EQ(line.info.rcLine, bound);  // exactly its characters' boxes
    }
}

// The tests share one adaptor that is reused for every case, plus a temporary folder for the page
// files they write.
class FrameTextLines : public ::testing::Test {
protected:
    HRESULT Load(const std::string& path, ULONG_PTR host = 0) {
        // Load is called again and again on the same adaptor inside the case loops. Closing first
        // means each Open starts with no page held from the previous case.
        adaptor->Close();  // each case a page of its own
        const HRESULT hr = adaptor->Open(host, Wide(path).c_str());
        // Page 1 is loaded only if Open succeeded; otherwise the Open failure is returned as it
        // is.
        return FAILED(hr) ? hr : adaptor->LoadPage(1, 0, 0);
    }
    // The page's loose text blocks and its articles' (an S2 page puts every item in one).
    std::vector<ITextBlock*> Texts() {
        // The loose blocks come first, then each article's blocks in article order. This goes down
        // only one level, so a composite's parts are not listed here; the in-turn test lists them
        // itself.
        std::vector<ITextBlock*> texts =
            TakeItems<ITextBlock>([&](IBlockList** out) { return adaptor->GetTextList(nullptr, 0, out); });
        for (IArticle* article :
             TakeItems<IArticle>([&](IBlockList** out) { return adaptor->GetArticleList(0, out); })) {
            for (ITextBlock* role :
                 TakeItems<ITextBlock>([&](IBlockList** out) { return article->GetTextBlocks(out, 0); }))
                texts.push_back(role);
        }
        return texts;
    }

    TempDir dir;
    // Created once per test; Load's Close is what lets the same adaptor serve every case.
    HostRef<IDataAdaptor> adaptor{NewAdaptorFromFactory()};
};

// PostScript places a 920-unit character with its top 736 above the baseline, from the
// article's origin (10000, 20000 here).
constexpr int32_t kOx = 10000, kOy = 20000, kRise = 736, kEm = 920;

// Each case writes one PostScript article, loads it, and expects a single text block. That block
// must report the case's layout code and the expected lines, with every printed character in
// exactly one line, in reading order.
TEST_F(FrameTextLines, PostScriptLinesComeFromWhereTheCharactersStand) {
    struct Case {
        const char* name;
        std::function<void(PsPageWriter&)> body;
        LONG layout;
        std::vector<Expected> lines;
    };
    const Case cases[] = {
        // Four printed rows of one paragraph: four lines, not the one the paragraph
        // ends would give.
        {"body rows",
         [](PsPageWriter& p) {
             // Worked numbers for the first row: baseline 1000 plus the origin's 20000 gives
             // 21000, and the top is 21000 - 736 = 20264. The advances of 1000 against a 920 box
             // leave an 80-unit gap between boxes, which is still one line.
             p.show(0, 1000, Hanzi(4, 0), {1000, 1000, 1000, 1000})
                 .show(0, 2200, Hanzi(4, 4), {1000, 1000, 1000, 1000})
                 .show(0, 3400, Hanzi(2, 8), {1000, 1000})
                 .show(2000, 4600, Hanzi(3, 10), {1000, 1000, 1000});
         },
         kLayoutLeftToRight,
         {{KESTRUM_LINE_LTR, kOy + 1000, Boxes(kOx, kOy + 1000 - kRise, 4, 1000, kEm), Hanzi(4, 0)},
          {KESTRUM_LINE_LTR, kOy + 2200, Boxes(kOx, kOy + 2200 - kRise, 4, 1000, kEm), Hanzi(4, 4)},
          {KESTRUM_LINE_LTR, kOy + 3400, Boxes(kOx, kOy + 3400 - kRise, 2, 1000, kEm), Hanzi(2, 8)},
          {KESTRUM_LINE_LTR, kOy + 4600, Boxes(kOx + 2000, kOy + 4600 - kRise, 3, 1000, kEm), Hanzi(3, 10)}}},
        // Two rows written as one show line each but at one height: the second starts
        // back at the left, so it is a line of its own.
        {"wrapped at one height",
         [](PsPageWriter& p) {
             // The second baseline is only 300 below the first, less than one 920 em, so the
             // spacing alone would not part the rows. Its return to x 0 is what starts the new
             // line.
             p.show(0, 1000, Hanzi(3, 0), {1000, 1000, 1000}).show(0, 1000 + 300, Hanzi(2, 3), {1000, 1000});
         },
         kLayoutLeftToRight,
         {{KESTRUM_LINE_LTR, kOy + 1000, Boxes(kOx, kOy + 1000 - kRise, 3, 1000, kEm), Hanzi(3, 0)},
          {KESTRUM_LINE_LTR, kOy + 1300, Boxes(kOx, kOy + 1300 - kRise, 2, 1000, kEm), Hanzi(2, 3)}}},
        // Columns read from the right: the right one first.
        {"columns leftwards",
         [](PsPageWriter& p) {
             // The column at x 3000 is written first and comes back first. Its baseline is 10000 +
             // 3000 + 460 = 13460, and the next column's is 12260.
             p.showVertical(3000, 1000, Hanzi(3, 0), {1000, 1000, 1000})
                 .showVertical(1800, 1000, Hanzi(3, 3), {1000, 1000, 1000});
         },
         kLayoutColumnsLeftwards,
         {{KESTRUM_LINE_TTB, kOx + 3000 + kEm / 2, Boxes(kOx + 3000, kOy + 1000 - kRise, 3, 1000, kEm, true),
           Hanzi(3, 0)},
          {KESTRUM_LINE_TTB, kOx + 1800 + kEm / 2, Boxes(kOx + 1800, kOy + 1000 - kRise, 3, 1000, kEm, true),
           Hanzi(3, 3)}}},
        {"columns rightwards",
         [](PsPageWriter& p) {
             // Here the left column comes first, and the block reports the rightwards layout code
             // instead.
             p.showVertical(1000, 1000, Hanzi(2, 0), {1000, 1000}).showVertical(2200, 1000, Hanzi(2, 2), {1000, 1000});
         },
         kLayoutColumnsRightwards,
         {{KESTRUM_LINE_TTB, kOx + 1000 + kEm / 2, Boxes(kOx + 1000, kOy + 1000 - kRise, 2, 1000, kEm, true),
           Hanzi(2, 0)},
          {KESTRUM_LINE_TTB, kOx + 2200 + kEm / 2, Boxes(kOx + 2200, kOy + 1000 - kRise, 2, 1000, kEm, true),
           Hanzi(2, 2)}}},
        // One column shown in two pieces.
        {"single column",
         [](PsPageWriter& p) {
             // The second piece starts at y 3000, exactly one step after the first piece's last
             // character at 2000. So the expected result is one column of four boxes stepping 1000
             // down.
             p.showVertical(1000, 1000, Hanzi(2, 0), {1000, 1000}).showVertical(1000, 3000, Hanzi(2, 2), {1000, 1000});
         },
         kLayoutSingleColumn,
         {{KESTRUM_LINE_TTB, kOx + 1000 + kEm / 2, Boxes(kOx + 1000, kOy + 1000 - kRise, 4, 1000, kEm, true),
           Hanzi(4, 0)}}},
        // A row over a column in one block: each keeps its own direction.
        {"mixed",
         [](PsPageWriter& p) {
             // The block reports left-to-right layout as a whole, yet its second line is still a
             // column with its own x baseline, 10000 + 3500 + 460 = 13960.
             p.show(0, 1000, Hanzi(3, 0), {1000, 1000, 1000}).showVertical(3500, 2200, Hanzi(2, 3), {1000, 1000});
         },
         kLayoutLeftToRight,
         {{KESTRUM_LINE_LTR, kOy + 1000, Boxes(kOx, kOy + 1000 - kRise, 3, 1000, kEm), Hanzi(3, 0)},
          {KESTRUM_LINE_TTB, kOx + 3500 + kEm / 2, Boxes(kOx + 3500, kOy + 2200 - kRise, 2, 1000, kEm, true),
           Hanzi(2, 3)}}},
    };
    for (const Case& c : cases) {
        PsPageWriter page;
        // Every expected coordinate adds this translate origin, and the font size 920 sets each
        // box's width and height.
        page.article(1).translate(kOx, kOy).font("JBHGSS", kEm);
        c.body(page);
        page.endArticle();
        // The file is named after the case, so every case writes a page file of its own in dir.
        ASSERT_EQ(Load(dir.Write(std::string(c.name) + ".ps", page.bytes())), S_OK) << c.name;
        // ITextLines is asked for again after each Load, against the page just loaded.
        HostRef<ITextLines> lines{AskForLines(adaptor.get())};
        std::vector<ITextBlock*> texts = Texts();
        ASSERT_EQ(texts.size(), 1u) << c.name;
        EXPECT_EQ(texts[0]->GetLayout(), c.layout) << c.name;
        const std::vector<ReadLine> read = LinesOf(lines.get(), texts[0]);
        CheckLines(read, c.lines, c.name);
        std::u16string joined;
        for (const ReadLine& line : read) joined += line.text;
        EXPECT_EQ(joined, Printed(BlockText(texts[0]))) << c.name;
    }
}

// S2 glyphs stand on the bottom of their boxes; a vertical item's columns are found
// from the glyphs' x.
TEST_F(FrameTextLines, S2LinesFollowTheGlyphs) {
    constexpr int32_t kSize = 100;  // size number 5
    struct Case {
        const char* name;
        std::function<void(testing::S2Writer&)> body;
        std::vector<Expected> lines;
    };
    const Case cases[] = {
        {"rows",
         [](testing::S2Writer& s2) {
             // The expected rows start at y 1000, 1125 and 1250, 125 apart. Because glyphs stand
             // on the bottom of their boxes, each baseline is its row's top plus 100.
             s2.TextBlock(1000, 1000, 5, {Hanzi(3, 0), Hanzi(3, 3), Hanzi(2, 6)});
         },
         {{KESTRUM_LINE_LTR, 1000 + kSize, Boxes(1000, 1000, 3, kSize, kSize), Hanzi(3, 0)},
          {KESTRUM_LINE_LTR, 1125 + kSize, Boxes(1000, 1125, 3, kSize, kSize), Hanzi(3, 3)},
          {KESTRUM_LINE_LTR, 1250 + kSize, Boxes(1000, 1250, 2, kSize, kSize), Hanzi(2, 6)}}},
        {"columns",
         [](testing::S2Writer& s2) {
             // The second column sits 125 to the left of the first, at 2875, and each column's
             // baseline is its left edge plus 50.
             s2.VerticalTextBlock(3000, 1000, 5, {Hanzi(3, 0), Hanzi(2, 3)});
         },
         {{KESTRUM_LINE_TTB, 3000 + kSize / 2, Boxes(3000, 1000, 3, kSize, kSize, true), Hanzi(3, 0)},
          {KESTRUM_LINE_TTB, 2875 + kSize / 2, Boxes(2875, 1000, 2, kSize, kSize, true), Hanzi(2, 3)}}},
    };
    for (const Case& c : cases) {
        testing::S2Writer s2;
        s2.ShortHeader(10000, 14000);
        c.body(s2);
        ASSERT_EQ(Load(dir.Write(std::string(c.name) + ".s2", s2.Data())), S_OK) << c.name;
        HostRef<ITextLines> lines{AskForLines(adaptor.get())};
        std::vector<ITextBlock*> texts = Texts();
        ASSERT_EQ(texts.size(), 1u) << c.name;
        // Unlike the PostScript test, the block's layout code is not checked here.
        const std::vector<ReadLine> read = LinesOf(lines.get(), texts[0]);
        CheckLines(read, c.lines, c.name);
        std::u16string joined;
        for (const ReadLine& line : read) joined += line.text;
        EXPECT_EQ(joined, Printed(BlockText(texts[0]))) << c.name;
    }
}

// A composite answers with its parts' lines, part after part, as its text runs.
TEST_F(FrameTextLines, CompositesAnswerWithTheirPartsLines) {
    FakeAppExt host;
    // With grouping turned on and the host passed as Open's host handle, the page's articles are
    // loaded as composites made of parts.
    host.info.bGroupArticles = 1;
    ASSERT_EQ(Load(dir.Write("grouped.s2", testing::TwoTitlesTwoColumnsAndACaptionedPhoto()), host.Handle()), S_OK);
    HostRef<ITextLines> lines{AskForLines(adaptor.get())};
    int composites = 0;
    for (IArticle* article : TakeItems<IArticle>([&](IBlockList** out) { return adaptor->GetArticleList(0, out); })) {
        for (ITextBlock* role :
             TakeItems<ITextBlock>([&](IBlockList** out) { return article->GetTextBlocks(out, 0); })) {
            std::vector<ITextBlock*> parts =
                TakeItems<ITextBlock>([&](IBlockList** out) { return role->GetTextBlocks(out, 0); });
            // A role block with no parts is a plain block and is not counted as a composite.
            if (parts.empty()) continue;
            ++composites;
            std::vector<ReadLine> fromParts;
            for (ITextBlock* part : parts)
                for (ReadLine& line : LinesOf(lines.get(), part)) fromParts.push_back(std::move(line));
            const std::vector<ReadLine> whole = LinesOf(lines.get(), role);
            ASSERT_EQ(whole.size(), fromParts.size());
            EXPECT_EQ(whole.size(), 8u);  // two columns of four rows
            std::u16string joined;
            for (size_t i = 0; i < whole.size(); ++i) {
                // Only text and rcLine are compared pair by pair; the characters of each line are
                // not compared here.
                EXPECT_EQ(whole[i].text, fromParts[i].text);
                EXPECT_EQ(whole[i].info.rcLine, fromParts[i].info.rcLine);
                joined += whole[i].text;
            }
            EXPECT_EQ(joined, Printed(BlockText(role)));
        }
    }
    // The grouped page must hold exactly one composite.
    EXPECT_EQ(composites, 1);
}

// A host may ask for the lines of several blocks in turn, a line of one and then a line
// of another: each block still answers with its own lines, whether they are worked out
// when asked for (a PostScript block, a composite) or held (an S2 part).
TEST_F(FrameTextLines, BlocksAskedForInTurnKeepTheirOwnLines) {
    // Article 1 holds two rows, of two and then three characters. Article 2, placed 20000 lower,
    // holds one row of four characters.
    PsPageWriter ps;
    ps.article(1).translate(kOx, kOy).font("JBHGSS", kEm).show(0, 1000, Hanzi(2), {1000, 1000});
    ps.show(0, 2200, Hanzi(3, 2), {1000, 1000, 1000}).endArticle();
    ps.article(2).translate(kOx, kOy + 20000).font("JBHGSS", kEm).show(0, 1000, Hanzi(4, 5), {1000, 1000, 1000, 1000});
    ps.endArticle();
    FakeAppExt grouped;
    grouped.info.bGroupArticles = 1;
    const struct {
        const char* name;
        std::string path;
        ULONG_PTR host;
    } pages[] = {
        {"PostScript blocks", dir.Write("two.ps", ps.bytes()), 0},
        {"a composite and its parts", dir.Write("grouped.s2", testing::TwoTitlesTwoColumnsAndACaptionedPhoto()),
         grouped.Handle()},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        // Each block's lines as the first asked for on a freshly loaded page.
        const auto loadBlocks = [&] {
            EXPECT_EQ(Load(page.path, page.host), S_OK);
            std::vector<ITextBlock*> blocks;
            for (ITextBlock* block : Texts()) {
                blocks.push_back(block);
                for (ITextBlock* part :
                     TakeItems<ITextBlock>([&](IBlockList** out) { return block->GetTextBlocks(out, 0); }))
                    blocks.push_back(part);
            }
            return blocks;
        };
        std::vector<ITextBlock*> blocks = loadBlocks();
        // At least two blocks are needed to form a pair.
        ASSERT_GE(blocks.size(), 2u);
        std::vector<std::vector<ReadLine>> alone;
        for (size_t k = 0; k < blocks.size(); ++k) {
            // Reloading replaces the block pointers, because the previous page's blocks belong to
            // a page that is now closed. Block k's lines are then the first asked for on this page
            // and serve as the reference.
            blocks = loadBlocks();
            HostRef<ITextLines> fresh{AskForLines(adaptor.get())};
            alone.push_back(LinesOf(fresh.get(), blocks[k]));
            std::u16string joined;
            for (const ReadLine& line : alone.back()) joined += line.text;
            EXPECT_EQ(joined, Printed(BlockText(blocks[k]))) << "block " << k;
        }
        blocks = loadBlocks();
        // A single load and a single ITextLines now serve all the interleaved reads.
        HostRef<ITextLines> lines{AskForLines(adaptor.get())};
        // Every pair of blocks, a line of each in turn, the text and the boxes.
        for (size_t a = 0; a < blocks.size(); ++a) {
            for (size_t b = 0; b < blocks.size(); ++b) {
                if (a == b) continue;
                const size_t most = std::max(alone[a].size(), alone[b].size());
                for (size_t i = 0; i < most; ++i) {
                    for (size_t which : {a, b}) {
                        if (i >= alone[which].size()) continue;
                        const ReadLine& want = alone[which][i];
                        KESTRUM_TEXT_LINE info{};
                        BSTR text = nullptr;
                        ASSERT_EQ(lines->GetLine(blocks[which], static_cast<LONG>(i), &info, &text), S_OK);
                        EXPECT_EQ(TakeWide(text), want.text) << "block " << which << ", line " << i;
                        EXPECT_EQ(info.rcLine, want.info.rcLine) << "block " << which << ", line " << i;
                        KESTRUM_TEXT_CHAR first{};
                        LONG got = 0;
                        // Only the first character is fetched, into a one-entry buffer, and its
                        // box is compared with the reference.
                        ASSERT_EQ(lines->GetLineChars(blocks[which], static_cast<LONG>(i), 1, &first, &got), S_OK);
                        EXPECT_EQ(first.rcChar, want.chars.front().box) << "block " << which << ", line " << i;
                    }
                }
            }
        }
    }
}

// The calls must refuse anything that is not a text block of this adaptor's loaded page, and
// refuse out-of-range lines and null outputs. None of the output values may be written when a call
// is refused.
TEST_F(FrameTextLines, OnlyTextBlocksOfTheLoadedPageAnswer) {
    PsPageWriter page;
    page.article(1).translate(kOx, kOy).font("JBHGSS", kEm).show(0, 1000, Hanzi(2), {1000, 1000}).endArticle();
    const std::string path = dir.Write("page.ps", page.bytes());
    ASSERT_EQ(Load(path), S_OK);
    HostRef<ITextLines> lines{AskForLines(adaptor.get())};
    // A second adaptor opens the same file. Its block holds the same content but still has to be
    // refused by this adaptor's lines.
    HostRef<IDataAdaptor> other{NewAdaptorFromFactory()};
    ASSERT_EQ(other->Open(0, Wide(path).c_str()), S_OK);
    ASSERT_EQ(other->LoadPage(1, 0, 0), S_OK);
    ITextBlock* foreign =
        TakeItems<ITextBlock>([&](IBlockList** out) { return other->GetTextList(nullptr, 0, out); }).front();
    ITextBlock* block = Texts().front();
    // Constructed directly and never listed on any page.
    CTextBlock unlisted(nullptr);

    // Every output starts at this value and must still hold it after a refused call.
    constexpr LONG kUntouched = 12345;
    struct Case {
        const char* name;
        ITextBlock* block;
        LONG line;
        // When set, the out parameter each method writes is passed as null.
        bool nullOut;
        HRESULT expected;
    };
    const Case cases[] = {
        {"null block", nullptr, 0, false, E_POINTER},
        {"null out", block, 0, true, E_POINTER},
        {"another adaptor's block", foreign, 0, false, E_INVALIDARG},
        {"a block on no page", &unlisted, 0, false, E_INVALIDARG},
        {"an address that is no object", reinterpret_cast<ITextBlock*>(uintptr_t{0x5EED}), 0, false, E_INVALIDARG},
        {"a line before the first", block, -1, false, E_INVALIDARG},
        {"a line past the last", block, 1, false, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        LONG count = kUntouched;
        KESTRUM_TEXT_LINE line{};
        line.nChars = kUntouched;
        KESTRUM_TEXT_CHAR chars[2]{};
        LONG got = kUntouched;
        BSTR text = nullptr;
        const bool counting = c.line == 0;  // the count has no line to be out of range
        if (counting) {
            EXPECT_EQ(lines->GetLineCount(c.block, c.nullOut ? nullptr : &count), c.expected) << c.name;
        }
        // In the null-out case the line record pointer is null while the text pointer is still
        // given, and the call must still refuse with E_POINTER.
        EXPECT_EQ(lines->GetLine(c.block, c.line, c.nullOut ? nullptr : &line, &text), c.expected) << c.name;
        EXPECT_EQ(lines->GetLineChars(c.block, c.line, 2, chars, c.nullOut ? nullptr : &got), c.expected) << c.name;
        // None of the four outputs may have been written by any of the refused calls.
        EXPECT_EQ(count, kUntouched) << c.name;
        EXPECT_EQ(line.nChars, kUntouched) << c.name;
        EXPECT_EQ(got, kUntouched) << c.name;
        EXPECT_EQ(text, nullptr) << c.name;
    }
    // Fewer characters than the line has: the first ones, and how many.
    KESTRUM_TEXT_CHAR first{};
    LONG got = 0;
    // Asking for 1 of the line's 2 characters: got must be 1, and the first box is (10000, 20264,
    // 10920, 21184).
    EXPECT_EQ(lines->GetLineChars(block, 0, 1, &first, &got), S_OK);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(first.rcChar, MakeRect(kOx, kOy + 1000 - kRise, kOx + kEm, kOy + 1000 - kRise + kEm));
    // A negative character count is refused.
    EXPECT_EQ(lines->GetLineChars(block, 0, -1, &first, &got), E_INVALIDARG);

    // A closed page's blocks are gone; their addresses must not answer.
    ASSERT_EQ(adaptor->Close(), S_OK);
    LONG count = kUntouched;
    // The pointer was valid before Close; afterwards it must be refused, and count must be left
    // unwritten.
    EXPECT_EQ(lines->GetLineCount(block, &count), E_INVALIDARG);
    EXPECT_EQ(count, kUntouched);
    other->Close();
}

}  // namespace
}  // namespace kestrum
