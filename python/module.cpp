// _kestrum: the page reader component for Python, a host like the command line. Pages
// are read and written with the interpreter's lock released; Python objects are made
// only with it held. File names come as bytes (os.fsencode) and go back as str with
// their undecodable bytes escaped as os.fsdecode does.
#include "archive/ArchivePlan.h"
#include "host/BatchReport.h"
#include "host/FileNames.h"
#include "host/OutputFile.h"
#include "host/PageExport.h"
#include "host/WorkerMemory.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <string>

namespace py = pybind11;

namespace {

// A page the component or a writer refused: raised as kestrum.Error.
struct PageFailure {
    // The reason for the refusal. NameText decodes it when it is raised, so bytes that are not
    // UTF-8, such as those of a file name, still reach Python.
    std::string message;
    // The component's result code, passed to kestrum.Error as an unsigned 32-bit number. Refusals
    // that come from a writer rather than from PageSession::Open carry E_FAIL.
    HRESULT code;
};

// Undecodable bytes become lone surrogates, U+DC00 plus the byte. A stray 0xE9 becomes U+DCE9,
// which os.fsencode turns back into 0xE9. reinterpret_steal takes the new reference the decode
// returns.
py::str NameText(const std::string& bytes) {
    return py::reinterpret_steal<py::str>(
        PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape"));
}

// Gathers the arguments that dump, export and render share. Render uses one PageOptions both for
// its output check and for the session it opens.
PageOptions OptionsOf(const std::string& file, bool group, bool articles, const std::string& pageImage,
                      const std::string& imageFolders, bool resourceLookup, const std::string& label) {
    PageOptions options;
    options.file = file;
    // Whole stories are the grouping completed, as `--articles` asks for them.
    options.group = group || articles;
    // Only articles sets the story option. Group alone leaves kestrumOptions as PageOptions made
    // it.
    if (articles) options.kestrumOptions |= KESTRUM_OPTION_STORIES;
    options.pageImage = pageImage;
    options.imageFolders = imageFolders;
    options.resourceLookup = resourceLookup;
    options.label = label;
    return options;
}

// Every caller runs this without the interpreter lock, so it throws the plain C++ PageFailure. The
// translator turns that into kestrum.Error once the lock is held again. The code starts as E_FAIL,
// which is what is raised if Open leaves it as it is.
std::unique_ptr<PageSession> OpenPage(const PageOptions& options) {
    std::string error;
    HRESULT code = E_FAIL;
    auto session = PageSession::Open(options, error, &code);
    if (!session) throw PageFailure{error, code};
    return session;
}

// Called with the lock still held and before any page is opened. A bad format therefore raises
// ValueError at once and costs no reading.
void CheckFormat(const std::string& format) {
    if (format != "json" && format != "page" && format != "alto")
        throw py::value_error("format is json, page or alto, not " + format);
}

py::tuple Dump(const std::string& file, bool group, bool articles, const std::string& pageImage,
               const std::string& imageFolders, bool resourceLookup, const std::string& label,
               const std::string& format) {
    CheckFormat(format);
    // The format is stored on the options before the session opens, since the session is opened
    // from these options.
    PageOptions options = OptionsOf(file, group, articles, pageImage, imageFolders, resourceLookup, label);
    options.html = ExportWritesHtml(format);
    std::unique_ptr<PageSession> session;
    std::string text;
    {
        // Both the reading and the export run unlocked. A PageFailure thrown here destroys the
        // guard, which takes the lock back before the exception reaches the translator.
        py::gil_scoped_release unlocked;
        session = OpenPage(options);
        text = ExportText(session->Doc(), format, pageImage);
    }
    // The session is kept past the unlocked block because the counts come from its document and
    // are read only once the lock is held again.
    const PageDoc& doc = session->Doc();
    // The exported text goes back as bytes; it is not decoded here.
    return py::make_tuple(py::bytes(text), doc.textBlocks.size(), doc.pictures.size(), doc.articles.size());
}

// Dump's path again, except that the page is written to files instead of returned. A refused write
// carries E_FAIL, since WritePageExport reports only a reason.
py::tuple Export(const std::string& file, bool group, bool articles, const std::string& pageImage,
                 const std::string& imageFolders, bool resourceLookup, const std::string& label,
                 const std::string& format, const std::string& out, const std::string& mets, bool makeFolders) {
    CheckFormat(format);
    PageOptions options = OptionsOf(file, group, articles, pageImage, imageFolders, resourceLookup, label);
    options.html = ExportWritesHtml(format);
    std::unique_ptr<PageSession> session;
    {
        py::gil_scoped_release unlocked;
        session = OpenPage(options);
        std::string error;
        if (!WritePageExport(*session, {format, out, mets, makeFolders}, error)) throw PageFailure{error, E_FAIL};
    }
    const PageDoc& doc = session->Doc();
    return py::make_tuple(doc.textBlocks.size(), doc.pictures.size(), doc.articles.size());
}

// The lock is released for the whole call because no Python object is made. The output is checked
// against the page's inputs before the page is opened, so such a clash is refused before any
// reading.
void Render(const std::string& file, bool group, bool articles, const std::string& pageImage,
            const std::string& imageFolders, bool resourceLookup, const std::string& label,
            const std::string& jpegPath) {
    const PageOptions options = OptionsOf(file, group, articles, pageImage, imageFolders, resourceLookup, label);
    py::gil_scoped_release unlocked;
    std::string error;
    if (!OutputsApart({jpegPath}, PageInputs(options), error)) throw PageFailure{error, E_FAIL};
    auto session = OpenPage(options);
    // The lambda captures session by reference, which stays valid because session outlives
    // WriteOutputFileBy. WriteOutputFileBy chooses the path it passes as jpeg.
    auto draw = [&](const std::string& jpeg, std::string& why) { return session->SavePageImage(jpeg, why); };
    if (!WriteOutputFileBy(jpegPath, draw, error)) throw PageFailure{error, E_FAIL};
}

// Both removals run unlocked. The first removes what the process writer left half-written, the
// second the page's export.
void RemoveFailedOutput(const std::string& out, int writer) {
    py::gil_scoped_release unlocked;
    RemoveTemporariesOf(out, writer);
    RemovePageExport(out);
}

py::bytes ReportLineOf(const std::string& file, const std::string& status, int64_t blocks, int64_t pictures,
                       int64_t articles, int64_t ms, const std::string& error) {
    // The two trailing members of the report entry are left empty.
    return py::bytes(ReportLine({file, status, blocks, pictures, articles, ms, error, {}, {}}));
}

// An archive run as the Dask client holds it: the editions, each page's job for a
// worker, the report's lines, and the package assembled after.
class ArchiveRun {
public:
    // The plan is made here with the lock held. If it fails, kestrum.Error is raised and no
    // ArchiveRun exists.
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
    // Each page-indexed method goes through Checked first, so a bad index raises IndexError before
    // the plan is touched.
    bool UpToDate(size_t page) const { return plan_.UpToDate(Checked(page)); }

    // The descriptor goes to Python as a bare int; nothing in this class closes it.
    int OpenReport(bool resume) const {
        std::string error;
        int fd = ::OpenReport(plan_.ReportPath(), resume, error);
        if (fd < 0) throw PageFailure{error, E_FAIL};
        return fd;
    }

    py::bytes ReportLine(size_t page, const std::string& status, int64_t ms, const std::string& error) const {
        // The :: selects the free ReportLine; without it, the name would resolve to this member
        // function.
        return py::bytes(::ReportLine(plan_.ReportOf(Checked(page), status, ms, error)));
    }

    void Finish(double seconds) {
        std::string error;
        bool whole;
        {
            py::gil_scoped_release unlocked;
            // Assembly runs unlocked. whole carries the outcome out of the block, so the throw
            // happens only once the lock is back.
            whole = plan_.Finish(seconds, error);
        }
        if (!whole) throw PageFailure{error, E_FAIL};
    }

private:
    // Pages are numbered from 0. With a page count of 3, page 3 raises IndexError "no page 3".
    size_t Checked(size_t page) const {
        if (page >= plan_.PageCount()) throw py::index_error("no page " + std::to_string(page));
        return page;
    }

    ArchivePlan plan_;
};

// Parsing happens with the lock held, so a malformed job raises ValueError directly rather than
// kestrum.Error.
PageJob JobOf(const std::string& json) {
    std::optional<PageJob> job = ParsePageJob(json);
    if (!job) throw py::value_error("not an archive page job");
    return *job;
}

// The page's entry written into the package: raises kestrum.Error when it cannot be.
void ArchiveOnePage(const std::string& json) {
    PageJob job = JobOf(json);
    // The job is parsed before the release. result is filled by ArchivePage but not returned; only
    // success or failure reaches Python.
    py::gil_scoped_release unlocked;
    PageResult result;
    std::string error;
    if (!ArchivePage(job, result, error)) throw PageFailure{error, E_FAIL};
}

void DiscardPage(const std::string& json, int writer) {
    // Unlike RemoveFailedOutput, this keeps the lock held while removing.
    PageJob job = JobOf(json);
    RemovePageFiles(job, writer);
}

}  // namespace

PYBIND11_MODULE(_kestrum, m) {
    m.doc() = "The page reader component; use the kestrum package rather than this module.";
    // The exception class lives in Python, where its documentation is.
    // Held for the life of the process: the translator may run until the interpreter ends.
    static py::handle errorType = py::object(py::module_::import("kestrum.error").attr("Error")).release();
    // The exception is rethrown only to match it against PageFailure. Any other exception leaves
    // this translator unhandled and goes on to pybind11's other translators.
    py::register_exception_translator([](std::exception_ptr raised) {
        try {
            if (raised) std::rethrow_exception(raised);
        } catch (const PageFailure& failure) {
            // The code is cast to uint32_t, so a failure HRESULT such as E_FAIL reaches Python as
            // 0x80004005 rather than as a negative number.
            py::object error = errorType(NameText(failure.message), static_cast<uint32_t>(failure.code));
            // Passing the instance makes it the raised exception itself, with the message and code
            // it was built with.
            PyErr_SetObject(errorType.ptr(), error.ptr());
        }
    });
    using namespace py::literals;
    // Every argument is named and none has a default, so the Python package must pass each one by
    // keyword or position.
    m.def("dump", &Dump, "file"_a, "group"_a, "articles"_a, "page_image"_a, "image_folders"_a, "resource_lookup"_a,
          "label"_a, "format"_a, "The page in one format: (text, text blocks, pictures, articles).");
    m.def("export", &Export, "file"_a, "group"_a, "articles"_a, "page_image"_a, "image_folders"_a, "resource_lookup"_a,
          "label"_a, "format"_a, "out"_a, "mets"_a, "make_folders"_a,
          "Writes the page in one format (and the METS file): (text blocks, pictures, articles).");
    m.def("render", &Render, "file"_a, "group"_a, "articles"_a, "page_image"_a, "image_folders"_a, "resource_lookup"_a,
          "label"_a, "jpeg"_a, "Writes the page image as a JPEG file.");
    m.def("remove_failed_output", &RemoveFailedOutput, "out"_a, "writer"_a,
          "Removes a page's output, its preview copies and what the process `writer` left half-written.");
    m.def("report_line", &ReportLineOf, "file"_a, "status"_a, "blocks"_a, "pictures"_a, "articles"_a, "ms"_a, "error"_a,
          "One line of report.jsonl, as kestrum batch writes it.");
    m.def(
        "escaped_name", [](const std::string& bytes) { return EscapedName(bytes); }, "name"_a,
        "The name as the report writes it.");
    m.def("workers_that_fit", &WorkersThatFit, "wanted"_a, "page_bytes"_a, "available"_a,
          "How many pages may be read at once in the memory available.");
    m.def("available_memory", &AvailableMemory, "The memory available for new work, 0 when unknown.");
    // The constructor takes the same eight arguments as ArchiveSettings, in the same order. A
    // failed plan raises before the Python object exists.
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
