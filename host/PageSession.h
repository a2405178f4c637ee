// One page file opened through the class factory and loaded once, the way any host
// does it; the page document is read from it once, and the page image comes from
// the same loaded page.
#pragma once

#include "HostSettings.h"
#include "OutputFile.h"
#include "PageDoc.h"

#include <kestrum/kestrum.h>

#include <memory>
#include <string>

// The files a command reads for a page: no output may be one of them.
std::vector<CommandInput> PageInputs(const PageOptions& options);

class PageSession {
public:
    // Null, with a one-line reason in `error`, when the file (or the page image named)
    // is missing, is not a page the component reads, or cannot be opened or loaded, or
    // its size is no number; `code`, when given, then gets
    // the component's result (E_FAIL where the host refused the file before asking it).
    static std::unique_ptr<PageSession> Open(const PageOptions& options, std::string& error, HRESULT* code = nullptr);
    ~PageSession();
    PageSession(const PageSession&) = delete;
    PageSession& operator=(const PageSession&) = delete;

    // The document's printed lines are read from the loaded page as an export comes to
    // each block, so the session outlives the exports written from it.
    const PageDoc& Doc() const { return doc_; }
    const PageOptions& Options() const { return options_; }

    // The page image as a JPEG file written into `jpegPath`, a file of the caller's own
    // (an output's temporary file): the host's preview, or the proof the component
    // draws. False, with a one-line reason, when nothing was written.
    bool SavePageImage(const std::string& jpegPath, std::string& error);

    // The page image as a packed DIB handle the caller frees with GlobalFree: the
    // preview, or the proof of an S2 page; null, with a one-line reason, without one.
    HGLOBAL PageImage(std::string& error);

private:
    PageSession(IDataAdaptor* adaptor, std::unique_ptr<HostSettings> settings, const PageOptions& options);
    // Closes the page in the component.
    void ReleasePage();
    // Why the page image could not be had.
    std::string DrawFailure() const;

    IDataAdaptor* adaptor_;
    std::unique_ptr<HostSettings> settings_;
    PageOptions options_;
    PageDoc doc_;
};
