#include "Editions.h"

#include "NaturalOrder.h"
#include "PackageLayout.h"
#include "PathDate.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <sys/stat.h>

namespace {

// The picture formats a preview beside a page may have.
constexpr const char* kPreviewExtensions[] = {"jpg", "jpeg", "png", "tif", "tiff", "gif", "bmp"};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string ExtensionOf(const std::string& name) {
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : Lower(name.substr(dot + 1));
}

// A page's file: ".ps" or ".s2" in any case, after a name.
bool IsPageName(const std::string& name) {
    std::string extension = ExtensionOf(name);
    return extension == "ps" || extension == "s2";
}

std::string StemOf(const std::string& name) { return name.substr(0, name.find_last_of('.')); }

std::string Joined(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

bool IdentityOf(const std::string& path, Identity& id) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

// The folder's real path, so that "." and "dir/" have a name.
std::string RealPathOf(const std::string& folder) {
    char real[PATH_MAX];
    std::string path = realpath(folder.c_str(), real) ? real : folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string LastSegmentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether a folder name only dates: digits and the separators dates are written with.
bool IsDateFolder(const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
}

// The paper an edition belongs to: the first folder of its path below the source that
// is not a date, else the nearest such folder of the source's own path.
std::string TitleOf(const std::string& rel, const std::string& source) {
    std::vector<std::string> below;
    for (size_t start = 0; start <= rel.size() && !rel.empty();) {
        size_t slash = rel.find('/', start);
        if (slash == std::string::npos) slash = rel.size();
        below.push_back(rel.substr(start, slash - start));
        start = slash + 1;
    }
    for (const std::string& segment : below)
        if (!IsDateFolder(segment)) return segment;
    for (std::string path = source; !path.empty() && path != "/"; path = path.substr(0, path.find_last_of('/'))) {
        std::string segment = LastSegmentOf(path);
        if (!IsDateFolder(segment)) return segment;
        if (path.find('/') == std::string::npos) break;
    }
    return LastSegmentOf(source);
}

// The preview of a page among its folder's files: its name without the page's
// extension, or its whole name, with a picture format's extension.
std::string PreviewOf(const std::string& page, const std::vector<std::string>& files) {
    for (const std::string& base : {StemOf(page), page})
        for (const char* extension : kPreviewExtensions)
            for (const std::string& file : files)
                if (file.size() == base.size() + 1 + std::strlen(extension) &&
                    file.compare(0, base.size(), base) == 0 && file[base.size()] == '.' &&
                    ExtensionOf(file) == extension)
                    return file;
    return {};
}

// Names unique within the edition: the page's name without its extension, or its whole
// name where two pages share the shorter one.
void NamePages(Edition& edition) {
    std::map<std::string, int> stems;
    for (const EditionPage& page : edition.pages) ++stems[StemOf(page.name)];
    for (EditionPage& page : edition.pages)
        page.name = PortableName(stems[StemOf(page.name)] == 1 ? StemOf(page.name) : page.name);
}

class Finder {
public:
    Finder(const std::string& skip, const std::string& title) : title_(title) { hasSkip_ = IdentityOf(skip, skip_); }

    // The source's tree, walked with a list of folders still to read rather than by
    // recursion, so that a deep tree cannot exhaust the stack.
    void AddSource(const std::string& source, std::vector<Edition>& editions) {
        const std::string real = RealPathOf(source);
        const std::string sourceName = LastSegmentOf(real);
        std::vector<std::string> pending = {""};
        while (!pending.empty()) {
            std::string rel = std::move(pending.back());
            pending.pop_back();
            std::string folder = rel.empty() ? source : Joined(source, rel);
            std::vector<std::string> files, folders;
            if (!List(folder, files, folders)) continue;
            for (const std::string& name : folders) pending.push_back(rel.empty() ? name : rel + "/" + name);
            Edition edition;
            edition.folder = folder;
            edition.path = rel.empty() ? sourceName : rel;
            edition.title = ValidUtf8(title_.empty() ? TitleOf(rel, real) : title_);
            edition.date = DateInPath(folder);
            for (const std::string& name : files)
                if (IsPageName(name)) edition.pages.push_back({Joined(folder, name), name, {}});
            if (edition.pages.empty()) continue;
            std::sort(edition.pages.begin(), edition.pages.end(),
                      [](const EditionPage& a, const EditionPage& b) { return NaturalLess(a.name, b.name); });
            for (EditionPage& page : edition.pages)
                if (std::string preview = PreviewOf(page.name, files); !preview.empty())
                    page.preview = Joined(folder, preview);
            NamePages(edition);
            editions.push_back(std::move(edition));
        }
    }

private:
    bool List(const std::string& folder, std::vector<std::string>& files, std::vector<std::string>& folders) {
        DIR* dir = opendir(folder.c_str());
        if (!dir) return false;
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            std::string path = Joined(folder, name);
            struct stat st;
            if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                if (!hasSkip_ || !(Identity{st.st_dev, st.st_ino} == skip_)) folders.push_back(name);
            } else {
                files.push_back(name);
            }
        }
        closedir(dir);
        return true;
    }

    std::string title_;
    Identity skip_;
    bool hasSkip_ = false;
};

}  // namespace

bool FindEditions(const std::vector<std::string>& sources, const std::string& skip, const std::string& title,
                  std::vector<Edition>& editions, std::string& error) {
    Finder finder(skip, title);
    for (const std::string& source : sources) {
        struct stat st;
        if (stat(source.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            error = "not a folder of editions: " + source;
            return false;
        }
        finder.AddSource(source, editions);
    }
    std::sort(editions.begin(), editions.end(),
              [](const Edition& a, const Edition& b) { return NaturalLess(a.path, b.path); });
    for (size_t i = 1; i < editions.size(); ++i) {
        if (editions[i].path != editions[i - 1].path) continue;
        error = "the editions " + editions[i - 1].folder + " and " + editions[i].folder + " would both be written to " +
                editions[i].path;
        return false;
    }
    return true;
}
