// The benchmarks' program. `--write-large-page PATH [MB]` writes the large page (or
// one of about MB megabytes, articles repeated) to a file instead, `--write-large-s2-page PATH` the one-million-word S2
// page,
// `--write-overlapping-page PATH` the overlapping one and
// `--write-overlapping-postscript PATH` that page as a program for a PostScript
// interpreter, and `--write-archive-pages FOLDER N` N realistic pages filed as
// editions, for timing command lines on them from outside.
#include "bench/ArchivePages.h"
#include "bench/LargePsPage.h"
#include "bench/OverlappingPsPage.h"
#include "bench/S2Pages.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace {

struct PageFile {
    const char* option;
    std::function<std::string()> make;
};

const PageFile kPageFiles[] = {
    {"--write-large-page", [] { return kestrum::bench::MakeLargePage(); }},
    {"--write-overlapping-page", kestrum::bench::MakeOverlappingPage},
    {"--write-large-s2-page", kestrum::bench::MakeLargeS2Page},
    {"--write-overlapping-postscript",
     [] { return kestrum::bench::RunnablePostScript(kestrum::bench::MakeOverlappingPage()); }},
};

// The program's exit status for writing `bytes` to `path`.
int WritePageFile(const char* path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (out.flush()) return 0;
    std::fprintf(stderr, "kestrum_bench: cannot write %s\n", path);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (const PageFile& file : kPageFiles) {
        if (argc == 3 && std::strcmp(argv[1], file.option) == 0) return WritePageFile(argv[2], file.make());
    }
    if (argc == 4 && std::strcmp(argv[1], "--write-large-page") == 0)
        return WritePageFile(argv[2], kestrum::bench::MakeLargePage(static_cast<size_t>(std::atoi(argv[3])) << 20));
    if (argc == 4 && std::strcmp(argv[1], "--write-archive-pages") == 0) {
        if (kestrum::bench::WriteArchivePages(argv[2], std::atoi(argv[3]))) return 0;
        std::fprintf(stderr, "kestrum_bench: cannot write the pages into %s\n", argv[2]);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
