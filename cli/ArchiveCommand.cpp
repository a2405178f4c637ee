/*
 * Archives a set of source folders. The plan made from the arguments lists the pages and their
 * editions, and pages not already up to date run in worker processes, each outcome becoming a
 * report line and a progress line. An edition is assembled in the finished handler as soon as its
 * last pending page is done, and the plan is finished once every job has run and the report is
 * closed. The exit code is 0 only when nothing was interrupted, no write or assembly failed and
 * every page run was ok.
 */
#include "BatchProgress.h"
#include "Commands.h"
#include "WorkerPool.h"

#include "archive/ArchivePlan.h"
#include "archive/PackageOutput.h"

#include <cstdio>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// hardware_concurrency gives 0 when it cannot tell, so one worker is the floor.
unsigned Cores() {
    unsigned cores = std::thread::hardware_concurrency();
    return cores ? cores : 1;
}

ArchiveSettings SettingsOf(const CommandArgs& args) {
    ArchiveSettings settings;
    settings.sources = args.positional;
    settings.out = args.outFolder;
    settings.baseUrl = args.baseUrl;
    settings.title = args.title;
    settings.pageXml = args.pageXml;
    settings.group = args.page.group;
    settings.resourceLookup = args.page.resourceLookup;
    settings.imageFolders = args.page.imageFolders;
    return settings;
}

// Maps an outcome to its report status. A worker's "failed no font" becomes status "failed" with
// the error "no font", and any other Done text than "ok" is kept whole as the error. NotStarted
// and Interrupted fall through to "failed" with what was said.
std::string StatusOf(const JobOutcome& outcome, double timeout, std::string& error) {
    switch (outcome.kind) {
    case JobOutcome::Done:
        if (outcome.said == "ok") return "ok";
        error = outcome.said.rfind("failed ", 0) == 0 ? outcome.said.substr(7) : outcome.said;
        return "failed";
    case JobOutcome::TimedOut:
        error = TimedOutAfter(timeout);
        return "timeout";
    case JobOutcome::Died:
        error = outcome.signal ? "worker died (signal " + std::to_string(outcome.signal) + ")"
                               : "worker died (exit " + std::to_string(outcome.exitCode) + ")";
        return "crashed";
    case JobOutcome::NotStarted:
    case JobOutcome::Interrupted:
        break;
    }
    error = outcome.said;
    return "failed";
}

}  // namespace

int RunArchive(const CommandArgs& args) {
    // The package's folder first, so that the search for editions does not enter it.
    MakeFoldersOf(args.outFolder + "/report.jsonl");
    ArchivePlan plan;
    std::string error;
    if (!plan.Make(SettingsOf(args), error)) return FileFailure(error);
    int report = OpenReport(plan.ReportPath(), args.resume, error);
    if (report < 0) return FileFailure(error);

    std::vector<size_t> todo;
    std::vector<size_t> pending(plan.Editions().size(), 0);  // pages of each edition still to run
    for (size_t page = 0; page < plan.PageCount(); ++page) {
        // A page skipped on resume never enters pending, so the finished handler only assembles an
        // edition that had a page run here.
        if (args.resume && plan.UpToDate(page)) continue;
        todo.push_back(page);
        ++pending[plan.EditionOf(page)];
    }
    size_t skipped = plan.PageCount() - todo.size();
    BatchProgress progress(plan.PageCount(), skipped, isatty(STDERR_FILENO), "archive");
    size_t ok = 0, failed = 0, timedOut = 0, crashed = 0, interrupted = 0;
    bool whole = true;

    JobHandlers handlers;
    handlers.run = [&](size_t job) {
        PageResult result;
        std::string reason;
        return ArchivePage(plan.Job(todo[job]), result, reason) ? std::string("ok") : "failed " + reason;
    };
    handlers.started = [&](size_t job, pid_t worker) { progress.Started(plan.Job(todo[job]).file, worker); };
    handlers.finished = [&](size_t job, const JobOutcome& outcome) {
        size_t page = todo[job];
        std::string reason;
        std::string status = StatusOf(outcome, args.timeout, reason);
        // A page that did not finish leaves nothing of itself, and its edition is
        // assembled without it.
        if (status != "ok") RemovePageFiles(plan.Job(page), outcome.worker);
        // An interrupted page, status "failed" here, has its files removed above but writes no
        // report line and leaves its edition's count above zero, so that edition is not assembled.
        if (outcome.kind == JobOutcome::Interrupted) {
            ++interrupted;
            return;
        }
        (status == "ok" ? ok : status == "failed" ? failed : status == "timeout" ? timedOut : crashed)++;
        std::string line = ReportLine(plan.ReportOf(page, status, outcome.ms, reason));
        // The write comes before && whole so that every line is still written after an earlier
        // failure, and the assembly below keeps the same order.
        whole = write(report, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && whole;
        progress.Finished(plan.Job(page).file, status, outcome.ms, reason);
        if (--pending[plan.EditionOf(page)] == 0) whole = plan.AssembleEdition(plan.EditionOf(page), error) && whole;
    };
    handlers.tick = [&] { progress.Tick(); };
    bool ran = RunJobs(todo.size(), args.jobs ? args.jobs : Cores(), args.timeout, handlers);
    close(report);
    whole = plan.Finish(progress.Seconds(), error) && whole;

    progress.End();
    if (!ran)
        std::fprintf(stderr, "archive: interrupted, %zu pages stopped and %zu not started\n", interrupted,
                     todo.size() - ok - failed - timedOut - crashed - interrupted);
    if (!whole) std::fprintf(stderr, "kestrum: %s\n", error.empty() ? "cannot write the report" : error.c_str());
    std::fprintf(stderr,
                 "archive: %zu pages, %zu ok, %zu failed, %zu timed out, %zu crashed, %zu skipped in %.1f s (%.1f "
                 "pages/s); %zu editions\n",
                 plan.PageCount(), ok, failed, timedOut, crashed, skipped, progress.Seconds(),
                 progress.PagesPerSecond(), plan.Editions().size());
    return ran && whole && ok == todo.size() ? 0 : 1;
}
