/*
 * Builds the AppExtInfo record the component reads from PageOptions, and keeps as members the
 * UTF-16 strings that record points into.
 */
#include "HostSettings.h"

#include "FileNames.h"

#include "platform/Utf.h"

PageOptions WithPageFolderFirst(PageOptions options) {
    options.imageFolders = ImageFoldersBeside(options.file, options.imageFolders);
    return options;
}

HostSettings::HostSettings(const PageOptions& options)
    : label_(kestrum::Utf8ToUtf16(options.label)),
      pageImage_(FileNameToWide(options.pageImage)),
      imageFolders_(FileNameToWide(options.imageFolders, "/;")) {
    info_.bResourceLookup = options.resourceLookup ? 1 : 0;
    info_.lReserved = 0;
    info_.bGroupArticles = options.group ? 1 : 0;
    // These pointers reach into the members above, so the record is valid only while this object
    // lives.
    info_.szPageLabel = label_.c_str();
    info_.szPageImage = pageImage_.c_str();
    info_.szImageFolders = imageFolders_.c_str();
}

HRESULT HostSettings::ReleaseInfo(AppExtInfo** ppInfo) {
    if (ppInfo) *ppInfo = nullptr;
    return S_OK;
}

HRESULT HostSettings::GetInfo(AppExtInfo** ppInfo, ULONG) {
    if (!ppInfo) return E_POINTER;
    *ppInfo = &info_;
    return S_OK;
}
