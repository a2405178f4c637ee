// One archive run as the command line and the Dask runner share it: the editions
// found under the sources, each page's job, whether a page's entry is up to date, and
// the package's documents assembled from the pages' records: an edition's METS file
// and manifest, the collection, and the HTML report.
#pragma once

#include "ArchivePage.h"
#include "host/BatchReport.h"
#include "Editions.h"

#include <string>
#include <vector>

struct ArchiveSettings {
    std::vector<std::string> sources;
    std::string out;
    std::string baseUrl;  // empty for the default
    std::string title;
    bool pageXml = false;
    bool group = false;  // the plain articles instead of whole stories
    bool resourceLookup = false;
    std::string imageFolders;
};

class ArchivePlan {
public:
    // False, with a one-line reason, when a source is not a folder, two editions would
    // share a path, or the base URL is not an http(s) URL.
    bool Make(const ArchiveSettings& settings, std::string& error);

    const std::vector<Edition>& Editions() const { return editions_; }
    size_t PageCount() const { return pages_.size(); }
    const PageJob& Job(size_t page) const { return pages_[page].job; }
    size_t EditionOf(size_t page) const { return pages_[page].edition; }
    std::string ReportPath() const { return out_ + "/report.jsonl"; }

    // Whether the page's entry is whole: its record, from a run of the same settings, and
    // every file it names exist and are newer than the page file and its preview.
    bool UpToDate(size_t page) const;

    // The page's report line, its counts from its record when it was archived.
    PageReport ReportOf(size_t page, const std::string& status, int64_t ms, const std::string& error) const;

    // The edition's METS file and manifest from the records of its whole pages, written
    // when they differ from what the package holds (the METS file's date aside); both
    // removed when the package holds none of its pages.
    bool AssembleEdition(size_t edition, std::string& error);
    // Every edition not assembled yet, then the collection of those that hold pages, and
    // the HTML report of `seconds` of work; what killed writers left under temporary
    // names is swept away.
    bool Finish(double seconds, std::string& error);

private:
    struct PlannedPage {
        size_t edition;
        PageJob job;
    };

    std::optional<PageResult> WholeResult(size_t page) const;
    std::string Folder(size_t edition) const { return out_ + "/" + editions_[edition].path; }

    std::string out_, base_, title_;
    std::vector<Edition> editions_;
    std::vector<PlannedPage> pages_;
    std::vector<size_t> firstPage_;  // per edition, its first page's index
    std::vector<bool> assembled_;
    std::vector<bool> held_;  // the package holds some of the edition's pages
};
