/*
 * Converts every page file found in the given files and folders to the chosen export format under
 * --out, one worker process per page, and appends one JSON line per finished page to report.jsonl.
 * With --resume, pages that the earlier report lists as done and whose output is still current are
 * skipped. The parent sweeps dead process files from the output folders once and sizes the worker
 * count to the memory available. Its finished handler turns each worker's message into a report
 * and removes the outputs of pages that did not finish. The exit code is 0 only when the run was
 * not interrupted, every report line was written and every page run was ok.
 */
#include "BatchProgress.h"
#include "host/BatchReport.h"
#include "Commands.h"
#include "PageWalk.h"
#include "WorkerPool.h"

#include "host/FileNames.h"
#include "host/OutputFile.h"
#include "host/PageExport.h"
#include "host/WorkerMemory.h"

#include "platform/ProcessFiles.h"

#include <cinttypes>
#include <cstdio>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

// Holds the arguments, the pages found and the report's descriptor. The parent writes report lines
// through the descriptor, and RunPage reads the arguments and pages in the worker.
struct Batch {
    const CommandArgs& args;
    std::vector<PageEntry> pages;
    int report = -1;

    std::string OutputOf(const PageEntry& page) const {
        return args.outFolder + "/" + page.rel + ExportSuffix(args.format);
    }

    // In the worker: the page read and written as dump writes it, and its counts sent back
    // as "ok BLOCKS PICTURES ARTICLES" or "failed REASON".
    std::string RunPage(size_t index) const {
        PageOptions options = args.page;
        options.file = pages[index].file;
        // The options follow the format, so the export gets the printed lines or HTML it needs.
        options.printedLines = ExportWritesLines(args.format);
        options.html = ExportWritesHtml(args.format);
        std::string error;
        auto session = PageSession::Open(WithPageFolderFirst(options), error);
        if (!session) return "failed " + error;
        if (!WritePageExport(*session, {args.format, OutputOf(pages[index]), {}, true}, error))
            return "failed " + error;
        const PageDoc& doc = session->Doc();
        return "ok " + std::to_string(doc.textBlocks.size()) + " " + std::to_string(doc.pictures.size()) + " " +
               std::to_string(doc.articles.size());
    }

    PageReport ReportOf(size_t index, const JobOutcome& outcome) const {
        PageReport page;
        page.file = pages[index].file;
        page.ms = outcome.ms;
        switch (outcome.kind) {
        case JobOutcome::Done: {
            // Splits the worker's message at its first space: "ok 12 3 2" gives status ok with 12
            // blocks, 3 pictures and 2 articles. Any other first word becomes "failed" with the
            // rest as its error, and a message without a space leaves the rest empty.
            const size_t space = outcome.said.find(' ');
            page.status = outcome.said.substr(0, space);
            const std::string rest = space == std::string::npos ? std::string() : outcome.said.substr(space + 1);
            if (page.status == "ok") {
                std::sscanf(rest.c_str(), "%" SCNd64 " %" SCNd64 " %" SCNd64, &page.blocks, &page.pictures,
                            &page.articles);
            } else {
                page.status = "failed";
                page.error = rest;  // whole: a name may hold a line break
            }
            break;
        }
        case JobOutcome::TimedOut:
            page.status = "timeout";
            page.error = TimedOutAfter(args.timeout);
            break;
        case JobOutcome::Died:
            page.status = "crashed";
            page.error = outcome.signal ? "worker died (signal " + std::to_string(outcome.signal) + ")"
                                        : "worker died (exit " + std::to_string(outcome.exitCode) + ")";
            break;
        case JobOutcome::NotStarted:
        case JobOutcome::Interrupted:
            page.status = "failed";
            page.error = outcome.said;
            break;
        }
        return page;
    }

    // What a worker that did not finish left half-written goes; a page reported as not
    // done also loses the output an earlier run wrote for it.
    void Clean(size_t index, pid_t worker, bool judged) const {
        const std::string out = OutputOf(pages[index]);
        // Temporaries are looked up by the worker's id, so a page with no worker (0 or less) has
        // none to remove.
        if (worker > 0) RemoveTemporariesOf(out, worker);
        if (judged) RemovePageExport(out);
    }

    // A page done in an earlier run is left alone only while its output for this run's
    // format is there and no older than the page: an output deleted, written for another
    // format, or outdated by a page replaced since is written again.
    bool StillDone(size_t index, const std::set<std::string>& done) const {
        if (!done.count(EscapedName(pages[index].file))) return false;
        struct stat page, out;
        if (stat(pages[index].file.c_str(), &page) != 0 || stat(OutputOf(pages[index]).c_str(), &out) != 0)
            return false;
        // Compares seconds, then nanoseconds; an output exactly as new as the page counts as
        // current.
        return std::tie(out.st_mtim.tv_sec, out.st_mtim.tv_nsec) >= std::tie(page.st_mtim.tv_sec, page.st_mtim.tv_nsec);
    }

    bool Append(const PageReport& page) const {
        std::string line = ReportLine(page);
        // A short write counts as a failure, just as a failed one does.
        return write(report, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    }
};

unsigned Cores() {
    unsigned cores = std::thread::hardware_concurrency();
    return cores ? cores : 1;
}

// As many workers as asked (one per core by default), and no more than the largest
// pages fit into the memory available.
unsigned WorkersFor(const CommandArgs& args, const std::vector<PageEntry>& pages, const std::vector<size_t>& todo) {
    const unsigned wanted = args.jobs ? args.jobs : Cores();
    std::vector<uint64_t> sizes;
    for (size_t index : todo) {
        struct stat st;
        if (stat(pages[index].file.c_str(), &st) == 0) sizes.push_back(static_cast<uint64_t>(st.st_size));
    }
    const uint64_t available = AvailableMemory();
    // Never more workers than pages to run, yet at least one even when there are none: 8 wanted
    // for 3 pages asks WorkersThatFit for 3.
    const unsigned fit = WorkersThatFit(std::min<size_t>(wanted, std::max<size_t>(todo.size(), 1)), sizes, available);
    // Says so only when memory, and not the page count, held the workers below what was asked.
    if (fit < wanted && fit < todo.size())
        std::fprintf(stderr,
                     "batch: %u pages at a time rather than %u: the largest pages may need more than the %.1f GiB "
                     "available (a worker takes about %llu MiB and %llu times its page's size)\n",
                     fit, wanted, static_cast<double>(available) / (1 << 30),
                     static_cast<unsigned long long>(kWorkerBaseBytes >> 20),
                     static_cast<unsigned long long>(kWorkerBytesPerPageByte));
    return fit;
}

}  // namespace

int RunBatch(const CommandArgs& args) {
    Batch batch{args, FindPages(args.positional)};
    std::string error;
    if (batch.pages.empty()) {
        std::fprintf(stderr, "batch: no page files (*.ps, *.s2) found in the folders and files given\n");
        return 1;
    }
    if (!GivePagesTheirOwnOutputs(batch.pages, error)) return FileFailure(error);
    const std::string reportPath = args.outFolder + "/report.jsonl";
    batch.report = OpenReport(reportPath, args.resume, error);
    if (batch.report < 0) return FileFailure(error);
    // The names an earlier report gave as done, read only when resuming; StillDone checks them
    // against the files.
    std::set<std::string> done = args.resume ? PagesDoneIn(reportPath) : std::set<std::string>();

    std::vector<size_t> todo;
    std::set<std::string> folders;
    for (size_t i = 0; i < batch.pages.size(); ++i) {
        if (batch.StillDone(i, done)) continue;
        todo.push_back(i);
        // The set keeps each output folder once, however many pages go to it.
        folders.insert(FolderOf(batch.OutputOf(batch.pages[i])));
    }
    // Swept here once, so that no worker lists a folder of many outputs again.
    for (const std::string& folder : folders) kestrum::SweepDeadProcessFiles(folder);
    size_t skipped = batch.pages.size() - todo.size();
    const unsigned workers = WorkersFor(args, batch.pages, todo);
    BatchProgress progress(batch.pages.size(), skipped, isatty(STDERR_FILENO));
    size_t ok = 0, failed = 0, timedOut = 0, crashed = 0, interrupted = 0;
    bool reportWhole = true;

    JobHandlers handlers;
    handlers.run = [&](size_t job) {
        // Runs in the worker, which closes its own copy of the report's descriptor so that only
        // the parent writes report lines.
        close(batch.report);
        return batch.RunPage(todo[job]);
    };
    handlers.started = [&](size_t job, pid_t worker) { progress.Started(batch.pages[todo[job]].file, worker); };
    handlers.finished = [&](size_t job, const JobOutcome& outcome) {
        size_t index = todo[job];
        // An interrupted page keeps the output an earlier run wrote for it and gets no report
        // line; only its worker's temporaries are removed.
        if (outcome.kind == JobOutcome::Interrupted) {
            ++interrupted;
            batch.Clean(index, outcome.worker, false);
            return;
        }
        PageReport page = batch.ReportOf(index, outcome);
        if (page.status != "ok") batch.Clean(index, outcome.worker, true);
        (page.status == "ok" ? ok : page.status == "failed" ? failed : page.status == "timeout" ? timedOut : crashed)++;
        // Append comes first so that every line is still tried after a failed write.
        reportWhole = batch.Append(page) && reportWhole;
        progress.Finished(page.file, page.status, page.ms, page.error);
    };
    handlers.tick = [&] { progress.Tick(); };
    bool whole = RunJobs(todo.size(), workers, args.timeout, handlers);
    close(batch.report);

    progress.End();
    if (!whole)
        std::fprintf(stderr, "batch: interrupted, %zu pages stopped and %zu not started\n", interrupted,
                     todo.size() - ok - failed - timedOut - crashed - interrupted);
    if (!reportWhole) std::fprintf(stderr, "kestrum: cannot write %s\n", TerminalText(reportPath).c_str());
    std::fprintf(stderr,
                 "batch: %zu %s found, %zu ok, %zu failed, %zu timed out, %zu crashed, %zu skipped%s in %.1f s (%.1f "
                 "pages/s)\n",
                 batch.pages.size(), batch.pages.size() == 1 ? "page" : "pages", ok, failed, timedOut, crashed, skipped,
                 skipped ? " (done before, output up to date)" : "", progress.Seconds(), progress.PagesPerSecond());
    // A batch that ran to its end still exits 1 when any page failed, timed out or crashed.
    return whole && reportWhole && ok == todo.size() ? 0 : 1;
}
