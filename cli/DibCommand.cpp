/*
 * Writes a page's image exactly as the page session hands it out, as a global-memory bitmap. It is
 * saved either as a .bmp, which is the bitmap behind a file header, or decoded to a raster and
 * encoded in the format that the output's extension names.
 */
#include "Commands.h"

#include "host/BmpFile.h"
#include "host/OutputFile.h"
#include "host/PageSession.h"
#include "host/RasterFile.h"

int RunDib(const CommandArgs& args) {
    const std::string& out = args.positional.front();
    // "-" is stdout, which has no name to go by: the bitmap as the component hands it out.
    const auto encoding = out == "-" ? std::optional(ImageEncoding::Bmp) : EncodingOf(out);
    if (!encoding) return UnknownImageFormat(out);
    std::string error;
    // Checked before the page is opened, so a refusal costs no page work.
    if (!OutputsApart({out}, PageInputs(args.page), error)) return FileFailure(error);
    PageOptions options = args.page;
    options.printedLines = false;  // the page image shows no text
    options.html = false;
    auto session = PageSession::Open(WithPageFolderFirst(options), error);
    if (!session) return FileFailure(error);
    HGLOBAL handle = session->PageImage(error);
    if (!handle) return FileFailure(error);
    // The handle stays locked only while the bitmap is copied into bmp or raster. Both are freed
    // before any writing begins, on both the success and the failure path.
    const auto* dib = static_cast<const unsigned char*>(GlobalLock(handle));
    const size_t size = GlobalSize(handle);
    // A .bmp is the bitmap as handed out, byte for byte, behind a file header.
    std::string bmp;
    Raster raster;
    std::string why;
    // An empty result from BmpFile counts as the bitmap not being readable.
    const bool read =
        *encoding == ImageEncoding::Bmp ? !(bmp = BmpFile(dib, size)).empty() : RasterFromDib(dib, size, raster, why);
    GlobalUnlock(handle);
    GlobalFree(handle);
    if (!read) return FileFailure("the page image of " + args.page.file + " is not a bitmap");
    const bool written = *encoding == ImageEncoding::Bmp ? WriteOutputFile(out, bmp, error)
                                                         : WriteOutputFileBy(
                                                               out,
                                                               [&](const std::string& file, std::string& reason) {
                                                                   if (WriteRasterFile(raster, *encoding, file, reason))
                                                                       return true;
                                                                   // Only the raster path adds the output name to the
                                                                   // reason.
                                                                   reason = "cannot write " + out + ": " + reason;
                                                                   return false;
                                                               },
                                                               error);
    if (!written) return FileFailure(error);
    return 0;
}
