/*
 * Runs an index update of a package and reports on stderr what it read. It exits with 2 on an
 * error, with 1 when some pages were skipped and with 0 otherwise.
 */
#include "Commands.h"

#include "publish/Indexer.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>

namespace {

// Set from the signal handler and polled by UpdateIndex through the pointer it is passed.
std::atomic<bool> stopRequested{false};

void RequestStop(int) { stopRequested = true; }

}  // namespace

int RunIndex(const CommandArgs& args) {
    // Ctrl-C ends the run after the edition being written; a second one ends it at once.
    struct sigaction stop {};
    stop.sa_handler = RequestStop;
    // SA_RESETHAND puts the default action back after the first signal, which is what makes a
    // second Ctrl-C end the run at once.
    stop.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);

    auto start = std::chrono::steady_clock::now();
    kestrum::publish::IndexRun run;
    std::string error;
    bool ok = kestrum::publish::UpdateIndex(args.page.file, run, error, &stopRequested);
    for (const std::string& skipped : run.skipped) std::fprintf(stderr, "index: not indexed: %s\n", skipped.c_str());
    if (!ok) {
        std::fprintf(stderr, "index: %s\n", error.c_str());
        return 2;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr,
                 "index: %zu editions (%zu new, %zu changed, %zu unchanged, %zu removed), %zu pages read, "
                 "%zu passages, %zu lines in %.2f s\n",
                 run.editions, run.added, run.changed, run.unchanged, run.removed, run.pages, run.passages, run.lines,
                 seconds);
    // Skipped pages give 1 even though the update itself succeeded.
    return run.skipped.empty() ? 0 : 1;
}
