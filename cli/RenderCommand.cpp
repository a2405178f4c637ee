#include "Commands.h"

#include "host/OutputFile.h"
#include "host/PageSession.h"

int RunRender(const CommandArgs& args) {
    const std::string& out = args.positional.front();
    std::string error;
    if (!OutputsApart({out}, PageInputs(args.page), error)) return FileFailure(error);
    PageOptions options = args.page;
    options.printedLines = false;  // the page image and the view show no lines
    auto session = PageSession::Open(options, error);
    if (!session) return FileFailure(error);
    auto draw = [&](const std::string& jpeg, std::string& why) { return session->SavePageImage(jpeg, why); };
    if (!WriteOutputFileBy(out, draw, error)) return FileFailure(error);
    return 0;
}
