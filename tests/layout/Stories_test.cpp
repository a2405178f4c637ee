// Whole stories on generated newspaper pages, scored against the stories the generator
// set (tests/support/StoryPages.h, tests/support/StoryScore.h).
#include "model/Article.h"
#include "model/TextBlock.h"
#include "s2reader/S2Parser.h"
#include "tests/support/StoryScore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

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

StoryScores ScorePages(uint32_t options) {
    TempDir dir;
    StoryTally tally;
    for (uint32_t seed = kFirstSeed; seed < kFirstSeed + kPages; ++seed) {
        const StoryPage page = MakeStoryPage(seed);
        tally.Add(page, LoadStoryPage(page, StoryFormat::kS2, options, dir));
    }
    return tally.Scores();
}

// What an archive needs of its articles, on pages unlike the ones the steps were tuned on.
TEST(StoryAssembly, KeepsStoriesWholeOnGeneratedPages) {
    const StoryScores grouped = ScorePages(0);
    const StoryScores stories = ScorePages(KESTRUM_OPTION_STORIES);
    std::printf("grouping: %s\nstories:  %s\n", testing::FormatScores(grouped).c_str(),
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

}  // namespace
}  // namespace kestrum
