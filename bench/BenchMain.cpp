// The benchmarks' program; `--write-large-page PATH` writes the large page to a file
// instead, and `--write-archive-pages FOLDER N` N realistic pages filed as editions,
// for timing the command line on them from outside.
#include "bench/ArchivePages.h"
#include "bench/LargePsPage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-large-page") == 0) {
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << kestrum::bench::MakeLargePage();
        if (out.flush()) return 0;
        std::fprintf(stderr, "kestrum_bench: cannot write %s\n", argv[2]);
        return 1;
    }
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
