#include "Args.h"

#include <charconv>

namespace {

// A whole positive number, as --jobs and --timeout take.
bool PositiveNumber(const std::string& text, unsigned& into) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, into);
    return error == std::errc() && stop == end && into > 0;
}

// A TCP port; 0 lets the system choose one.
bool PortNumber(const std::string& text, unsigned& into) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, into);
    return error == std::errc() && stop == end && into <= 65535;
}

}  // namespace

bool ParseArgs(int argc, char** argv, const CommandSyntax& syntax, CommandArgs& args) {
    std::vector<std::string> files;
    const bool runsPages = syntax.batch || syntax.archive;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            args.help = true;
        } else if (arg == "--group") {
            args.page.group = true;
        } else if (!syntax.archive && arg == "--articles") {
            // The grouping made into whole stories: an S2 page's columns, photos and captions
            // followed to the story they belong to.
            args.page.group = true;
            args.page.kestrumOptions |= KESTRUM_OPTION_STORIES;
        } else if (arg == "--resource-lookup") {
            args.page.resourceLookup = true;
        } else if (arg == "--image-folders") {
            ok = value(args.page.imageFolders);
        } else if (!syntax.archive && arg == "--page-image") {
            ok = value(args.page.pageImage);
        } else if (!syntax.archive && arg == "--label") {
            ok = value(args.page.label);
        } else if ((syntax.formatOptions || syntax.batch) && arg == "--format") {
            ok = value(args.format) && (args.format == "json" || args.format == "page" || args.format == "alto");
        } else if (runsPages && arg == "--out") {
            ok = value(args.outFolder) && !args.outFolder.empty();
        } else if (runsPages && (arg == "--jobs" || arg == "--timeout")) {
            std::string number;
            ok = value(number) && PositiveNumber(number, arg == "--jobs" ? args.jobs : args.timeout);
        } else if (runsPages && arg == "--resume") {
            args.resume = true;
        } else if (syntax.archive && arg == "--base-url") {
            ok = value(args.baseUrl) && !args.baseUrl.empty();
        } else if (syntax.archive && arg == "--title") {
            ok = value(args.title);
        } else if (syntax.archive && arg == "--page-xml") {
            args.pageXml = true;
        } else if (syntax.searchOptions && arg == "--json") {
            args.json = true;
        } else if (syntax.searchOptions && arg == "--limit") {
            std::string number;
            ok = value(number) && PositiveNumber(number, args.limit);
        } else if (syntax.serveOptions && arg == "--host") {
            ok = value(args.host) && !args.host.empty();
        } else if (syntax.serveOptions && arg == "--port") {
            std::string number;
            ok = value(number) && PortNumber(number, args.port);
        } else if (syntax.formatOptions && arg == "-o") {
            ok = value(args.out);
        } else if (syntax.formatOptions && arg == "--mets") {
            ok = value(args.mets);
        } else if (!arg.empty() && arg[0] == '-') {
            ok = false;
        } else {
            files.push_back(arg);
        }
        if (!ok) return false;
    }
    if (args.help) return true;
    const PageOptions none;
    if (syntax.publish && (args.page.group || args.page.resourceLookup || args.page.imageFolders != none.imageFolders ||
                           args.page.pageImage != none.pageImage || args.page.label != none.label)) {
        return false;
    }
    if (runsPages) {
        args.positional = files;
        return !files.empty() && !args.outFolder.empty();
    }
    if (files.size() != 1 + syntax.outputs) return false;
    // The METS file names the ALTO file, so the ALTO must go to a file.
    if (!args.mets.empty() && (args.format != "alto" || args.out.empty() || args.out == "-")) return false;
    args.page.file = files.front();
    args.positional.assign(files.begin() + 1, files.end());
    return true;
}
