/*
 * Writes one page's content in the chosen format, asking the session for printed lines and HTML
 * only when that format's export uses them.
 */
#include "Commands.h"

#include "host/PageExport.h"

int RunDump(const CommandArgs& args) {
    std::string error;
    PageOptions options = args.page;
    options.printedLines = ExportWritesLines(args.format);
    options.html = ExportWritesHtml(args.format);
    auto session = PageSession::Open(WithPageFolderFirst(options), error);
    if (!session) return FileFailure(error);
    if (!WritePageExport(*session, {args.format, args.out, args.mets}, error)) return FileFailure(error);
    return 0;
}
