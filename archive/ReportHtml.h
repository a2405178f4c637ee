// DIR/report.html: the run at a glance for the person who checks it. Pages per edition
// and status, the failures with their reasons, the slowest pages, where the time went,
// and a histogram of time per page; one self-contained file, no scripts, no network.
#pragma once

#include "PageResult.h"

#include <cstdint>
#include <string>
#include <vector>

struct ReportPage {
    std::string edition, page, file;  // as the report names them
    std::string status;               // "ok", "failed", "timeout", "crashed", or "not run"
    std::string error;
    int64_t ms = 0;
    std::string link;    // relative to DIR: the page image (the ALTO file without one), else the page file
    bool image = false;  // the package holds its page image
    bool timed = false;  // `times` holds the page's steps
    PageTimes times;
};

struct ReportEdition {
    std::string label;
    std::string manifest, mets;  // relative to DIR; empty when the package holds none of its pages
    std::vector<size_t> pages;   // indexes into the report's pages
};

std::string ReportHtml(const std::vector<ReportEdition>& editions, const std::vector<ReportPage>& pages,
                       double seconds);
