// The archive run's report, DIR/report.jsonl: one JSON object per page, appended as
// pages finish, each line written with one call so that a stopped run leaves whole
// lines; a resumed run appends to it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct PageReportLine {
    std::string edition;  // the edition's path in the package
    std::string page;     // the page's name in the package
    std::string file;     // the page file
    std::string status;   // "ok", "failed", "timeout" or "crashed"
    int64_t blocks = 0, pictures = 0, articles = 0;
    int64_t ms = 0;
    std::string error;  // empty when ok
};

// Without an edition (a batch's page), the line starts at "file".
std::string ReportLine(const PageReportLine& page);

// The latest line of each page file in a report; none when there is no report. Lines
// that are not whole (cut short by a stopped run) are passed over.
std::map<std::string, PageReportLine> LatestReportLines(const std::string& path);

// Opens the report for appending, emptied first unless `resume`; a line a stopped run
// cut short is ended so that the next starts on a line of its own. -1 when it cannot.
int OpenReport(const std::string& path, bool resume);
