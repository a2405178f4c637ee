/*
 * Archives one page into its edition's folder of the package. ArchivePage opens the page once
 * through PageSession. It then runs the steps in order: page image, copies of placed pictures, the
 * ALTO file and the optional PAGE file, timing each step with MsSince. The page's record is
 * removed before anything else and written again only after every step has succeeded, so a record
 * on disk marks a whole entry. PageJobJson and ParsePageJob carry a job between processes as one
 * JSON line, and RemovePageFiles clears what a failed run left.
 */
#include "ArchivePage.h"

#include "JpegSize.h"
#include "PackageLayout.h"
#include "PackageOutput.h"

#include "host/AltoExport.h"
#include "host/FileNames.h"
#include "host/Geometry.h"
#include "host/Json.h"
#include "host/JsonFields.h"
#include "host/PageSession.h"
#include "host/PageXmlExport.h"
#include "host/Regions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxLabelBytes = 200;  // an article's title as its label: a headline, not a column

// Milliseconds since `start`, which is then moved to now, so consecutive calls time consecutive
// steps: load, image, copies, writers.
int64_t MsSince(Clock::time_point& start) {
    Clock::time_point now = Clock::now();
    int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
    start = now;
    return ms;
}

std::string BaseNameOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// True only for an existing regular file; a missing path or a folder gives false, and CopyPictures
// then skips the region.
bool IsRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The text's runs of white space as single spaces, cut at a character boundary.
std::string LabelOf(const std::string& text) {
    std::string label;
    // Spaces, newlines, carriage returns and tabs collapse into one space and leading ones are
    // dropped, so "  Big\n\n News " becomes "Big News".
    for (char c : text) {
        bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (space && (label.empty() || label.back() == ' ')) continue;
        label += space ? ' ' : c;
    }
    while (!label.empty() && label.back() == ' ') label.pop_back();
    if (label.size() > kMaxLabelBytes) {
        // When longer than 200 bytes, the cut backs up over UTF-8 continuation bytes (10xxxxxx),
        // so a character whose bytes straddle byte 200 is dropped whole rather than split.
        size_t cut = kMaxLabelBytes;
        while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xC0) == 0x80) --cut;
        label.resize(cut);
    }
    return ValidUtf8(label);
}

// A picture's copy name within the page's folder of copies: its file's name, numbered
// when another picture of the page took it.
std::string CopyName(const std::string& source, std::set<std::string>& taken) {
    // A name that is empty or starts with a dot gets "picture" in front: ".jpg" gives
    // "picture.jpg", and an empty name gives "picture".
    std::string name = PortableName(BaseNameOf(source));
    if (name.empty() || name[0] == '.') name = "picture" + name;
    size_t dot = name.find_last_of('.');
    std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    // On a clash the stem gets -2, -3 and so on before the extension: a second "photo.jpg" becomes
    // "photo-2.jpg" and a third becomes "photo-3.jpg"; `taken` holds every name given out for this
    // page.
    for (int n = 2; !taken.insert(name).second; ++n) name = stem + "-" + std::to_string(n) + extension;
    return name;
}

// Copies of the pictures the page's regions place, found on disk (placed files and the
// previews of embedded documents), by the region's ID, relative to the edition's folder.
bool CopyPictures(const PageRegions& regions, const PageJob& job, const PageFiles& files,
                  std::map<std::string, std::string>& copies, std::string& error) {
    // One copy per source file: regions that place the same file share it, so `copies` can map
    // several region IDs to one path.
    std::map<std::string, std::string> bySource;
    std::set<std::string> taken;
    for (const PageRegion& region : regions.regions) {
        if (!region.picture || !region.picture->imagePath) continue;
        const std::string& source = *region.picture->imagePath;
        // A region whose picture file is not on disk gets no entry in `copies` and raises no
        // error.
        if (!IsRegularFile(source)) continue;
        auto [copy, fresh] = bySource.emplace(source, std::string());
        if (fresh) {
            copy->second = files.pictures + "/" + CopyName(source, taken);
            std::string target = job.editionFolder + "/" + copy->second;
            MakeFoldersOf(target);
            // The first failing copy stops the page with `error` set; copies made so far stay for
            // the caller to remove.
            if (!CopyWhole(source, target, error)) return false;
        }
        copies[region.id] = copy->second;
    }
    return true;
}

// The page image: the preview, or the proof the component draws. False without one,
// with the reason in `error`.
bool WriteImage(PageSession& session, const std::string& path, int32_t& width, int32_t& height, std::string& error) {
    // Fails before drawing when OutputsApart rejects the image path against the page's inputs,
    // with its reason in `error`.
    if (!OutputsApart({path}, PageInputs(session.Options()), error)) return false;
    // The draw step gets a temporary path from WriteOutputFileBy, has the session save the image
    // there, and reads width and height from the JPEG header; a file that is not a JPEG is a
    // failure.
    auto draw = [&](const std::string& temporary, std::string& why) {
        if (!session.SavePageImage(temporary, why)) return false;
        if (JpegSize(temporary, width, height)) return true;
        why = "the page image of " + session.Doc().file + " is not a JPEG file";
        return false;
    };
    return WriteOutputFileBy(path, draw, error);
}

std::vector<ResultArticle> ArticlesOf(const PageRegions& regions, const PageSpace& space,
                                      const std::map<std::string, std::string>& copies) {
    // Articles come only from groups flagged as articles, in the groups' order; each member region
    // keeps its ID, its METS div type and its box as left, top, width, height in `space`, which
    // the manifest's ranges turn into an xywh fragment.
    std::vector<ResultArticle> articles;
    for (const RegionGroup& group : regions.groups) {
        if (!group.article) continue;
        ResultArticle article{group.id, {}, {}};
        for (size_t index : group.members) {
            const PageRegion& region = regions.regions[index];
            // The label comes from the first title region with text; later titles do not replace
            // it, and an article without one keeps an empty label.
            if (region.role == RegionRole::kTitle && article.label.empty() && region.text)
                article.label = LabelOf(region.text->text.value_or(""));
            SpaceBox box = BoxOf(OutlineOf(region, space));
            ResultRegion r{region.id, MetsDivType(region.role), {box.left, box.top, box.Width(), box.Height()}, {}};
            if (auto copy = copies.find(region.id); copy != copies.end()) r.picture = copy->second;
            article.regions.push_back(std::move(r));
        }
        articles.push_back(std::move(article));
    }
    return articles;
}

// Every entry of a folder of ours, the folder itself last.
void RemoveFolder(const std::string& folder) {
    // Plain entries go with std::remove, then the folder with rmdir; a missing folder raises no
    // error, as both calls just fail.
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") std::remove((folder + "/" + name).c_str());
        }
        closedir(dir);
    }
    rmdir(folder.c_str());
}

}  // namespace

std::string PageJob::Settings() const {
    // One line of the job's settings, e.g. "articles=stories resource-lookup=0 page-xml=1 preview=
    // image-folders=" for a job without a preview or folders; UpToDate compares it with the
    // record's line, so a change to any of them reruns the page.
    return std::string("articles=") + (group ? "group" : "stories") +
           " resource-lookup=" + (resourceLookup ? "1" : "0") + " page-xml=" + (pageXml ? "1" : "0") +
           " preview=" + preview + " image-folders=" + imageFolders;
}

std::string PageJobJson(const PageJob& job) {
    std::string out;
    JsonWriter json(out);
    // Names as EscapedName writes them: the job is valid UTF-8 whatever bytes they hold.
    json.BeginObject().Key("file").String(EscapedName(job.file)).Key("name").String(EscapedName(job.name));
    json.Key("preview").String(EscapedName(job.preview));
    json.Key("editionFolder").String(EscapedName(job.editionFolder)).Key("group").Bool(job.group);
    json.Key("resourceLookup").Bool(job.resourceLookup).Key("imageFolders").String(EscapedName(job.imageFolders));
    json.Key("pageXml").Bool(job.pageXml).EndObject();
    return out;
}

std::optional<PageJob> ParsePageJob(std::string_view text) {
    // Parsed without exceptions: text that is not JSON yields a discarded value, which is not an
    // object, so the result is none.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    PageJob job{NameField(json, "file"),          NameField(json, "name"),   NameField(json, "preview"),
                NameField(json, "editionFolder"), BoolField(json, "group"),  BoolField(json, "resourceLookup"),
                NameField(json, "imageFolders"),  BoolField(json, "pageXml")};
    // Preview and image folders may be empty; a job without a file, a name or an edition folder is
    // none.
    if (job.file.empty() || job.name.empty() || job.editionFolder.empty()) return std::nullopt;
    return job;
}

bool ArchivePage(const PageJob& job, PageResult& result, std::string& error) {
    Clock::time_point step = Clock::now();
    // An entry that stops halfway must not pass for whole, so its record goes first.
    std::remove((job.editionFolder + "/" + FilesOf(job.name).result).c_str());
    PageOptions options;
    options.file = job.file;
    // A package's articles are whole stories unless it asks for the plain grouping.
    options.group = true;
    options.resourceLookup = job.resourceLookup;
    options.pageImage = job.preview;
    options.imageFolders = ImageFoldersBeside(job.file, job.imageFolders);
    options.html = false;  // ALTO and PAGE have no place for it
    options.kestrumOptions =
        KESTRUM_OPTION_S2_PROOF | KESTRUM_OPTION_PS_ARTICLES | (job.group ? 0 : KESTRUM_OPTION_STORIES);
    // A failed open returns false with the session's reason in `error`.
    auto session = PageSession::Open(options, error);
    if (!session) return false;
    const PageDoc& doc = session->Doc();
    // A page of zero width or height cannot place boxes, so the page fails here, before any file
    // is written.
    if (!doc.page || doc.page->width == 0 || doc.page->height == 0) {
        error = "the page of " + job.file + " has no size";
        return false;
    }
    // `result` is reset only once the page has opened, so a failed open leaves the caller's value
    // as it was.
    result = PageResult{};
    result.times.load = MsSince(step);

    const PageFiles files = FilesOf(job.name);
    const std::string folder = job.editionFolder + "/";
    MakeFoldersOf(folder + files.image);
    PageSpace space;
    std::string imageError;
    // On success the JPEG's size sets the page space, which refers to the image with a "../"
    // prefix, as fromAlto does for copies.
    if (WriteImage(*session, folder + files.image, result.width, result.height, imageError)) {
        result.image = files.image;
        space = SpaceOfImage(doc, "../" + files.image, result.width, result.height);
    } else if (doc.format == "s2" && job.preview.empty()) {
        // An S2 page the component cannot draw keeps its entry without an image, in
        // the page's own units.
        std::remove((folder + files.image).c_str());
        // result.image stays empty, which the manifest reads as a canvas with nothing painted on
        // it.
        space = SpaceOf(doc, "");
        result.width = space.width;
        result.height = space.height;
    } else {
        // Any other page without an image fails with the reason WriteImage gave.
        error = imageError;
        return false;
    }
    result.times.image = MsSince(step);

    PageRegions regions = ListRegions(doc);
    std::map<std::string, std::string> copies;
    RemoveFolder(folder + files.pictures);  // copies an earlier run made of pictures the page no longer places
    if (!CopyPictures(regions, job, files, copies, error)) return false;
    std::map<std::string, std::string> fromAlto;
    for (const auto& [id, copy] : copies) {
        // The ALTO writer gets each copy with a "../" prefix, while the record keeps the path
        // relative to the edition folder.
        fromAlto[id] = "../" + copy;
        result.pictures.push_back(copy);
    }
    // Sorted and deduplicated, since regions that share a source map to the same copy.
    std::sort(result.pictures.begin(), result.pictures.end());
    result.pictures.erase(std::unique(result.pictures.begin(), result.pictures.end()), result.pictures.end());
    result.times.copies = MsSince(step);

    MakeFoldersOf(folder + files.alto);
    // ALTO is always written; a failed write stops the page before its record.
    if (!WriteOutputFile(folder + files.alto, AltoXml(doc, space, fromAlto), error)) return false;
    result.alto = files.alto;
    if (job.pageXml) {
        MakeFoldersOf(folder + files.pageXml);
        if (!WriteOutputFile(folder + files.pageXml, PageXml(doc, space), error)) return false;
        result.pageXml = files.pageXml;
    } else {
        // What an earlier run with PAGE files left.
        std::remove((folder + files.pageXml).c_str());
        // rmdir removes the PAGE folder only when it is empty, so other pages' PAGE files keep it.
        rmdir(FolderOf(folder + files.pageXml).c_str());
    }
    result.times.writers = MsSince(step);

    result.file = job.file;
    result.name = job.name;
    // The page's own label when it has a nonempty one, else the job's name, forced to valid UTF-8.
    result.label = ValidUtf8(doc.page->label && !doc.page->label->empty() ? *doc.page->label : job.name);
    result.settings = job.Settings();
    result.articles = ArticlesOf(regions, space, copies);
    // Each region counts once: as a picture when it places one, else as a block.
    for (const PageRegion& region : regions.regions) (region.picture ? result.pictureCount : result.blocks)++;
    result.articleCount = static_cast<int64_t>(result.articles.size());
    MakeFoldersOf(folder + files.result);
    // The record goes last; WholeResult treats the entry as whole only when the record exists and
    // every file it names exists.
    return WriteOutputFile(folder + files.result, ResultJson(result), error);
}

void RemovePageFiles(const PageJob& job, pid_t writer) {
    const PageFiles files = FilesOf(job.name);
    const std::string folder = job.editionFolder + "/";
    // Each output is removed, along with any temporaries the writer process left under its name;
    // the picture copies' folder goes after them.
    for (const std::string* file : {&files.result, &files.image, &files.alto, &files.pageXml})
        RemoveWithTemporaries(folder + *file, writer);
    RemoveFolder(folder + files.pictures);
}
