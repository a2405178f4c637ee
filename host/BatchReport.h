// The report of a run of many pages (kestrum batch, kestrum archive, the Dask runner),
// OUT/report.jsonl: one JSON object per page, appended as pages finish, each line written
// with one call so that an interrupted run leaves whole lines (and a resumed run cuts off
// the half line a full disk or a killed run may have left). Names are written as
// EscapedName gives them: valid UTF-8 whatever their bytes.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

struct PageReport {
    std::string file;    // the page's path, its bytes as found
    std::string status;  // "ok", "failed", "timeout" or "crashed"
    int64_t blocks = 0, pictures = 0, articles = 0;
    int64_t ms = 0;
    std::string error;    // empty when ok
    std::string edition;  // an archive's page: the edition's path in the package; else empty
    std::string page;     // an archive's page: the page's name in the package
};

// With an edition (an archive's page), the line starts with "edition" and "page".
std::string ReportLine(const PageReport& page);

// The latest line of each page in a report, by the page's name as the report writes it;
// none when there is no report. Lines that are not whole JSON objects are passed over.
std::map<std::string, PageReport> LatestReportLines(const std::string& reportPath);

// The pages (as their escaped names) whose latest line in the report says "ok".
std::set<std::string> PagesDoneIn(const std::string& reportPath);

// The report opened for appending by this run alone (one run at a time writes into one
// folder), its folder made as needed: emptied, or when `resume` cut back to its last whole
// line. A link at the report is refused. -1, with a one-line reason, when it cannot be.
int OpenReport(const std::string& reportPath, bool resume, std::string& error);
