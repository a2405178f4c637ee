// The page proofs: the records of a PostScript page, or the stream of an S2 page,
// drawn into the page's bitmap. Characters (or glyphs) per second of wall time is the
// figure, side by side for the two formats; the CPU column is the whole process's,
// glyphs being blended on every core.
#include "bench/LargePsPage.h"
#include "bench/OverlappingPsPage.h"
#include "bench/S2Pages.h"
#include "platform/Draw.h"
#include "psreader/PSParser.h"
#include "s2reader/S2Parser.h"
#include "s2reader/S2Proof.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace kestrum {
namespace {

void Report(benchmark::State& state, const char* what, size_t count) {
    state.counters[what] = static_cast<double>(count);
    state.counters[std::string(what) + "_per_s"] = benchmark::Counter(
        static_cast<double>(count) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A PostScript page read into records once and drawn again each time.
void DrawPsPage(benchmark::State& state, const std::string& path) {
    CPSParser reader;
    reader.Open(path);
    reader.ParsePage();
    size_t chars = 0;
    for (const CBaseBlock& block : reader.m_arrBlocks)
        if (block.m_nKind != kBlockRuleOrBox && block.m_nKind != kBlockPicture) chars += block.m_arrChars.size();
    const auto width = static_cast<int32_t>(std::fabs(reader.m_dPageWidth * 72 / 7420 * reader.m_fRenderScale));
    const auto height = static_cast<int32_t>(std::fabs(reader.m_dPageHeight * 72 / 7420 * reader.m_fRenderScale));
    DrawBitmap bitmap(width, height);
    for (auto _ : state) {
        DrawContext dc(bitmap);
        dc.SetPrinting(true);
        reader.DrawPage(dc);
    }
    Report(state, "chars", chars);
}

// The large page: a million characters of ten kinds in articles side by side.
void BM_DrawDensePage(benchmark::State& state) { DrawPsPage(state, bench::Page().path); }
BENCHMARK(BM_DrawDensePage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A million characters of five hundred kinds, about twelve articles over every spot.
void BM_DrawOverlappingPage(benchmark::State& state) {
    static testing::TempDir dir;
    static const std::string path = dir.Write("overlapping.ps", bench::MakeOverlappingPage());
    DrawPsPage(state, path);
}
BENCHMARK(BM_DrawOverlappingPage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// An S2 page's proof as the command line gets it: asked for before the page loads, so
// that the loading walk gathers what the proof draws (a host asking later pays a walk
// of the stream more, some 30 ms a million glyphs).
void DrawS2Page(benchmark::State& state, const std::string& bytes) {
    testing::TempDir dir;
    CS2Parser reader;
    reader.Open(dir.Write("page.s2", bytes));
    reader.m_dwOptions = KESTRUM_OPTION_S2_PROOF;
    reader.LoadPage();
    size_t glyphs = 0;
    for (const St_ArtItem& item : reader.m_arrItems) glyphs += size_t(item.nGlyphs);
    const double scale = S2ProofScale(reader.m_dPageWidth, reader.m_dPageHeight);
    DrawBitmap bitmap(trunc32(reader.m_dPageWidth * scale), trunc32(reader.m_dPageHeight * scale));
    for (auto _ : state) {
        DrawContext dc(bitmap);
        dc.SetPrinting(true);
        reader.DrawPage(dc, scale);
    }
    Report(state, "glyphs", glyphs);
}

// The large PostScript page's counterpart: a million glyphs of the same ten kinds.
void BM_DrawS2DensePage(benchmark::State& state) { DrawS2Page(state, bench::MakeDenseS2Page()); }
BENCHMARK(BM_DrawS2DensePage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A news page of some four thousand glyphs, two missing pictures and rules.
void BM_DrawS2NewsPage(benchmark::State& state) { DrawS2Page(state, bench::MakeNewsS2Page()); }
BENCHMARK(BM_DrawS2NewsPage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace kestrum
