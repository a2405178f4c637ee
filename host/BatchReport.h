// The report of a run of many pages (kestrum batch, the Dask runner), OUT/report.jsonl: one JSON object per page,
// appended as pages finish, each line written with one call so that an interrupted run leaves whole lines (and --resume
// cuts off the half line a full disk or a killed run may have left). Names are written as EscapedName gives them: valid
// UTF-8 whatever their bytes.
#pragma once

#include <cstdint>
#include <set>
#include <string>

struct PageReport {
    std::string file;    // the page's path, its bytes as found
    std::string status;  // "ok", "failed", "timeout" or "crashed"
    size_t blocks = 0, pictures = 0, articles = 0;
    int64_t ms = 0;
    std::string error;  // empty when ok
};

std::string ReportLine(const PageReport& page);

// The pages (as their escaped names) whose latest line in the report says "ok"; none
// when there is no report. Lines that are not whole JSON objects are passed over.
std::set<std::string> PagesDoneIn(const std::string& reportPath);

// Cuts the report open as `fd` back to its last whole line; false when it cannot.
bool CutToWholeLines(int fd);
