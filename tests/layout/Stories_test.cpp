// Whole stories on generated newspaper pages, scored against the stories the generator
// set (tests/support/StoryPages.h, tests/support/StoryScore.h).
#include "model/Article.h"
#include "model/PicBlock.h"
#include "model/TextBlock.h"
#include "psreader/PSParser.h"
#include "s2reader/S2Parser.h"
#include "tests/support/StoryScore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <set>
#include <tuple>

namespace kestrum {
namespace {

using testing::LoadStoryPage;
using testing::MakeStoryPage;
using testing::StoryFormat;
using testing::StoryPage;
using testing::StoryScores;
using testing::StoryTally;
using testing::TempDir;

// Pages the assembly was never tuned on (tuning used seeds 1 to 100).
constexpr uint32_t kFirstSeed = 1001;
constexpr uint32_t kPages = 50;

// The generator's rectangles are the reader's: every block of a page read one article
// per block stands exactly where the page says it was set, so the scores measure the
// assembly and not the generator.
TEST(StoryPages, BlocksStandWhereTheyWereSet) {
    TempDir dir;
    for (uint32_t seed = kFirstSeed; seed < kFirstSeed + 20; ++seed) {
        const StoryPage page = MakeStoryPage(seed);
        CS2Parser reader;
        ASSERT_TRUE(reader.Open(dir.Write("page.s2", testing::StoryPageS2(page))));
        reader.LoadPage();
        std::vector<Rect> set, read;
        for (const auto& e : page.elements)
            if (e.part != testing::PagePart::kPhoto) set.push_back(e.rect);
        for (const CArticle* a : *reader.m_pArticles)
            if (a->m_pBody) read.push_back(a->m_pBody->m_rect);
        ASSERT_EQ(read.size(), set.size()) << "seed " << seed;
        for (size_t i = 0; i < set.size(); ++i) EXPECT_EQ(read[i], set[i]) << "seed " << seed << " block " << i;
    }
}

// Each edge within a page unit: the reader rounds a line's foot to whole units.
bool Near(const Rect& a, const Rect& b) {
    return std::abs(a.left - b.left) <= 1 && std::abs(a.top - b.top) <= 1 && std::abs(a.right - b.right) <= 1 &&
           std::abs(a.bottom - b.bottom) <= 1;
}

// The same pages in PostScript: every block where the page sets it (page units, eight
// to an S2 unit), carrying its story's number (captions a number of their own, the
// furniture none), and every photo where it is placed.
TEST(StoryPages, PostScriptBlocksCarryTheirStoryNumbers) {
    TempDir dir;
    for (uint32_t seed = kFirstSeed; seed < kFirstSeed + 20; ++seed) {
        SCOPED_TRACE(seed);
        const StoryPage page = MakeStoryPage(seed);
        CPSParser reader;
        ASSERT_TRUE(reader.Open(dir.Write("page.ps", testing::StoryPagePs(page))));
        ASSERT_TRUE(reader.LoadPage());
        const auto scaled = [](const Rect& r) {
            constexpr int k = testing::kPsUnitsPerS2Unit;
            return MakeRect(r.left * k, r.top * k, r.right * k, r.bottom * k);
        };

        std::vector<const CTextBlock*> blocks(reader.m_arrTextBlocks.begin(), reader.m_arrTextBlocks.end());
        std::set<int32_t> captionNumbers;
        size_t texts = 0;
        for (const auto& e : page.elements) {
            if (e.part == testing::PagePart::kPhoto) continue;
            ++texts;
            const auto at = std::find_if(blocks.begin(), blocks.end(),
                                         [&](const CTextBlock* b) { return Near(b->m_rect, scaled(e.rect)); });
            ASSERT_NE(at, blocks.end()) << "element " << texts - 1 << " set at " << e.rect.left << "," << e.rect.top;
            const int32_t number = (*at)->m_nArticle;
            if (e.part == testing::PagePart::kCaption) {
                EXPECT_TRUE(captionNumbers.insert(number).second);
                EXPECT_GT(number, int32_t(page.stories.size()));
            } else {
                EXPECT_EQ(number, e.story >= 0 ? e.story + 1 : -1);
            }
            blocks.erase(at);
        }
        EXPECT_TRUE(blocks.empty()) << blocks.size() << " blocks the page did not set";

        std::vector<Rect> photos, placed;
        for (const auto& e : page.elements)
            if (e.part == testing::PagePart::kPhoto) photos.push_back(scaled(e.rect));
        for (const CPicBlock* pic : reader.m_arrPicBlocks) placed.push_back(pic->m_rect);
        const auto byPlace = [](const Rect& a, const Rect& b) {
            return std::tie(a.top, a.left, a.bottom, a.right) < std::tie(b.top, b.left, b.bottom, b.right);
        };
        std::sort(photos.begin(), photos.end(), byPlace);
        std::sort(placed.begin(), placed.end(), byPlace);
        EXPECT_EQ(placed, photos);
    }
}

StoryScores ScorePages(StoryFormat format, uint32_t options) {
    TempDir dir;
    StoryTally tally;
    for (uint32_t seed = kFirstSeed; seed < kFirstSeed + kPages; ++seed) {
        const StoryPage page = MakeStoryPage(seed);
        tally.Add(page, LoadStoryPage(page, format, options, dir));
    }
    return tally.Scores();
}

// What an archive needs of its articles, on pages unlike the ones the steps were tuned
// on: an S2 page's grouping made whole stories, a PostScript page's numbered articles
// completed with their photos and captions.
TEST(StoryAssembly, KeepsStoriesWholeOnGeneratedPages) {
    struct Case {
        const char* name;
        StoryFormat format;
        uint32_t plain, whole;  // the options of the articles a host gets by default, and of whole stories
    };
    const Case cases[] = {
        {"S2", StoryFormat::kS2, 0, KESTRUM_OPTION_STORIES},
        {"PostScript", StoryFormat::kPs, KESTRUM_OPTION_PS_ARTICLES,
         KESTRUM_OPTION_PS_ARTICLES | KESTRUM_OPTION_STORIES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StoryScores plain = ScorePages(c.format, c.plain);
        const StoryScores stories = ScorePages(c.format, c.whole);
        std::printf("%s articles: %s\n%s stories:  %s\n", c.name, testing::FormatScores(plain).c_str(), c.name,
                    testing::FormatScores(stories).c_str());
        EXPECT_GE(stories.purity, 0.98);
        EXPECT_GE(stories.completeness, 0.95);
        EXPECT_GE(stories.exact, 0.90);
        EXPECT_GE(stories.titleRoles, 0.98);
        EXPECT_GE(stories.photos, 0.95);
        EXPECT_GE(stories.captions, 0.98);
        EXPECT_GE(stories.masthead, 0.98);
        EXPECT_EQ(stories.footers, 1.0);
        EXPECT_GE(stories.vertical, 0.90);
    }
}

}  // namespace
}  // namespace kestrum
