/*
 * Opens a page file through the component's class factory and keeps that loaded page for the
 * exports written from it. Open checks the page and any named page image on disk, refuses a file
 * PageFormatOf does not recognise, creates the adaptor, switches on the options asked for, opens
 * the file with a HostSettings as the host's object, loads page 1 and reads the page document from
 * it once. The session holds the adaptor's reference and the settings together until it is
 * destroyed. SavePageImage and PageImage both ask that one loaded page for its image at scale 1.0.
 */
#include "PageSession.h"

#include "FileNames.h"
#include "ReadPageDoc.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The component's own options switched on as asked; a component without them (or
// without a bit asked for) cannot give the page this host wants.
bool AskForOptions(IDataAdaptor& adaptor, ULONG wanted) {
    // With no bits asked the option interface is not needed, so a component without it still
    // serves.
    if (!wanted) return true;
    IKestrumOptions* options = nullptr;
    if (FAILED(adaptor.QueryInterface(IID_IKestrumOptions, reinterpret_cast<void**>(&options))) || !options)
        return false;
    const HRESULT hr = options->SetOptions(wanted);
    // QueryInterface gave a reference, released here whatever SetOptions returned.
    options->Release();
    return SUCCEEDED(hr);
}

// The factory is released once CreateInstance returns; the caller owns the one reference of the
// adaptor returned, and null comes back when either step fails.
IDataAdaptor* CreateAdaptor() {
    IClassFactory* factory = nullptr;
    if (FAILED(DllGetClassObject(CLSID_PSDataAdaptor, IID_IClassFactory, reinterpret_cast<void**>(&factory))) ||
        !factory)
        return nullptr;
    IDataAdaptor* adaptor = nullptr;
    HRESULT hr = factory->CreateInstance(nullptr, IID_IDataAdaptor, reinterpret_cast<void**>(&adaptor));
    factory->Release();
    return SUCCEEDED(hr) ? adaptor : nullptr;
}

// Why `path` cannot be read as the command's `what` ("" for the page), or empty when it can.
std::string NotAFile(const std::string& path, const std::string& what = {}) {
    // For example, path "a.jpg" with what "page image" is named "a.jpg (the page image)" in each
    // reason.
    const std::string named = what.empty() ? path : path + " (the " + what + ")";
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "no such file: " + named : "cannot open " + named + ": " + std::strerror(errno);
    // A FIFO or device would be read without end, and a folder not at all.
    if (!S_ISREG(st.st_mode)) return "not a regular file: " + named;
    // One open proves the file can be read now; O_NONBLOCK keeps that open from waiting.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return "cannot open " + named + ": " + std::strerror(errno);
    close(fd);
    return {};
}

// A missing, empty or non-regular file counts as nothing written.
bool IsNonEmptyFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

}  // namespace

std::vector<CommandInput> PageInputs(const PageOptions& options) {
    return {{options.file, "the page"}, {options.pageImage, "the page image"}};
}

std::unique_ptr<PageSession> PageSession::Open(const PageOptions& options, std::string& error, HRESULT* code) {
    HRESULT ignored = S_OK;
    // `result` refers to the caller's code or a local, so each later assignment works either way;
    // E_FAIL stands for every refusal made before the component is asked.
    HRESULT& result = code ? *code : ignored;
    result = E_FAIL;
    if (error = NotAFile(options.file); !error.empty()) return nullptr;
    if (!options.pageImage.empty() && !(error = NotAFile(options.pageImage, "page image")).empty()) return nullptr;
    if (PageFormatOf(options.file).empty()) {
        error = "not a page kestrum reads (.ps or .s2): " + options.file;
        return nullptr;
    }
    IDataAdaptor* adaptor = CreateAdaptor();
    if (!adaptor) {
        error = "cannot create the page reader component";
        return nullptr;
    }
    if (!AskForOptions(*adaptor, options.kestrumOptions)) {
        adaptor->Release();
        error = "the page reader component lacks the options asked for";
        return nullptr;
    }
    // On the heap so its address, handed to the component at Open, stays the same when the pointer
    // moves into the session.
    auto settings = std::make_unique<HostSettings>(options);
    std::u16string path = FileNameToWide(options.file);
    // Cast to IAppExt first so the integer the component receives is that base's address.
    result = adaptor->Open(reinterpret_cast<ULONG_PTR>(static_cast<IAppExt*>(settings.get())), path.c_str());
    if (FAILED(result)) {
        adaptor->Release();
        error = result == E_OUTOFMEMORY ? "out of memory opening " + options.file
                                        : "cannot open " + options.file + " as a page";
        return nullptr;
    }
    // Built before LoadPage so that each later failure return destroys the session, whose
    // destructor closes and releases the adaptor.
    std::unique_ptr<PageSession> session(new PageSession(adaptor, std::move(settings), options));
    result = adaptor->LoadPage(1, 0, 0);
    if (FAILED(result)) {
        error = result == E_OUTOFMEMORY ? "out of memory reading the page of " + options.file
                                        : "cannot read the page of " + options.file;
        return nullptr;
    }
    session->doc_ = ReadPageDoc(*adaptor, options);
    // Every export works out pixels from the page's size.
    if (const auto& page = session->doc_.page; page && !(std::isfinite(page->width) && std::isfinite(page->height))) {
        error = "cannot read the page of " + options.file + ": its size is not a number";
        return nullptr;
    }
    return session;
}

PageSession::PageSession(IDataAdaptor* adaptor, std::unique_ptr<HostSettings> settings, const PageOptions& options)
    : adaptor_(adaptor), settings_(std::move(settings)), options_(options) {}

PageSession::~PageSession() { ReleasePage(); }

void PageSession::ReleasePage() {
    // ReleasePage leaves the adaptor null, so a second call does nothing.
    if (!adaptor_) return;
    adaptor_->Close();
    adaptor_->Release();
    adaptor_ = nullptr;
}

bool PageSession::SavePageImage(const std::string& jpegPath, std::string& error) {
    std::u16string path = FileNameToWide(jpegPath);
    LONG deepen = 0;
    // `deepen` is filled by the component and not used here.
    HRESULT hr = adaptor_ ? adaptor_->SavePageImage(1, 1.0, path.c_str(), &deepen) : E_FAIL;
    // The component reports success for a preview it could not copy, so the host
    // checks what it wrote.
    if (SUCCEEDED(hr) && IsNonEmptyFile(jpegPath)) return true;
    error = DrawFailure();
    return false;
}

HGLOBAL PageSession::PageImage(std::string& error) {
    // The component hands out the proof of an S2 page, never that of a PostScript page.
    if (options_.pageImage.empty() && doc_.format != "s2") {
        error = "no page image for " + options_.file + ": give --page-image";
        return nullptr;
    }
    HGLOBAL dib = nullptr;
    if (!adaptor_ || FAILED(adaptor_->GetPageImage(1, 1.0, &dib)) || !dib) {
        // A handle given alongside a failure is still freed.
        if (dib) GlobalFree(dib);
        error = DrawFailure();
        return nullptr;
    }
    return dib;
}

std::string PageSession::DrawFailure() const {
    // With a page image named, the reason names it too.
    if (!options_.pageImage.empty())
        return "cannot draw " + options_.file + ": the page image " + options_.pageImage + " cannot be read";
    return "cannot draw " + options_.file;
}
