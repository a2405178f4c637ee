// Publishing: indexing generated front pages, and searching a large generated archive
// (KESTRUM_SEARCH_PAGES pages, 2 000 by default; the interactive goal is set for
// 100 000) for two- and six-character strings, at the 95th percentile of a query's
// time, and at the rate the server's collection search runs in-process.
#include "bench/GeneratedArchive.h"
#include "publish/IndexSchema.h"
#include "publish/Indexer.h"
#include "publish/Searcher.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace kestrum {
namespace {

constexpr size_t kFrontPages = 40;  // pages indexed a run
constexpr size_t kFrontPageCharacters = 20000;
constexpr size_t kArchivePageCharacters = 2000;
constexpr size_t kServerPageHits = 50;  // what one page of the server's collection search asks for

size_t ArchivePages() {
    const char* pages = std::getenv("KESTRUM_SEARCH_PAGES");
    return pages ? std::strtoul(pages, nullptr, 10) : 2000;
}

void BM_IndexFrontPages(benchmark::State& state) {
    const bench::GeneratedArchive& archive = bench::GeneratedPackage(kFrontPages, kFrontPageCharacters);
    const std::filesystem::path index = std::filesystem::path(archive.root) / publish::kIndexFileName;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(index);
        state.ResumeTiming();
        publish::IndexRun run;
        std::string error;
        if (!publish::UpdateIndex(archive.root, run, error)) state.SkipWithError(error.c_str());
    }
    state.counters["ms_per_page"] = benchmark::Counter(double(kFrontPages) * state.iterations() * 1e-3,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["characters_per_s"] =
        benchmark::Counter(double(archive.characters) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IndexFrontPages)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every query once an iteration, each timed: the median and the 95th percentile.
void SearchTimes(benchmark::State& state, const std::vector<std::string>& queries, size_t limit) {
    const bench::GeneratedArchive& archive = bench::GeneratedPackage(ArchivePages(), kArchivePageCharacters);
    publish::Searcher searcher;
    std::string error;
    if (!searcher.Open(archive.root, error)) return state.SkipWithError(error.c_str());
    std::vector<double> ms;
    size_t hits = 0;
    for (auto _ : state) {
        for (const std::string& text : queries) {
            auto start = std::chrono::steady_clock::now();
            publish::Query query;
            std::vector<publish::PassageHit> found;
            bool more = false;
            publish::SearchScope scope;
            scope.limit = limit;
            if (!publish::ParseQuery(text, query, error) || !searcher.Search(query, scope, found, more, error)) {
                return state.SkipWithError(error.c_str());
            }
            hits += found.size();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["pages"] = double(archive.pages);
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters["hits_per_query"] = double(hits) / double(ms.size());
    state.counters["queries_per_s"] = benchmark::Counter(double(ms.size()), benchmark::Counter::kIsRate);
}

void BM_SearchTwoCharacters(benchmark::State& state) {
    const auto& archive = bench::GeneratedPackage(ArchivePages(), kArchivePageCharacters);
    SearchTimes(state, archive.twoCharacterQueries, 20);
}
BENCHMARK(BM_SearchTwoCharacters)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SearchSixCharacters(benchmark::State& state) {
    const auto& archive = bench::GeneratedPackage(ArchivePages(), kArchivePageCharacters);
    SearchTimes(state, archive.sixCharacterQueries, 20);
}
BENCHMARK(BM_SearchSixCharacters)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What one request of the server's collection search does, without HTTP: the rate to
// set beside `bash bench/search-bench.sh`.
void BM_SearchServerPage(benchmark::State& state) {
    const auto& archive = bench::GeneratedPackage(ArchivePages(), kArchivePageCharacters);
    SearchTimes(state, archive.twoCharacterQueries, kServerPageHits);
}
BENCHMARK(BM_SearchServerPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace kestrum
