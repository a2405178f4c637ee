#include "Commands.h"

#include "host/PageExport.h"

int RunDump(const CommandArgs& args) {
    std::string error;
    auto session = PageSession::Open(WithPageFolderFirst(args.page), error);
    if (!session) return FileFailure(error);
    if (!WritePageExport(*session, {args.format, args.out, args.mets}, error)) return FileFailure(error);
    return 0;
}
