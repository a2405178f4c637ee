// _kestrum: the page reader component for Python, a host like the command line. Pages
// are read with the interpreter's lock released; Python objects are made only with it held.
#include "archive/ArchivePlan.h"
#include "host/AltoExport.h"
#include "host/AltoHref.h"
#include "host/JsonExport.h"
#include "host/PageSession.h"
#include "host/PageXmlExport.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <string>

namespace py = pybind11;

namespace {

// A page the component or a writer refused: raised as kestrum.Error.
struct PageFailure {
    std::string message;
    HRESULT code;
};

PageOptions OptionsOf(const std::string& file, bool group, const std::string& pageImage,
                      const std::string& imageFolders, bool resourceLookup, const std::string& label) {
    PageOptions options;
    options.file = file;
    options.group = group;
    options.pageImage = pageImage;
    options.imageFolders = imageFolders;
    options.resourceLookup = resourceLookup;
    options.label = label;
    return options;
}

std::unique_ptr<PageSession> OpenPage(const PageOptions& options) {
    std::string error;
    HRESULT code = E_FAIL;
    auto session = PageSession::Open(options, error, &code);
    if (!session) throw PageFailure{error, code};
    return session;
}

struct Dumped {
    std::string text;
    std::optional<std::string> mets;
    size_t blocks = 0, pictures = 0, articles = 0;
};

Dumped DumpPage(const PageOptions& options, const std::string& format, const std::string& altoOut,
                const std::string& mets) {
    auto session = OpenPage(options);
    const PageDoc& doc = session->Doc();
    Dumped out;
    out.text = format == "page"   ? PageXml(doc, options.pageImage)
               : format == "alto" ? AltoXml(doc, options.pageImage)
                                  : PageJson(doc);
    if (!mets.empty()) out.mets = MetsXml(doc, AltoHref(altoOut, mets));
    out.blocks = doc.textBlocks.size();
    out.pictures = doc.pictures.size();
    out.articles = doc.articles.size();
    return out;
}

py::tuple Dump(const std::string& file, bool group, const std::string& pageImage, const std::string& imageFolders,
               bool resourceLookup, const std::string& label, const std::string& format, const std::string& altoOut,
               const std::string& mets) {
    if (format != "json" && format != "page" && format != "alto")
        throw py::value_error("format is json, page or alto, not " + format);
    PageOptions options = OptionsOf(file, group, pageImage, imageFolders, resourceLookup, label);
    Dumped dumped;
    {
        py::gil_scoped_release unlocked;
        dumped = DumpPage(options, format, altoOut, mets);
    }
    py::object metsText = dumped.mets ? py::object(py::bytes(*dumped.mets)) : py::object(py::none());
    return py::make_tuple(py::bytes(dumped.text), metsText, dumped.blocks, dumped.pictures, dumped.articles);
}

void Render(const std::string& file, bool group, const std::string& pageImage, const std::string& imageFolders,
            bool resourceLookup, const std::string& label, const std::string& jpegPath) {
    PageOptions options = OptionsOf(file, group, pageImage, imageFolders, resourceLookup, label);
    py::gil_scoped_release unlocked;
    auto session = OpenPage(options);
    std::string error;
    if (!session->SavePageImage(jpegPath, error)) throw PageFailure{error, E_FAIL};
}

// An archive run as the Dask client holds it: the editions, each page's job for a
// worker, the report's lines, and the package assembled after.
class ArchiveRun {
public:
    ArchiveRun(const std::vector<std::string>& sources, const std::string& out, const std::string& baseUrl,
               const std::string& title, bool pageXml, bool group, bool resourceLookup,
               const std::string& imageFolders) {
        ArchiveSettings settings{sources, out, baseUrl, title, pageXml, group, resourceLookup, imageFolders};
        std::string error;
        if (!plan_.Make(settings, error)) throw PageFailure{error, E_FAIL};
    }

    size_t PageCount() const { return plan_.PageCount(); }
    size_t EditionCount() const { return plan_.Editions().size(); }
    // Bytes: a page's path may not be UTF-8.
    py::bytes Job(size_t page) const { return py::bytes(PageJobJson(plan_.Job(Checked(page)))); }
    bool UpToDate(size_t page) const { return plan_.UpToDate(Checked(page)); }

    int OpenReport(bool resume) const {
        int fd = ::OpenReport(plan_.ReportPath(), resume);
        if (fd < 0) throw PageFailure{"cannot write " + plan_.ReportPath(), E_FAIL};
        return fd;
    }

    py::bytes ReportLine(size_t page, const std::string& status, int64_t ms, const std::string& error) const {
        return py::bytes(::ReportLine(plan_.ReportOf(Checked(page), status, ms, error)));
    }

    void Finish(double seconds) {
        std::string error;
        bool whole;
        {
            py::gil_scoped_release unlocked;
            whole = plan_.Finish(seconds, error);
        }
        if (!whole) throw PageFailure{error, E_FAIL};
    }

private:
    size_t Checked(size_t page) const {
        if (page >= plan_.PageCount()) throw py::index_error("no page " + std::to_string(page));
        return page;
    }

    ArchivePlan plan_;
};

PageJob JobOf(const std::string& json) {
    std::optional<PageJob> job = ParsePageJob(json);
    if (!job) throw py::value_error("not an archive page job");
    return *job;
}

// The page's entry written into the package: raises kestrum.Error when it cannot be.
void ArchiveOnePage(const std::string& json) {
    PageJob job = JobOf(json);
    py::gil_scoped_release unlocked;
    PageResult result;
    std::string error;
    if (!ArchivePage(job, result, error)) throw PageFailure{error, E_FAIL};
}

void DiscardPage(const std::string& json, int writer) {
    PageJob job = JobOf(json);
    RemovePageFiles(job, writer);
}

}  // namespace

PYBIND11_MODULE(_kestrum, m) {
    m.doc() = "The page reader component; use the kestrum package rather than this module.";
    // The exception class lives in Python, where its documentation is.
    // Held for the life of the process: the translator may run until the interpreter ends.
    static py::handle errorType = py::object(py::module_::import("kestrum.error").attr("Error")).release();
    py::register_exception_translator([](std::exception_ptr raised) {
        try {
            if (raised) std::rethrow_exception(raised);
        } catch (const PageFailure& failure) {
            py::object error = errorType(failure.message, static_cast<uint32_t>(failure.code));
            PyErr_SetObject(errorType.ptr(), error.ptr());
        }
    });
    using namespace py::literals;
    m.def("dump", &Dump, "file"_a, "group"_a, "page_image"_a, "image_folders"_a, "resource_lookup"_a, "label"_a,
          "format"_a, "alto_out"_a, "mets"_a,
          "The page document in one format: (text, METS text or None, text blocks, pictures, articles).");
    m.def("render", &Render, "file"_a, "group"_a, "page_image"_a, "image_folders"_a, "resource_lookup"_a, "label"_a,
          "jpeg"_a, "Writes the page image as a JPEG file.");
    py::class_<ArchiveRun>(m, "ArchiveRun", "An archive run: its editions and pages, its report, its package.")
        .def(py::init<const std::vector<std::string>&, const std::string&, const std::string&, const std::string&, bool,
                      bool, bool, const std::string&>(),
             "sources"_a, "out"_a, "base_url"_a, "title"_a, "page_xml"_a, "group"_a, "resource_lookup"_a,
             "image_folders"_a)
        .def_property_readonly("page_count", &ArchiveRun::PageCount)
        .def_property_readonly("edition_count", &ArchiveRun::EditionCount)
        .def("job", &ArchiveRun::Job, "page"_a, "The page's job, for archive_page in a worker.")
        .def("up_to_date", &ArchiveRun::UpToDate, "page"_a)
        .def("open_report", &ArchiveRun::OpenReport, "resume"_a, "The report's file descriptor, for appending.")
        .def("report_line", &ArchiveRun::ReportLine, "page"_a, "status"_a, "ms"_a, "error"_a)
        .def("finish", &ArchiveRun::Finish, "seconds"_a,
             "Assembles the editions, writes the collection and the HTML report.");
    m.def("archive_page", &ArchiveOnePage, "job"_a, "Writes one page's entry into the package.");
    m.def("discard_page", &DiscardPage, "job"_a, "writer"_a,
          "Removes a page's entry, and what the process `writer` left of it.");
}
