// The command line of one kestrum command: its file arguments, the page settings and
// the output options, checked against what the command accepts.
#pragma once

#include "host/HostSettings.h"

#include <string>
#include <vector>

struct CommandArgs {
    PageOptions page;                     // page.file is the first positional argument
    std::vector<std::string> positional;  // after the page file
    std::string format = "json";          // --format
    std::string out;                      // -o, empty for stdout
    std::string mets;                     // --mets
    bool help = false;
    // A batch's own options; its FILE and FOLDER arguments are all in `positional`.
    std::string outFolder;  // --out
    unsigned jobs = 0;      // --jobs, 0 for one per core
    double timeout = 60;    // --timeout, seconds a page may take
    bool resume = false;    // --resume
    // An archive's own options; its SRC folders are all in `positional`.
    std::string baseUrl;   // --base-url
    std::string title;     // --title
    bool pageXml = false;  // --page-xml
    // Publishing's options; the package folder is page.file, search's query positional[0].
    bool json = false;               // --json
    unsigned limit = 20;             // --limit, hits shown
    std::string host = "127.0.0.1";  // --host
    unsigned port = 8080;            // --port, 0 for any free port
};

// Which options a command takes besides the page settings.
struct CommandSyntax {
    size_t outputs = 0;  // positional arguments after FILE
    bool formatOptions = false;
    bool batch = false;          // FILE and FOLDER arguments, one or more, and the batch options
    bool archive = false;        // SRC folders, one or more, the batch options but --format, and the archive's own;
                                 // no --page-image or --label (each page has its own)
    bool publish = false;        // a package folder instead of a page: no page options
    bool searchOptions = false;  // --json, --limit
    bool serveOptions = false;   // --host, --port
    bool bare = false;           // no arguments at all
};

// The command's arguments, argv[0] being its name. False on bad usage, with `error` the
// one line that says what was wrong ("unknown option --fromat; did you mean --format?").
bool ParseArgs(int argc, char** argv, const CommandSyntax& syntax, CommandArgs& args, std::string& error);
