#include "Commands.h"

#include "host/OutputFile.h"
#include "host/PageSession.h"
#include "host/ViewExport.h"

#include "platform/ProcessFiles.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

// The page image as the component writes it, through a temporary file of this
// process's own that goes again however the view ends: empty when the component cannot
// draw the page, none when there is no room to draw in (`error` says why either way).
std::optional<std::string> PageImageJpeg(PageSession& session, std::string& error) {
    std::string path;
    const int fd = kestrum::InProcessFolder(kestrum::TemporaryFolderPath(), [&](const std::string& own) {
        path = own + "/view-XXXXXX.jpg";
        return mkstemps(path.data(), 4);
    });
    if (fd < 0) {
        error = "cannot make a temporary file in " + kestrum::TemporaryFolderPath();
        return std::nullopt;
    }
    close(fd);
    struct Removed {
        const std::string& path;
        ~Removed() { kestrum::RemoveProcessFile(path); }
    } removed{path};
    if (!session.SavePageImage(path, error)) return std::string();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

int RunView(const CommandArgs& args) {
    const std::string& out = args.positional.front();
    std::string error;
    if (!OutputsApart({out}, PageInputs(args.page), error)) return FileFailure(error);
    PageOptions options = args.page;
    options.printedLines = true;  // the view draws them
    options.html = false;
    auto session = PageSession::Open(WithPageFolderFirst(options), error);
    if (!session) return FileFailure(error);
    std::string drawError;
    const std::optional<std::string> jpeg = PageImageJpeg(*session, drawError);
    // A page the component cannot draw (an S2 page too narrow for a pixel) is shown on a blank page;
    // a preview the host named but that cannot be read is an error.
    if (!jpeg || (jpeg->empty() && !args.page.pageImage.empty())) return FileFailure(drawError);
    if (!WriteOutputFile(out, PageViewHtml(session->Doc(), args.page.pageImage, *jpeg), error))
        return FileFailure(error);
    return 0;
}
