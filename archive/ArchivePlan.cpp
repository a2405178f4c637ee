/*
 * Plans an archive run and assembles the package's shared documents from the pages' records. Make
 * lays out every edition's pages in one flat list, with firstPage_ marking each edition's slice,
 * and must run before the other methods. WholeResult is the one test of a page's entry: its record
 * parses, names the page, and every file it lists exists. UpToDate adds checks of settings, source
 * and age, while AssembleEdition and Finish build METS files, manifests, the collection and the
 * HTML report from whole records only. assembled_ and held_ record, per edition, whether its
 * documents were written and whether it holds pages.
 */
#include "ArchivePlan.h"

#include "EditionManifest.h"
#include "EditionMets.h"
#include "PackageLayout.h"
#include "PackageOutput.h"
#include "ReportHtml.h"

#include "host/FileNames.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

// None when the file cannot be opened; otherwise its bytes, read unchanged.
std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Modification time in nanoseconds; -1 when the file is missing.
int64_t ModifiedAt(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return -1;
    // Seconds and nanoseconds combined into one count: 12 s and 5 ns give 12000000005.
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool IsHttpUrl(const std::string& url) {
    return (url.rfind("http://", 0) == 0 && url.size() > 7) || (url.rfind("https://", 0) == 0 && url.size() > 8);
}

// The value of the first CREATEDATE attribute in a METS text, with its position.
std::string_view CreateDate(std::string_view mets, size_t& at) {
    constexpr std::string_view kAttribute = "CREATEDATE=\"";
    // `at` ends at the value's first byte; an attribute with no closing quote gives an empty date.
    at = mets.find(kAttribute);
    if (at == std::string_view::npos) return {};
    at += kAttribute.size();
    size_t end = mets.find('"', at);
    return end == std::string_view::npos ? std::string_view() : mets.substr(at, end - at);
}

// Whether `fresh` says what the file holds, the date the METS header carries aside.
bool Unchanged(const std::string& path, const std::string& fresh) {
    std::optional<std::string> held = ReadWhole(path);
    if (!held) return false;
    size_t heldAt = 0, freshAt = 0;
    std::string_view heldDate = CreateDate(*held, heldAt), freshDate = CreateDate(fresh, freshAt);
    // Without a date on either side the texts must match byte for byte; a missing file never
    // counts as unchanged.
    if (heldDate.empty() || freshDate.empty()) return *held == fresh;
    // Otherwise the text before each date and the text after it must match, so a METS file that
    // differs only in CREATEDATE is left alone and keeps its modification time.
    return held->compare(0, heldAt, fresh, 0, freshAt) == 0 &&
           std::string_view(*held).substr(heldAt + heldDate.size()) ==
               std::string_view(fresh).substr(freshAt + freshDate.size());
}

bool WriteIfChanged(const std::string& path, const std::string& bytes, std::string& error) {
    if (Unchanged(path, bytes)) return true;
    MakeFoldersOf(path);
    return WriteOutputFile(path, bytes, error);
}

// `path` relative to the folder `from`, both as the file system resolves them; `path`
// as it is when there is no such way.
std::string RelativeTo(const std::string& path, const std::string& from) {
    std::error_code error;
    // proximate gives `path` relative to `from`, e.g. /data/p/1.xml from /data/out as ../p/1.xml;
    // on error the path is returned as given.
    std::filesystem::path relative = std::filesystem::proximate(path, from, error);
    return error ? path : relative.string();
}

}  // namespace

bool ArchivePlan::Make(const ArchiveSettings& settings, std::string& error) {
    out_ = settings.out;
    while (out_.size() > 1 && out_.back() == '/') out_.pop_back();
    base_ = settings.baseUrl.empty() ? kDefaultBaseUrl : settings.baseUrl;
    if (base_.back() != '/') base_ += '/';
    if (!IsHttpUrl(base_)) {
        error = "the base URL is not an http or https URL: " + settings.baseUrl;
        return false;
    }
    title_ = settings.title;
    if (!FindEditions(settings.sources, out_, settings.title, editions_, error)) return false;
    for (size_t e = 0; e < editions_.size(); ++e) {
        // firstPage_ gets each edition's start and, after the loop, one past the last page:
        // editions of 3 and 2 pages give {0, 3, 5}, and edition e's pages are [firstPage_[e],
        // firstPage_[e+1]).
        firstPage_.push_back(pages_.size());
        for (const EditionPage& page : editions_[e].pages) {
            PageJob job{page.file,
                        page.name,
                        page.preview,
                        out_ + "/" + editions_[e].path,
                        settings.group,
                        settings.resourceLookup,
                        settings.imageFolders,
                        settings.pageXml};
            pages_.push_back({e, std::move(job)});
        }
    }
    firstPage_.push_back(pages_.size());
    assembled_.assign(editions_.size(), false);
    held_.assign(editions_.size(), false);
    return true;
}

std::optional<PageResult> ArchivePlan::WholeResult(size_t page) const {
    const PageJob& job = pages_[page].job;
    std::optional<std::string> text = ReadWhole(job.editionFolder + "/" + FilesOf(job.name).result);
    std::optional<PageResult> result = text ? ParseResult(*text) : std::nullopt;
    // A record that is missing, fails to parse or names another page counts as absent.
    if (!result || result->name != job.name) return std::nullopt;
    for (const std::string& file : result->Files())
        if (ModifiedAt(job.editionFolder + "/" + file) < 0) return std::nullopt;
    return result;
}

bool ArchivePlan::UpToDate(size_t page) const {
    const PageJob& job = pages_[page].job;
    std::optional<PageResult> result = WholeResult(page);
    if (!result || result->settings != job.Settings() || result->file != job.file) return false;
    // The source time is the newer of the page file and its preview; a missing file counts as -1.
    int64_t source = std::max(ModifiedAt(job.file), job.preview.empty() ? -1 : ModifiedAt(job.preview));
    std::vector<std::string> files = result->Files();
    files.push_back(FilesOf(job.name).result);
    for (const std::string& file : files)
        if (ModifiedAt(job.editionFolder + "/" + file) <= source) return false;
    return true;
}

PageReport ArchivePlan::ReportOf(size_t page, const std::string& status, int64_t ms, const std::string& error) const {
    const PageJob& job = pages_[page].job;
    PageReport line{job.file, status, 0, 0, 0, ms, error, editions_[pages_[page].edition].path, job.name};
    // Counts come only for an ok page whose record is whole; other lines keep zeros.
    if (status == "ok") {
        if (std::optional<PageResult> result = WholeResult(page)) {
            line.blocks = result->blocks;
            line.pictures = result->pictureCount;
            line.articles = result->articleCount;
        }
    }
    return line;
}

bool ArchivePlan::AssembleEdition(size_t edition, std::string& error) {
    // Marked before any write, so Finish does not retry an edition that failed here.
    assembled_[edition] = true;
    std::vector<PageResult> pages;
    for (size_t page = firstPage_[edition]; page < firstPage_[edition + 1]; ++page)
        if (std::optional<PageResult> result = WholeResult(page)) pages.push_back(std::move(*result));
    const std::string folder = Folder(edition);
    held_[edition] = !pages.empty();
    // An edition without whole pages loses its METS file and manifest, and held_ keeps it out of
    // the collection.
    if (pages.empty()) {
        std::remove((folder + "/mets.xml").c_str());
        std::remove((folder + "/manifest.json").c_str());
        return true;
    }
    const Edition& e = editions_[edition];
    return WriteIfChanged(folder + "/mets.xml", EditionMets(e, pages), error) &&
           WriteIfChanged(folder + "/manifest.json", EditionManifest(e, pages, base_), error);
}

bool ArchivePlan::Finish(double seconds, std::string& error) {
    bool whole = true;
    for (size_t e = 0; e < editions_.size(); ++e)
        if (!assembled_[e]) whole = AssembleEdition(e, error) && whole;
    // What a run killed while it wrote left of its files.
    SweepTemporaries(out_);
    for (size_t e = 0; e < editions_.size(); ++e) {
        // Each folder an edition's writers use is swept, and below them each page's folder of
        // picture copies.
        for (const char* folder : {"", "/images", "/alto", "/page", "/results"}) SweepTemporaries(Folder(e) + folder);
        for (size_t page = firstPage_[e]; page < firstPage_[e + 1]; ++page)
            SweepTemporaries(Folder(e) + "/" + FilesOf(pages_[page].job.name).pictures);
    }
    std::vector<const Edition*> held;
    std::set<std::string> titles;
    for (size_t e = 0; e < editions_.size(); ++e) {
        if (!held_[e]) continue;
        held.push_back(&editions_[e]);
        titles.insert(editions_[e].title);
    }
    // The run's title, else the one title that all held editions share, else a count such as "3
    // editions" ("0 editions" when none is held).
    std::string label = !title_.empty()      ? ValidUtf8(title_)
                        : titles.size() == 1 ? *titles.begin()
                                             : std::to_string(held.size()) + " editions";
    whole = WriteIfChanged(out_ + "/collection.json", CollectionJson(held, label, base_), error) && whole;

    std::map<std::string, PageReport> reported = LatestReportLines(ReportPath());
    std::vector<ReportPage> pages;
    std::vector<ReportEdition> editions;
    for (size_t e = 0; e < editions_.size(); ++e) {
        ReportEdition edition{EditionLabel(editions_[e]), {}, {}, {}};
        if (held_[e]) {
            edition.manifest = editions_[e].path + "/manifest.json";
            edition.mets = editions_[e].path + "/mets.xml";
        }
        for (size_t p = firstPage_[e]; p < firstPage_[e + 1]; ++p) {
            const PageJob& job = pages_[p].job;
            ReportPage page{editions_[e].path,          job.name, job.file, "not run", {}, 0,
                            RelativeTo(job.file, out_), false,    false,    {}};
            // A whole record makes the page ok, with its time the sum of its four step times.
            if (std::optional<PageResult> result = WholeResult(p)) {
                // Held pages are ok whatever an earlier line said; a report lost or
                // cut short still shows them.
                page.status = "ok";
                page.image = !result->image.empty();
                page.link = editions_[e].path + "/" + (page.image ? result->image : result->alto);
                page.timed = true;
                page.times = result->times;
                page.ms = result->times.load + result->times.image + result->times.copies + result->times.writers;
            }
            // Report lines are keyed by the escaped page file name. A line that is found always
            // supplies the time, but it supplies its status and error only when neither it nor the
            // record says ok.
            if (auto line = reported.find(EscapedName(job.file)); line != reported.end()) {
                page.ms = line->second.ms;
                if (page.status != "ok" && line->second.status != "ok") {
                    page.status = line->second.status;
                    page.error = line->second.error;
                }
            }
            edition.pages.push_back(pages.size());
            pages.push_back(std::move(page));
        }
        editions.push_back(std::move(edition));
    }
    // The report is written even after earlier failures; the result is false when any step failed.
    return WriteOutputFile(out_ + "/report.html", ReportHtml(editions, pages, seconds), error) && whole;
}
