/*
 * Builds the report as one HTML string. ReportHtml writes the head with its inline style sheet,
 * then each section function appends to the same string in a fixed order: summary, edition table,
 * failures, pages without an image, slowest pages, step times and the histogram. Every section
 * after the edition table appends nothing when it has nothing to show. Statuses are matched as
 * exact strings against kStatuses, and editions name their pages by index, so each index in an
 * edition must fall inside the pages vector.
 */
#include "ReportHtml.h"

#include "PackageLayout.h"

#include "host/Xml.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr size_t kSlowestPages = 10;
constexpr int kHistogramBins = 20;
constexpr int kChartWidth = 600, kChartHeight = 160, kChartMargin = 30;  // pixels of the histogram

const char* const kStatuses[] = {"ok", "failed", "timeout", "crashed", "not run"};

// Text and Attr both pass the text through ValidUtf8 before escaping; Attr passes true to
// XmlEscaped for text placed inside a quoted attribute.
std::string Text(const std::string& text) { return XmlEscaped(ValidUtf8(text), false); }
std::string Attr(const std::string& text) { return XmlEscaped(ValidUtf8(text), true); }
// Percent-encodes the path first, then escapes the result as an attribute, so a path holding
// spaces or quotes still makes one well-formed href.
std::string Href(const std::string& path) { return Attr(PercentEncoded(path)); }

// The 64-byte buffer holds any "%.1f" or "%.0f%%" figure the report prints; snprintf truncates
// rather than overruns a longer one.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Counts only the pages the indexes pick, so one function serves the whole run and a single
// edition's share of it.
size_t Count(const std::vector<ReportPage>& pages, const std::vector<size_t>& indexes, const std::string& status) {
    return static_cast<size_t>(
        std::count_if(indexes.begin(), indexes.end(), [&](size_t i) { return pages[i].status == status; }));
}

std::string PageLink(const ReportPage& page) {
    return "<a href=\"" + Href(page.link) + "\">" + Text(page.edition + "/" + page.page) + "</a>";
}

void Summary(std::string& html, const std::vector<ReportEdition>& editions, const std::vector<ReportPage>& pages,
             double seconds) {
    std::vector<size_t> all(pages.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    html += "<p class=\"summary\">" + std::to_string(pages.size()) + " pages in " + std::to_string(editions.size()) +
            " editions:";
    for (const char* status : kStatuses) {
        // "not run" becomes the class "notrun" because a class attribute holding a space would
        // name two classes. A zero count gets "none" so that it shows grey whatever its status.
        size_t n = Count(pages, all, status);
        // Coloured where it asks for a look: pages done, pages that went wrong.
        std::string look = n == 0 ? "none" : status == std::string("not run") ? "notrun" : status;
        html += " <span class=\"" + look + "\">" + std::to_string(n) + " " + status + "</span>";
    }
    // The rate counts only pages this run worked on. For example, 100 pages with 40 not run over
    // 12.0 s gives 60 / 12.0 = 5.0 pages/s. It is left out when seconds is zero, which would
    // divide by zero.
    size_t ran = pages.size() - Count(pages, all, "not run");
    html += ". This run: " + Format("%.1f", seconds) + " s";
    if (seconds > 0) html += ", " + Format("%.1f", static_cast<double>(ran) / seconds) + " pages/s";
    html += ".</p>\n";
}

void EditionTable(std::string& html, const std::vector<ReportEdition>& editions, const std::vector<ReportPage>& pages) {
    html += "<h2>Editions</h2>\n<table><tr><th>Edition</th><th>Pages</th>";
    for (const char* status : kStatuses) html += std::string("<th>") + status + "</th>";
    html += "<th>Package</th></tr>\n";
    for (const ReportEdition& edition : editions) {
        html += "<tr><td>" + Text(edition.label) + "</td><td>" + std::to_string(edition.pages.size()) + "</td>";
        for (const char* status : kStatuses) {
            size_t n = Count(pages, edition.pages, status);
            // A cell is marked bad when it has a nonzero count for any status but "ok", "not run"
            // included.
            html += std::string(n && status != std::string("ok") ? "<td class=\"bad\">" : "<td>") + std::to_string(n) +
                    "</td>";
        }
        html += "<td>";
        // The manifest and METS links appear only when the edition's manifest path is set.
        if (!edition.manifest.empty())
            html += "<a href=\"" + Href(edition.manifest) + "\">manifest</a> <a href=\"" + Href(edition.mets) +
                    "\">METS</a>";
        html += "</td></tr>\n";
    }
    html += "</table>\n";
}

void Failures(std::string& html, const std::vector<ReportPage>& pages) {
    // The rows are built first so that the heading and table are written only when at least one
    // page failed, timed out or crashed.
    std::string rows;
    for (const ReportPage& page : pages)
        if (page.status != "ok" && page.status != "not run")
            rows += "<tr><td>" + PageLink(page) + "</td><td class=\"bad\">" + Text(page.status) + "</td><td>" +
                    Text(page.error) + "</td></tr>\n";
    if (rows.empty()) return;
    html += "<h2>Failures</h2>\n<p>These pages are not in the package; their editions hold the others.</p>\n";
    html += "<table><tr><th>Page</th><th>Status</th><th>Reason</th></tr>\n" + rows + "</table>\n";
}

void WithoutImages(std::string& html, const std::vector<ReportPage>& pages) {
    std::string items;
    for (const ReportPage& page : pages)
        if (page.status == "ok" && !page.image) items += "<li>" + PageLink(page) + "</li>\n";
    if (items.empty()) return;
    html +=
        "<h2>Pages without an image</h2>\n<p>S2 pages the component cannot draw and that have no preview beside "
        "them: their canvases and ALTO files are in the page's own units.</p>\n<ul>\n" +
        items + "</ul>\n";
}

void Slowest(std::string& html, const std::vector<ReportPage>& pages) {
    std::vector<const ReportPage*> ran;
    for (const ReportPage& page : pages)
        if (page.status != "not run") ran.push_back(&page);
    if (ran.empty()) return;
    // Sorts by descending milliseconds; stable_sort keeps pages with equal times in the input
    // order, so the same run always gives the same table.
    std::stable_sort(ran.begin(), ran.end(), [](const ReportPage* a, const ReportPage* b) { return a->ms > b->ms; });
    ran.resize(std::min(ran.size(), kSlowestPages));
    html += "<h2>Slowest pages</h2>\n<table><tr><th>Page</th><th>ms</th><th>Status</th></tr>\n";
    for (const ReportPage* page : ran)
        html += "<tr><td>" + PageLink(*page) + "</td><td class=\"n\">" + std::to_string(page->ms) + "</td><td>" +
                Text(page->status) + "</td></tr>\n";
    html += "</table>\n";
}

void Steps(std::string& html, const std::vector<ReportPage>& pages) {
    PageTimes sum;
    size_t timed = 0;
    for (const ReportPage& page : pages) {
        // Only pages whose times are set count, so the share is taken over those pages alone, and
        // the closing line reports how many there were.
        if (!page.timed) continue;
        ++timed;
        sum.load += page.times.load;
        sum.image += page.times.image;
        sum.copies += page.times.copies;
        sum.writers += page.times.writers;
    }
    if (timed == 0) return;
    // The floor of 1 keeps the percentage from dividing by zero when every step took 0 ms.
    int64_t total = std::max<int64_t>(1, sum.load + sum.image + sum.copies + sum.writers);
    html += "<h2>Where the time goes</h2>\n<table><tr><th>Step</th><th>ms, all pages</th><th>share</th></tr>\n";
    const std::pair<const char*, int64_t> steps[] = {{"reading the page", sum.load},
                                                     {"page image (proof or preview, JPEG)", sum.image},
                                                     {"copying pictures", sum.copies},
                                                     {"ALTO and PAGE files", sum.writers}};
    for (const auto& [name, ms] : steps)
        html += std::string("<tr><td>") + name + "</td><td class=\"n\">" + std::to_string(ms) +
                "</td><td class=\"n\">" +
                Format("%.0f%%", 100.0 * static_cast<double>(ms) / static_cast<double>(total)) + "</td></tr>\n";
    html += "</table>\n<p>Of the " + std::to_string(timed) + " pages the package holds.</p>\n";
}

void Histogram(std::string& html, const std::vector<ReportPage>& pages) {
    int64_t longest = 0;
    std::vector<int64_t> times;
    for (const ReportPage& page : pages)
        if (page.status != "not run") {
            times.push_back(page.ms);
            longest = std::max(longest, page.ms);
        }
    if (times.empty()) return;
    // Bin width is rounded up so that the longest time lands in the last bin. For example, with a
    // longest time of 1990 ms, the width is (1990 + 20) / 20 = 100 ms and 1990 / 100 = 19. With
    // 2000 ms, the width is 101 and 2000 / 101 = 19.
    int64_t width = std::max<int64_t>(1, (longest + kHistogramBins) / kHistogramBins);  // ms per bin
    std::vector<int64_t> bins(kHistogramBins);
    // The clamp to the last bin guards the index when integer rounding would put a time one bin
    // past the end.
    for (int64_t ms : times) ++bins[static_cast<size_t>(std::min<int64_t>(ms / width, kHistogramBins - 1))];
    // most is at least 1 here because times is not empty, so the bar heights below never divide by
    // zero.
    int64_t most = *std::max_element(bins.begin(), bins.end());
    const int barWidth = kChartWidth / kHistogramBins;
    html += "<h2>Time per page</h2>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
            std::to_string(kChartWidth + 2 * kChartMargin) + "\" height=\"" +
            std::to_string(kChartHeight + 2 * kChartMargin) + "\" role=\"img\" aria-label=\"pages by milliseconds\">\n";
    for (int b = 0; b < kHistogramBins; ++b) {
        // The tallest bin fills the full 160 pixels and the others scale in proportion. For
        // example, 3 pages against a most of 12 gives 160 * 3 / 12 = 40 pixels. The multiplication
        // happens before the division, in 64-bit integers.
        int height = static_cast<int>(kChartHeight * bins[static_cast<size_t>(b)] / most);
        int x = kChartMargin + b * barWidth, y = kChartMargin + kChartHeight - height;
        // Bars are 2 pixels narrower than their 30-pixel slot, which leaves a gap between
        // neighbours. Each bar's title gives its count and its range in milliseconds.
        html += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                std::to_string(barWidth - 2) + "\" height=\"" + std::to_string(height) + "\"><title>" +
                std::to_string(bins[static_cast<size_t>(b)]) + " pages, " + std::to_string(b * width) + " to " +
                std::to_string((b + 1) * width) + " ms</title></rect>\n";
    }
    const int base = kChartMargin + kChartHeight;
    html += "<line x1=\"" + std::to_string(kChartMargin) + "\" y1=\"" + std::to_string(base) + "\" x2=\"" +
            std::to_string(kChartMargin + kChartWidth) + "\" y2=\"" + std::to_string(base) + "\"/>\n";
    html += "<text x=\"" + std::to_string(kChartMargin) + "\" y=\"" + std::to_string(base + 18) + "\">0 ms</text>\n";
    html += "<text x=\"" + std::to_string(kChartMargin + kChartWidth) + "\" y=\"" + std::to_string(base + 18) +
            "\" text-anchor=\"end\">" + std::to_string(kHistogramBins * width) + " ms</text>\n";
    html += "<text x=\"" + std::to_string(kChartMargin) + "\" y=\"" + std::to_string(kChartMargin - 8) + "\">" +
            std::to_string(most) + " pages</text>\n</svg>\n";
}

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:2em;color:#222}table{border-collapse:collapse;margin-bottom:1em}"
    "th,td{border:1px solid #ccc;padding:.25em .6em;text-align:left}td.n{text-align:right}"
    ".bad{color:#b00020;font-weight:bold}.summary span{margin-left:.4em}.ok{color:#1b5e20}"
    ".failed,.timeout,.crashed{color:#b00020}.notrun,.none{color:#777}svg rect{fill:#3f6fb5}svg line{stroke:#444}"
    "svg text{font-size:12px;fill:#444}";

}  // namespace

std::string ReportHtml(const std::vector<ReportEdition>& editions, const std::vector<ReportPage>& pages,
                       double seconds) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>kestrum archive "
        "report</title>\n<style>" +
        std::string(kStyle) + "</style></head>\n<body>\n<h1>Archive report</h1>\n";
    Summary(html, editions, pages, seconds);
    EditionTable(html, editions, pages);
    Failures(html, pages);
    WithoutImages(html, pages);
    Slowest(html, pages);
    Steps(html, pages);
    Histogram(html, pages);
    // XmlNow's text is escaped like any other text.
    html += "<p>Written " + Text(XmlNow()) + " by kestrum. One line per page: report.jsonl.</p>\n</body></html>\n";
    return html;
}
