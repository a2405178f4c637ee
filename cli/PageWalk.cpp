/*
 * Turns a batch's FILE and FOLDER arguments into the list of pages. Folders are walked with an
 * explicit stack, symbolic links to folders are not followed, and names are matched without regard
 * to case. The result is sorted by path with duplicates removed. A separate check then makes sure
 * no two distinct files map to the same output path.
 */
#include "PageWalk.h"

#include "host/FileNames.h"
#include "host/OutputFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <map>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Pages copied from Windows or old Macs often carry upper-case names (A01.PS).
bool NamedLikeAPage(const std::string& name) {
    auto endsWith = [&](const char* suffix) {
        size_t n = std::strlen(suffix);
        // The name must be longer than the suffix, so a file called just ".ps" is not a page.
        return name.size() > n && strcasecmp(name.c_str() + name.size() - n, suffix) == 0;
    };
    return endsWith(".ps") || endsWith(".s2");
}

bool IsFolder(const std::string& path, bool followLink) {
    struct stat st;
    return (followLink ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) == 0 && S_ISDIR(st.st_mode);
}

std::string Joined(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The folder's tree walked with a list of folders still to read rather than by
// recursion, so that a deep tree cannot exhaust the stack.
void AddFolder(const std::string& root, std::vector<PageEntry>& pages) {
    // The empty relative path stands for the root folder itself.
    std::vector<std::string> pending = {""};
    while (!pending.empty()) {
        std::string rel = std::move(pending.back());
        pending.pop_back();
        std::string folder = Joined(root, rel);
        DIR* dir = opendir(folder.c_str());
        if (!dir) {
            // An unreadable folder is reported and skipped, and the rest of the walk goes on.
            std::fprintf(stderr, "batch: cannot read the folder %s\n", TerminalText(folder).c_str());
            continue;
        }
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            std::string child = rel.empty() ? name : rel;
            if (!rel.empty()) child.append("/").append(name);
            // lstat, so a link to a folder is not walked and is judged by its name like a file.
            if (IsFolder(Joined(root, child), false))
                pending.push_back(child);
            else if (NamedLikeAPage(name))
                pages.push_back({Joined(root, child), child});
        }
        closedir(dir);
    }
}

}  // namespace

std::vector<PageEntry> FindPages(const std::vector<std::string>& arguments) {
    std::vector<PageEntry> pages;
    for (const std::string& argument : arguments) {
        // An argument is checked with stat, so a symbolic link given as a FOLDER is walked.
        if (IsFolder(argument, true)) {
            AddFolder(argument, pages);
        } else {
            size_t slash = argument.find_last_of('/');
            pages.push_back({argument, slash == std::string::npos ? argument : argument.substr(slash + 1)});
        }
    }
    // Sorting makes equal paths adjacent, and unique then keeps the first of each run.
    std::sort(pages.begin(), pages.end(), [](const PageEntry& a, const PageEntry& b) { return a.file < b.file; });
    pages.erase(std::unique(pages.begin(), pages.end(),
                            [](const PageEntry& a, const PageEntry& b) { return a.file == b.file; }),
                pages.end());
    return pages;
}

bool GivePagesTheirOwnOutputs(std::vector<PageEntry>& pages, std::string& error) {
    std::map<std::string, const PageEntry*> byOutput;
    std::vector<PageEntry> kept;
    for (const PageEntry& page : pages) {
        // The map points into pages, which is left unchanged until the loop ends, so those
        // pointers stay valid.
        auto [at, first] = byOutput.emplace(page.rel, &page);
        if (first) {
            kept.push_back(page);
            continue;
        }
        // When both entries name one file, the later entry is dropped rather than refused.
        if (SameFile(at->second->file, page.file)) continue;
        error = at->second->file + " and " + page.file + " would write the same output (" + page.rel +
                "); run them into different --out folders";
        return false;
    }
    // pages is replaced only on success; after a refusal it is left as it was.
    pages = std::move(kept);
    return true;
}
