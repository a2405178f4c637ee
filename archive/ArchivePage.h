// One page into its edition's share of the package, in the process that runs it: the
// page read once, its image, its copied pictures, its ALTO (and PAGE) files, and last
// its record, which says the page's entry is whole.
#pragma once

#include "PageResult.h"

#include "host/HostSettings.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

struct PageJob {
    std::string file;           // the page file
    std::string name;           // the page's name in the package
    std::string preview;        // the preview image beside it, empty without one
    std::string editionFolder;  // the edition's folder in the package
    bool group = false;         // the plain articles instead of whole stories
    bool resourceLookup = false;
    std::string imageFolders;  // the run's picture folders, searched after the page's own
    bool pageXml = false;

    // The settings that shape the page's files, as its record keeps them.
    std::string Settings() const;
};

// The job as one line of JSON, for a process that runs it elsewhere (a Dask worker's).
std::string PageJobJson(const PageJob& job);
// None when the text is not a job.
std::optional<PageJob> ParsePageJob(std::string_view json);

// False, with a one-line reason, when the page cannot be read or its files cannot be
// written; what it wrote is then left for the caller to remove (RemovePageFiles).
bool ArchivePage(const PageJob& job, PageResult& result, std::string& error);

// Everything of the page's entry in the package, and what process `writer` left of it
// under temporary names.
void RemovePageFiles(const PageJob& job, pid_t writer);
