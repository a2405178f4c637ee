/*
 * Writes one page export in PAGE XML, ALTO or JSON, streaming each piece the exporter hands its
 * sink into the output, and optionally a METS file pointing at that output. A JSON export to a
 * file also gets copies of the component's preview images written beside it, with the document it
 * writes naming those copies instead of the temporary files. RemovePageExport deletes an export
 * together with such copies.
 */
#include "PageExport.h"

#include "AltoExport.h"
#include "AltoHref.h"
#include "FileNames.h"
#include "JsonExport.h"
#include "OutputFile.h"
#include "PageXmlExport.h"

#include "platform/ProcessFiles.h"

#include <dirent.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kJsonSuffix = ".json";
constexpr std::string_view kCopyInfix = ".picture-";
constexpr std::string_view kCopySuffix = ".jpg";

// The stem the preview copies of `out` are named after: the output without ".json".
std::string CopyStemOf(const std::string& out) {
    return out.ends_with(kJsonSuffix) ? out.substr(0, out.size() - kJsonSuffix.size()) : out;
}

// A preview this process's component drew into its folder in the temporary folder.
bool IsOurPreview(const std::string& path) {
    const std::string folder = kestrum::TemporaryFolderPath();
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    if (!path.starts_with(prefix)) return false;
    const std::string_view inside = std::string_view(path).substr(prefix.size());
    const size_t slash = inside.find('/');
    return slash != std::string_view::npos && kestrum::ProcessOfName(inside.substr(0, slash)) == getpid() &&
           inside.find('/', slash + 1) == std::string_view::npos;
}

template <class Doc, class Visit>
void ForEachPicture(Doc& doc, Visit visit) {
    for (auto& picture : doc.pictures) visit(picture);
    for (auto& article : doc.articles)
        for (auto& picture : article.pictures) visit(picture);
}

bool HasOurPreviews(const PageDoc& doc) {
    bool found = false;
    ForEachPicture(doc, [&](const PictureDoc& picture) {
        found = found || (picture.imagePath && IsOurPreview(*picture.imagePath));
    });
    return found;
}

struct PreviewCopy {
    std::string from, to;
};

// The document with its previews' copies named in place of the temporary files.
std::vector<PreviewCopy> NameCopies(PageDoc& doc, const std::string& out) {
    std::vector<PreviewCopy> copies;
    int number = 0;
    ForEachPicture(doc, [&](PictureDoc& picture) {
        // Every picture is counted, even one without a preview of ours, so numbers can skip:
        // pictures none, ours, ours become picture-2 and picture-3.
        ++number;
        if (!picture.imagePath || !IsOurPreview(*picture.imagePath)) return;
        std::string to = CopyStemOf(out) + std::string(kCopyInfix) + std::to_string(number) + std::string(kCopySuffix);
        copies.push_back({*picture.imagePath, to});
        // Only the base name goes in, so the JSON names its copy relative to its own folder.
        picture.imagePath = BaseNameOf(to);  // beside the JSON file, wherever that goes
    });
    return copies;
}

bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
    // A file that cannot be opened leaves the stream failed without eof, so this returns false.
    return in.good() || in.eof();
}

}  // namespace

std::string ExportText(const PageDoc& doc, const std::string& format, const std::string& pageImage,
                       const ExportSink& sink) {
    // Any format other than "page" or "alto" gives JSON.
    return format == "page"   ? PageXml(doc, pageImage, sink)
           : format == "alto" ? AltoXml(doc, pageImage, sink)
                              : PageJson(doc, sink);
}

std::string ExportSuffix(const std::string& format) {
    return format == "page" ? ".page.xml" : format == "alto" ? ".alto.xml" : ".json";
}

bool ExportWritesLines(const std::string& format) { return format == "page" || format == "alto" || format == "json"; }

bool ExportWritesHtml(const std::string& format) { return format == "json"; }

bool WritePageExport(PageSession& session, const ExportTargets& targets, std::string& error) {
    const PageOptions& options = session.Options();
    std::vector<CommandInput> inputs = PageInputs(options);
    // Pictures' image files count as inputs, so no output can overwrite one, a preview of ours
    // included.
    ForEachPicture(session.Doc(), [&](const PictureDoc& picture) {
        if (picture.imagePath) inputs.push_back({*picture.imagePath, "a picture of the page"});
    });
    const bool toFile = !targets.out.empty() && targets.out != "-";
    // The session's document, or a copy of it that names the previews' copies: most
    // pages have none, and a copy of a page's lines is not small.
    const PageDoc* doc = &session.Doc();
    std::optional<PageDoc> renamed;
    std::vector<PreviewCopy> copies;
    // A document copy is made only for a JSON file output with at least one preview of ours.
    if (targets.format == "json" && toFile && HasOurPreviews(*doc)) {
        renamed = *doc;
        copies = NameCopies(*renamed, targets.out);
        doc = &*renamed;
    }
    std::vector<std::string> outputs = {targets.out, targets.mets};
    for (const PreviewCopy& copy : copies) outputs.push_back(copy.to);
    // Every output, preview copies included, is checked before anything is written. An empty METS
    // path is passed over.
    if (!OutputsApart(outputs, inputs, error)) return false;
    if (targets.makeFolders) MakeFoldersOf(targets.out);

    // Copies are written before the JSON, so the files it names exist once it does.
    for (const PreviewCopy& copy : copies) {
        std::string bytes;
        if (!ReadFile(copy.from, bytes)) {
            error = "cannot read the preview " + copy.from;
            return false;
        }
        if (!WriteOutputFile(copy.to, bytes, error)) return false;
    }
    const bool written = WriteOutputPieces(
        targets.out,
        [&](const WritePiece& write) {
            // Each pending piece is written as soon as the exporter hands it over and then
            // cleared, so the exporter keeps adding to an empty buffer. ExportText's returned
            // remainder is written last.
            const ExportSink sink = [&](std::string& pending) {
                write(pending);
                pending.clear();
            };
            write(ExportText(*doc, targets.format, options.pageImage, sink));
        },
        error);
    if (!written) return false;
    // METS follows the main output, with its href derived from both paths.
    return targets.mets.empty() ||
           WriteOutputFile(targets.mets, MetsXml(*doc, AltoHref(targets.out, targets.mets)), error);
}

void RemovePageExport(const std::string& out) {
    // The export itself goes first. Its copies are then looked for in the stem's folder.
    unlink(out.c_str());
    const std::string stem = CopyStemOf(out);
    const std::string prefix = BaseNameOf(stem) + std::string(kCopyInfix);
    DIR* dir = opendir(FolderOf(stem).c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        if (!name.starts_with(prefix) || !name.ends_with(kCopySuffix)) continue;
        name = name.substr(prefix.size(), name.size() - prefix.size() - kCopySuffix.size());
        // Only names ending in prefix, digits and ".jpg" are removed, matching what NameCopies
        // makes. "p1.picture-12.jpg" goes, while "p1.picture-a.jpg" and "p1.picture-.jpg" stay.
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos)
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}
