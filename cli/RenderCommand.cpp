#include "Commands.h"

#include "host/OutputFile.h"
#include "host/PageSession.h"
#include "host/RasterFile.h"

int RunRender(const CommandArgs& args) {
    const std::string& out = args.positional.front();
    // "-" is stdout, which has no name to go by: the JPEG the component draws.
    const auto encoding = out == "-" ? std::optional(ImageEncoding::Jpeg) : EncodingOf(out);
    if (!encoding) return UnknownImageFormat(out);
    std::string error;
    if (!OutputsApart({out}, PageInputs(args.page), error)) return FileFailure(error);
    PageOptions options = args.page;
    options.printedLines = false;  // the page image shows no text
    options.html = false;
    auto session = PageSession::Open(WithPageFolderFirst(options), error);
    if (!session) return FileFailure(error);
    // The component draws a JPEG; any other format is that JPEG, read back from the
    // temporary file, written over it in the format asked.
    auto draw = [&](const std::string& file, std::string& why) {
        if (!session->SavePageImage(file, why)) return false;
        if (*encoding == ImageEncoding::Jpeg) return true;
        Raster raster;
        if (!RasterFromJpegFile(file, raster, why)) {
            why = "cannot read the drawn page of " + args.page.file + ": " + why;
            return false;
        }
        if (WriteRasterFile(raster, *encoding, file, why)) return true;
        why = "cannot write " + out + ": " + why;
        return false;
    };
    if (!WriteOutputFileBy(out, draw, error)) return FileFailure(error);
    return 0;
}
