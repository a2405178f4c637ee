// How whole the stories come out of a few hundred generated newspaper pages: S2 pages by
// the plain grouping and by the story assembly; the same pages set in PostScript as
// a host gets them (no articles), with their numbered articles, and with those completed
// into whole stories (what `--articles` and the archive use). The scores of
// tests/support/StoryScore.h as counters (shares, 0 to 1), the time as the time to load
// and score the pages.
#include "tests/support/StoryScore.h"
#include "tests/support/TempDir.h"

#include <kestrum/kestrum.h>

#include <benchmark/benchmark.h>

namespace kestrum {
namespace {

using testing::StoryScores;

// Seeds no test or tuning uses.
constexpr uint32_t kFirstSeed = 5001;
constexpr uint32_t kPages = 300;

void BM_StoryScores(benchmark::State& state, testing::StoryFormat format, ULONG options) {
    testing::TempDir dir;
    testing::StoryTally tally;
    for (auto _ : state) {
        tally = testing::StoryTally();
        for (uint32_t seed = kFirstSeed; seed < kFirstSeed + kPages; ++seed) {
            const testing::StoryPage page = testing::MakeStoryPage(seed);
            tally.Add(page, testing::LoadStoryPage(page, format, options, dir));
        }
    }
    const StoryScores s = tally.Scores();
    state.counters["pages"] = tally.Pages();
    state.counters["purity"] = s.purity;
    state.counters["complete"] = s.completeness;
    state.counters["exact"] = s.exact;
    state.counters["titles"] = s.titleRoles;
    state.counters["photos"] = s.photos;
    state.counters["captions"] = s.captions;
    state.counters["masthead"] = s.masthead;
    state.counters["footers"] = s.footers;
    state.counters["vertical"] = s.vertical;
    state.counters["art_per_story"] = s.articlesPerStory;
    state.counters["untitled"] = s.untitled;
}

using testing::StoryFormat;
BENCHMARK_CAPTURE(BM_StoryScores, grouping, StoryFormat::kS2, ULONG{0})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoryScores, stories, StoryFormat::kS2, KESTRUM_OPTION_STORIES)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoryScores, ps_plain, StoryFormat::kPs, ULONG{0})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoryScores, ps_articles, StoryFormat::kPs, KESTRUM_OPTION_PS_ARTICLES)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoryScores, ps_stories, StoryFormat::kPs, KESTRUM_OPTION_PS_ARTICLES | KESTRUM_OPTION_STORIES)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrum
