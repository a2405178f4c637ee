// The kestrum commands. Each takes its parsed arguments and returns the exit code:
// 0 done, 2 a file that is missing, not a page, unreadable or unwritable.
#pragma once

#include "Args.h"

struct Command {
    const char* name;
    CommandSyntax syntax;
    const char* usage;  // the synopsis and what the command does
    int (*run)(const CommandArgs& args);
};

// The commands in the order --help lists them.
const std::vector<Command>& Commands();

// Prints "kestrum: REASON" on stderr and gives the exit code of a file failure.
int FileFailure(const std::string& reason);

// The exit code of bad usage: 1, but 2 where 1 already says that some page or search
// came to nothing.
int UsageExitCode(const CommandSyntax& syntax);

// Prints that OUT's extension names no image format we write, and gives the exit code of
// a usage error.
int UnknownImageFormat(const std::string& out);

int RunDump(const CommandArgs& args);
int RunRender(const CommandArgs& args);
int RunDib(const CommandArgs& args);
int RunView(const CommandArgs& args);
// 0 when every page is done, 1 when any page is not, 2 when OUT cannot hold the report.
int RunBatch(const CommandArgs& args);
// 0 when every page is in the package, 1 when any is not, 2 on bad usage, sources that
// cannot be archived or an unusable DIR.
int RunArchive(const CommandArgs& args);
// Publishing a package: 0 done, 1 when pages could not be indexed or nothing was found,
// 2 on an error.
int RunIndex(const CommandArgs& args);
int RunSearch(const CommandArgs& args);
int RunServe(const CommandArgs& args);
int RunVersion(const CommandArgs& args);
