// Reading a large S2 page of one million stream words: decoding the stream, building
// the blocks and one article per block, in words per second, with peak memory.
#include "bench/PeakMemory.h"
#include "s2reader/S2Parser.h"
#include "bench/S2Pages.h"

#include <benchmark/benchmark.h>

#include <string>

namespace kestrum {
namespace {

void BM_S2LoadPage(benchmark::State& state) {
    const bench::LargeS2Page& page = bench::S2Page();
    size_t articles = 0;
    for (auto _ : state) {
        CS2Parser reader;
        reader.Open(page.path);
        reader.LoadPage();
        articles = size_t(reader.m_pArticles->GetSize());
        benchmark::DoNotOptimize(articles);
    }
    const double words = double(page.bytes.size() / 4);
    state.SetItemsProcessed(int64_t(state.iterations() * (page.bytes.size() / 4)));
    state.counters["words"] = words;
    state.counters["articles"] = double(articles);
    state.counters["file_MB"] = double(page.bytes.size()) / (1 << 20);
    // What one load holds at its peak: the file's bytes, the text buffer, items and blocks.
    const double peak = bench::PeakOf([&] {
        CS2Parser reader;
        reader.Open(page.path);
        reader.LoadPage();
    });
    state.counters["load_peak_MB"] = peak / (1 << 20);
    state.counters["load_peak_per_file"] = peak / double(page.bytes.size());
}
BENCHMARK(BM_S2LoadPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrum
