// One page's export as dump, batch and Python write it: the format's file (or stdout),
// the METS file beside an ALTO file, and copies of the previews a JSON file refers to.
#pragma once

#include "ExportSink.h"
#include "PageSession.h"

#include <string>

// The page in one format: "json", "page" or "alto"; with a sink, what it was not handed.
std::string ExportText(const PageDoc& doc, const std::string& format, const std::string& pageImage,
                       const ExportSink& sink = {});

// The file name ending of a format's files: ".json", ".page.xml" or ".alto.xml".
std::string ExportSuffix(const std::string& format);

// Whether a format writes the printed lines of the text (PageOptions::printedLines).
bool ExportWritesLines(const std::string& format);
// Whether a format writes the HTML of the blocks, pictures and articles (PageOptions::html).
bool ExportWritesHtml(const std::string& format);

struct ExportTargets {
    std::string format = "json";
    std::string out;           // "" or "-" for stdout
    std::string mets;          // with "alto" only; empty for none
    bool makeFolders = false;  // the folders of `out` made as needed (a batch's output tree)
};

// Writes the page's export through the one output writer, after checking that no
// output is one of the command's inputs (the page, its preview image, its picture
// files) or another output. A JSON file whose pictures are previews the component drew
// of embedded documents (temporary files, gone when the page is closed) gets a copy of
// each beside it, OUT without ".json" and with ".picture-N.jpg" (N counting the page's
// pictures from 1), and names the copy by its file name; JSON on stdout names the
// temporary preview. False, with a one-line reason, when something could not be written.
bool WritePageExport(PageSession& session, const ExportTargets& targets, std::string& error);

// Removes the export `out` and the preview copies beside it: a page that failed keeps
// no output of an earlier run.
void RemovePageExport(const std::string& out);
