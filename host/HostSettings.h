// The settings object a host hands to Open: an IAppExt over a record built from the
// options a person or pipeline gave.
#pragma once

#include <kestrum/kestrum.h>

#include <string>

struct PageOptions {
    std::string file;
    bool group = false;
    bool resourceLookup = false;
    std::string imageFolders;
    std::string pageImage;
    std::string label;
    // KESTRUM_OPTION_* bits asked of the component through IKestrumOptions. Kestrum's own
    // front ends draw S2 pages that have no preview, and read a PostScript page's articles
    // so that all its outputs list the same ones.
    ULONG kestrumOptions = KESTRUM_OPTION_S2_PROOF | KESTRUM_OPTION_PS_ARTICLES;
    // Whether the page document holds each text block's printed lines: the exports and
    // the view write them; the page image does without.
    bool printedLines = true;
    // Whether it holds the HTML of the blocks, pictures and articles: JSON writes it,
    // the other outputs do without (it is as long again as the page's text).
    bool html = true;
};

// The options with the page's own folder searched for its pictures first (ImageFoldersBeside).
PageOptions WithPageFolderFirst(PageOptions options);

class HostSettings : public IAppExt {
public:
    explicit HostSettings(const PageOptions& options);
    virtual ~HostSettings() = default;
    HostSettings(const HostSettings&) = delete;
    HostSettings& operator=(const HostSettings&) = delete;

    HRESULT ReleaseInfo(AppExtInfo** ppInfo) override;
    HRESULT GetInfo(AppExtInfo** ppInfo, ULONG ulReserved) override;

private:
    std::u16string label_;
    std::u16string pageImage_;
    std::u16string imageFolders_;
    AppExtInfo info_{};
};
