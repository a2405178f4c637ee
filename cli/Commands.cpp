/*
 * Holds the table of kestrum commands: for each one its name, its argument syntax, the usage text
 * --help prints and the function it runs. It also holds the shared helpers those functions use to
 * report failures and to pick exit codes. File failures exit with 2, and an unknown image format
 * exits with 1. Bad usage exits with 2 for batch, archive and the publishing commands, and with 1
 * for the others.
 */
#include "Commands.h"

#include "host/FileNames.h"

#include <cstdio>

// The settings every command passes to the component.
#define KESTRUM_PAGE_OPTIONS                                                          \
    "  --group              group an S2 page's blocks into articles\n"                \
    "  --articles           group them into whole stories\n"                          \
    "  --resource-lookup    match picture names against the page's resource list\n"   \
    "  --image-folders LIST picture folders, ';'-separated (*DIR: with subfolders)\n" \
    "  --page-image PATH    the page's preview image\n"                               \
    "  --label TEXT         the page's label\n"

const std::vector<Command>& Commands() {
    // Built once, on the first call, and returned by reference after that. The page-option lines
    // are joined to each usage text by string-literal concatenation. Archive lists only the subset
    // of those options it accepts, in its own wording. Index, search and serve set .publish, so
    // UsageExitCode gives 2 for their bad usage. For these commands an exit code of 1 already
    // means that nothing was found or that pages were not indexed.
    static const std::vector<Command> commands = {
        {"dump",
         {0, true},
         "usage: kestrum dump FILE [--format json|page|alto] [-o OUT] [--mets OUT.xml] [page options]\n"
         "Reads one page (.ps or .s2) and writes its content: JSON (the default), PAGE XML or ALTO\n"
         "(with --mets, a METS file of the articles beside it), on stdout or into OUT.\n" KESTRUM_PAGE_OPTIONS,
         RunDump},
        {"render",
         {1, false},
         "usage: kestrum render FILE OUT.jpg|.png|.tif|.bmp [page options]\n"
         "Writes the page image, in the format OUT's extension names (a JPEG on stdout for -): the\n"
         "preview image, or the proof the component draws of the page.\n" KESTRUM_PAGE_OPTIONS,
         RunRender},
        {"dib",
         {1, false},
         "usage: kestrum dib FILE OUT.bmp|.png|.tif|.jpg [page options]\n"
         "Writes the page image as the component hands it out as a bitmap, in the format OUT's\n"
         "extension names (a .bmp file on stdout for -): the preview image, or the proof of an S2\n"
         "page (a PostScript page needs --page-image).\n" KESTRUM_PAGE_OPTIONS,
         RunDib},
        {"view",
         {1, false},
         "usage: kestrum view FILE OUT.html [page options]\n"
         "Writes one self-contained HTML page showing the page image, fitted to the window and\n"
         "zoomed to inspect, with every block and article drawn over it: colours by kind and their\n"
         "legend, reading-order numbers, text and font on hover, a list of articles.\n" KESTRUM_PAGE_OPTIONS,
         RunView},
        {"batch",
         {0, false, true},
         "usage: kestrum batch FILE|FOLDER... --out DIR [--format json|page|alto] [--jobs N] [--timeout SECONDS]\n"
         "                     [--resume] [page options]\n"
         "Runs every page of the folders (.ps and .s2, recursively) and each FILE, each in a worker\n"
         "process of its own, N at a time (one per core by default), and writes what dump writes of\n"
         "each page into DIR under the page's path below its folder, with the format's ending.\n"
         "DIR/report.jsonl gets one line per page as it finishes: file, status (ok, failed, timeout,\n"
         "crashed), the counts of blocks, pictures and articles, milliseconds and the error. A page\n"
         "past SECONDS (60 by default) is stopped; --resume skips the pages the report has as ok.\n"
         "Exits 0 when every page is ok, 1 when any is not, 2 on bad usage or an unusable DIR.\n" KESTRUM_PAGE_OPTIONS,
         RunBatch},
        {"archive",
         {0, false, false, true},
         "usage: kestrum archive SRC... --out DIR [--base-url URL] [--title TEXT] [--jobs N] [--timeout SECONDS]\n"
         "                       [--resume] [--page-xml] [--group] [--resource-lookup] [--image-folders LIST]\n"
         "Makes a package of the editions under the SRC folders (an edition is a folder holding .ps or .s2\n"
         "pages, taken in natural order; its date comes from its path, its title from --title or its top\n"
         "folder). Each page runs in a worker process of its own, N at a time, and gets DIR/EDITION/\n"
         "images/PAGE.jpg (its preview beside it, or the proof drawn), alto/PAGE.xml (and page/PAGE.xml\n"
         "with --page-xml) and copies of its pictures in pictures/PAGE/; each edition a METS file and a\n"
         "IIIF manifest; DIR a IIIF collection.json (ids under URL, http://127.0.0.1:8080/ by default),\n"
         "report.jsonl (a line per page) and report.html. Pictures are looked up beside the page, then in\n"
         "--image-folders. --resume skips the pages whose files are all there and newer than the page.\n"
         "An S2 page's articles are whole stories (as --articles gives them elsewhere) unless --group.\n"
         "Exits 0 when every page is in the package, 1 when any is not, 2 on bad usage or an unusable DIR.\n"
         "  --group              the plain grouping of an S2 page's blocks instead of whole stories\n"
         "  --resource-lookup    match picture names against the page's resource list\n"
         "  --image-folders LIST picture folders, ';'-separated (*DIR: with subfolders)\n",
         RunArchive},
        {"index",
         {.publish = true},
         "usage: kestrum index DIR\n"
         "Indexes the text of the archive package DIR for search, into DIR/search.sqlite: every line\n"
         "and article, found by any part of a word (Chinese too) and whatever the case. Again after\n"
         "the package changed, only its changed editions are read. Exits 0 when every page is\n"
         "indexed, 1 when a page could not be read (it is named), 2 on an error.\n",
         RunIndex},
        {"search",
         {.outputs = 1, .publish = true, .searchOptions = true},
         "usage: kestrum search DIR QUERY [--json] [--limit N]\n"
         "Searches the package DIR (indexed with kestrum index) for articles holding every word of\n"
         "QUERY (\"a phrase\" in quotes is one word), those with them in their title first, and\n"
         "shows N of them (20 by default): edition, date, page, title and the words around the hit\n"
         "[marked], or with --json one JSON document. Exits 0 with hits, 1 without, 2 on an error.\n",
         RunSearch},
        {"serve",
         {.publish = true, .serveOptions = true},
         "usage: kestrum serve DIR [--host 127.0.0.1] [--port 8080]\n"
         "Serves the package DIR read-only over HTTP for IIIF viewers: the collection and manifests\n"
         "(ids on this server), images, ALTO and pictures, the IIIF Image API and Content Search\n"
         "(with kestrum index), and at / a viewer of the collection with its search. Port 0 takes\n"
         "any free port; the address is printed. Stops on Ctrl-C or SIGTERM.\n",
         RunServe},
        {"version",
         {.bare = true},
         "usage: kestrum version (or kestrum --version)\n"
         "Prints the version of this program and of the libkestrum it runs with.\n",
         RunVersion},
    };
    return commands;
}

// Always gives 1, whichever command asked, unlike UsageExitCode.
int UnknownImageFormat(const std::string& out) {
    std::fprintf(stderr,
                 "kestrum: cannot tell the image format of %s: name it .jpg, .jpeg, .png, .tif, .tiff or .bmp\n",
                 TerminalText(out).c_str());
    return 1;
}

// Commands whose exit code 1 already reports a page or search result (batch, archive and those
// marked publish) move bad usage to 2.
int UsageExitCode(const CommandSyntax& syntax) { return syntax.batch || syntax.archive || syntax.publish ? 2 : 1; }

// Always gives 2, the code every command uses for a file it cannot read or write.
int FileFailure(const std::string& reason) {
    std::fprintf(stderr, "kestrum: %s\n", TerminalText(reason).c_str());
    return 2;
}
