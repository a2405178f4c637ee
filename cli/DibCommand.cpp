#include "Commands.h"

#include "host/BmpFile.h"
#include "host/OutputFile.h"
#include "host/PageSession.h"

int RunDib(const CommandArgs& args) {
    const std::string& out = args.positional.front();
    std::string error;
    if (!OutputsApart({out}, PageInputs(args.page), error)) return FileFailure(error);
    PageOptions options = args.page;
    options.printedLines = false;  // the page image and the view show no lines
    auto session = PageSession::Open(options, error);
    if (!session) return FileFailure(error);
    HGLOBAL handle = session->PageImage(error);
    if (!handle) return FileFailure(error);
    const auto* dib = static_cast<const unsigned char*>(GlobalLock(handle));
    std::string bmp = BmpFile(dib, GlobalSize(handle));
    GlobalUnlock(handle);
    GlobalFree(handle);
    if (bmp.empty()) return FileFailure("the page image of " + args.page.file + " is not a bitmap");
    if (!WriteOutputFile(out, bmp, error)) return FileFailure(error);
    return 0;
}
