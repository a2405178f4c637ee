#include "Commands.h"

#include "host/OutputFile.h"
#include "host/PageSession.h"
#include "host/ViewExport.h"

#include "platform/ProcessFiles.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// The page image as the component writes it, through a temporary file of this
// process's own that goes again however the view ends.
std::string PageImageJpeg(PageSession& session, std::string& error) {
    std::string path;
    const int fd = kestrum::InProcessFolder(kestrum::TemporaryFolderPath(), [&](const std::string& own) {
        path = own + "/view-XXXXXX.jpg";
        return mkstemps(path.data(), 4);
    });
    if (fd < 0) return {};
    close(fd);
    struct Removed {
        const std::string& path;
        ~Removed() { kestrum::RemoveProcessFile(path); }
    } removed{path};
    if (!session.SavePageImage(path, error)) return {};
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
    auto session = PageSession::Open(args.page, error);
    if (!session) return FileFailure(error);
    std::string drawError;
    std::string jpeg = PageImageJpeg(*session, drawError);
    // A page the component cannot draw (S2 without preview) is shown on a blank page;
    // a preview the host named but that cannot be read is an error.
    if (jpeg.empty() && !args.page.pageImage.empty()) return FileFailure(drawError);
    if (!WriteOutputFile(out, PageViewHtml(session->Doc(), args.page.pageImage, jpeg), error))
        return FileFailure(error);
    return 0;
}
