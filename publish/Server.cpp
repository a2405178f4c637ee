/*
 * Serves a package folder over HTTP for reading only. Route sends each GET by its path: "/" gets
 * the viewer page, and paths under kServerPrefix go to the viewer's assets, the Image API or
 * Content Search. Every other path is a package file, with collection.json and manifest.json
 * rewritten through Presentation for the address the client used. State holds the package, the
 * searcher pool and the httplib server. Start reads the collection, starts imaging, configures and
 * binds the server, and runs its loop on a thread of its own. Stop ends that loop and joins the
 * thread.
 */
#include "publish/Server.h"

#include "publish/ContentSearch.h"
#include "publish/ImageApi.h"
#include "publish/ImageRender.h"
#include "publish/IndexSchema.h"
#include "publish/Package.h"
#include "publish/PackagePaths.h"
#include "publish/Presentation.h"
#include "publish/SearcherPool.h"
#include "publish/ViewerAssets.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <charconv>
#include <fstream>
#include <map>
#include <thread>

namespace kestrum::publish {

namespace {

using nlohmann::json;

constexpr size_t kSearchPageHits = 50;         // passages per page of Content Search results
// With 50 hits a page, page 100000 starts at passage 5,000,000.
constexpr size_t kMaxSearchPage = 100000;      // pages asked for beyond this are refused
constexpr size_t kKeepAliveRequests = 1000;    // requests one connection may carry
constexpr size_t kMaxRequestBody = 64 * 1024;  // bytes; only GET and HEAD are answered
constexpr size_t kFileChunk = 256 * 1024;      // bytes read at a time of a file sent as it is
constexpr const char* kIiifJson = "application/ld+json;profile=\"http://iiif.io/api/presentation/3/context.json\"";
constexpr const char* kImageJson = "application/ld+json;profile=\"http://iiif.io/api/image/3/context.json\"";
constexpr const char* kSearchJson = "application/ld+json;profile=\"http://iiif.io/api/search/2/context.json\"";

void Fail(httplib::Response& res, int status, const std::string& reason) {
    res.status = status;
    res.set_content("kestrum: " + reason + "\n", "text/plain; charset=utf-8");
}

// The type comes from the text after the last dot, lowercased, so "p1.JPG" is image/jpeg. A path
// with no dot, or "ed.1/page", has no known ending and becomes application/octet-stream.
std::string MediaType(const std::string& path) {
    static const std::map<std::string, std::string> types = {
        {"json", "application/json"},
        {"jsonl", "application/x-ndjson"},
        {"xml", "application/xml"},
        {"html", "text/html; charset=utf-8"},
        {"txt", "text/plain; charset=utf-8"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"png", "image/png"},
        {"gif", "image/gif"},
        {"tif", "image/tiff"},
        {"tiff", "image/tiff"},
        {"svg", "image/svg+xml"},
        {"pdf", "application/pdf"},
        {"eps", "application/postscript"},
    };
    size_t dot = path.rfind('.');
    std::string ending = dot == std::string::npos ? "" : path.substr(dot + 1);
    std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
    auto found = types.find(ending);
    return found != types.end() ? found->second : "application/octet-stream";
}

// These are the only types the Image API accepts as sources. SVG and PDF are sent as files but not
// rendered.
bool IsImageFile(const std::string& path) {
    std::string type = MediaType(path);
    return type == "image/jpeg" || type == "image/png" || type == "image/tiff" || type == "image/gif";
}

// The address the client reached us at, for the ids we hand out; the bound one when the
// request names none we can use.
std::string AddressOf(const httplib::Request& req, const std::string& bound) {
    std::string host = req.get_header_value("Host");
    // The Host header is used only when it is at most 255 characters and made of hostname, port
    // and bracket characters. Anything else falls back to the bound address, so nothing else in
    // the header reaches the ids.
    bool usable = !host.empty() && host.size() <= 255 && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']' || c == '_';
    });
    return usable ? "http://" + host + "/" : bound;
}

// The segments of a path that no request may use, whatever follows: hidden files and the
// index with its journal.
bool IsWithheld(const std::string& packagePath) {
    // Testing the index file's name as a prefix also withholds files whose names start with it,
    // such as its journal.
    if (packagePath.compare(0, std::string(kIndexFileName).size(), kIndexFileName) == 0) return true;
    size_t at = 0;
    while (at < packagePath.size()) {
        // Checks the first character of each segment, so "a/.git/x" and ".env" are both withheld.
        if (packagePath[at] == '.') return true;
        size_t slash = packagePath.find('/', at);
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    return false;
}

void SendFile(httplib::Response& res, const std::filesystem::path& file, const std::string& type) {
    // The stream is shared so that it lives as long as the content provider that reads from it
    // after this function returns.
    auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(file, error);
    if (!*in || error) return Fail(res, 404, "cannot read the file");
    res.set_content_provider(static_cast<size_t>(size), type,
                             [in](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // Each call reads at most kFileChunk bytes at the offset asked
                                 // for. A read that yields nothing returns false, which ends the
                                 // response.
                                 std::vector<char> buffer(std::min(length, kFileChunk));
                                 in->seekg(static_cast<std::streamoff>(offset));
                                 in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                                 if (in->gcount() <= 0) return false;
                                 return sink.write(buffer.data(), static_cast<size_t>(in->gcount()));
                             });
}

// Splits off up to count trailing segments: "a/b/full/max/0/default.jpg" with count 4 gives [full,
// max, 0, default.jpg] and rest "a/b". With fewer slashes there are fewer parts.
std::vector<std::string> SplitLast(const std::string& text, size_t count, std::string& rest) {
    std::vector<std::string> parts;
    rest = text;
    while (parts.size() < count) {
        size_t slash = rest.rfind('/');
        if (slash == std::string::npos) break;
        parts.insert(parts.begin(), rest.substr(slash + 1));
        rest.resize(slash);
    }
    return parts;
}

}  // namespace

struct Server::State {
    explicit State(ServeOptions serveOptions)
        : options(std::move(serveOptions)), package(options.root), searchers(options.root) {}

    void Route(const httplib::Request& req, httplib::Response& res) {
        // Computed per request, so each client gets ids under the address it used.
        const std::string address = AddressOf(req, bound);
        const std::string& path = req.path;
        if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) {
            return Fail(res, 400, "a path starts with / and holds no NUL");
        }
        if (path == "/") return res.set_content(std::string(ViewerPage()), "text/html; charset=utf-8");
        const std::string own = "/" + std::string(kServerPrefix) + "/";
        // Anything not under the server's prefix is taken as a path inside the package, without
        // its leading slash.
        if (path.compare(0, own.size(), own) != 0) return PackageFile(path.substr(1), address, res);
        const std::string rest = path.substr(own.size());
        if (rest.compare(0, 7, "viewer/") == 0) return ViewerFile(rest.substr(7), res);
        if (rest.compare(0, 5, "iiif/") == 0) return Image(rest.substr(5), address, res);
        if (rest == "search") return Search(req, "", address, res);
        if (rest.compare(0, 7, "search/") == 0) return Search(req, rest.substr(7), address, res);
        Fail(res, 404, "no such resource");
    }

    void PackageFile(const std::string& packagePath, const std::string& address, httplib::Response& res) {
        if (!IsPackagePath(packagePath)) return Fail(res, 400, "not a path inside the package");
        // Names that start with the server's prefix are refused too, so no package file can sit
        // where the server's own resources appear.
        if (IsWithheld(packagePath) || packagePath.compare(0, kServerPrefix.size(), kServerPrefix) == 0) {
            return Fail(res, 404, "not served");
        }
        auto file = publish::PackageFile(options.root, packagePath);
        if (!file) return Fail(res, 404, "no such file in the package");
        const std::string name = file->filename().string();
        // Any other file is sent as stored, and so is a collection.json below the root.
        if (name != "collection.json" && name != "manifest.json") return SendFile(res, *file, MediaType(packagePath));
        json document;
        std::string error;
        if (!ReadJsonFile(*file, document, error)) return Fail(res, 500, error);
        std::string type = JsonString(document, "type");
        // Only the root collection.json is rewritten as the collection. Any file named
        // manifest.json with type Manifest gets its own search service when the index holds its
        // edition.
        if (packagePath == "collection.json" && type == "Collection") {
            ServeCollection(document, base, address, HasIndex());
        } else if (type == "Manifest") {
            ServeManifest(document, base, address, packagePath, IsIndexed(packagePath));
        }
        // The replace handler substitutes invalid UTF-8 instead of throwing while dumping.
        res.set_content(document.dump(-1, ' ', false, json::error_handler_t::replace), kIiifJson);
    }

    void ViewerFile(const std::string& name, httplib::Response& res) {
        const ViewerAsset* asset = FindViewerAsset(name);
        if (!asset) return Fail(res, 404, "no such file of the viewer");
        res.set_content(asset->bytes.data(), asset->bytes.size(), std::string(asset->type));
    }

    void Image(const std::string& request, const std::string& address, httplib::Response& res) {
        std::string identifier;
        std::vector<std::string> parts = SplitLast(request, 4, identifier);
        auto imageFile = [&](const std::string& packagePath) -> std::optional<std::filesystem::path> {
            if (!IsPackagePath(packagePath) || IsWithheld(packagePath) || !IsImageFile(packagePath))
                return std::nullopt;
            return publish::PackageFile(options.root, packagePath);
        };
        // A request naming an image itself is sent with a 303 to that image's info.json.
        if (imageFile(request)) {
            res.set_redirect(ImageServiceId(address, request) + "/info.json", 303);
            return;
        }
        int width = 0, height = 0;
        if (!parts.empty() && parts.back() == "info.json") {
            // The identifier is what comes before "/info.json", so it may contain slashes.
            std::string packagePath = request.substr(0, request.size() - std::string("/info.json").size());
            auto file = imageFile(packagePath);
            if (!file) return Fail(res, 404, "no such image in the package");
            if (!ImageSize(*file, width, height)) return Fail(res, 500, "cannot read the image's size");
            res.set_header("Link", "<http://iiif.io/api/image/3/level2.json>;rel=\"profile\"");
            return res.set_content(ImageInfo(ImageServiceId(address, packagePath), width, height).dump(), kImageJson);
        }
        // Needs region, size, rotation and quality.format after the identifier, which SplitLast
        // returns in that order.
        if (parts.size() < 4) return Fail(res, 400, "an image request is ID/region/size/rotation/quality.format");
        auto file = imageFile(identifier);
        if (!file) return Fail(res, 404, "no such image in the package");
        ImageRequest image;
        ImagePlan plan;
        std::string error, bytes, type;
        if (!ParseImageRequest(parts[0], parts[1], parts[2], parts[3], image, error)) return Fail(res, 400, error);
        if (!ImageSize(*file, width, height)) return Fail(res, 500, "cannot read the image's size");
        if (!PlanImage(image, width, height, plan, error)) return Fail(res, 400, error);
        // When the plan keeps the whole image and the asked format matches the file's type, the
        // file is sent unchanged instead of rendered again.
        const bool sameFormat =
            MediaType(identifier) == (image.format == ImageRequest::Format::Png ? "image/png" : "image/jpeg");
        if (plan.whole && sameFormat) return SendFile(res, *file, MediaType(identifier));
        if (!RenderImage(*file, image, plan, bytes, type, error)) return Fail(res, 500, error);
        res.set_content(bytes, type);
    }

    void Search(const httplib::Request& req, const std::string& manifest, const std::string& address,
                httplib::Response& res) {
        if (!manifest.empty() && !IsPackagePath(manifest)) return Fail(res, 400, "not a manifest of the package");
        Query query;
        std::string error;
        if (!req.has_param("q")) return Fail(res, 400, "a search needs q=WORDS");
        if (!ParseQuery(req.get_param_value("q"), query, error)) return Fail(res, 400, error);
        size_t page = 0;
        if (req.has_param("page")) {
            std::string text = req.get_param_value("page");
            auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), page);
            // The page must be all digits and at most kMaxSearchPage. An empty value, "2x" or a
            // sign is refused.
            if (text.empty() || failed != std::errc() || end != text.data() + text.size() || page > kMaxSearchPage) {
                return Fail(res, 400, "page is a number of a page of results from 0");
            }
        }
        SearchPage answer;
        // Each unknown parameter is listed once in the answer, however often it was sent.
        for (const auto& [name, value] : req.params) {
            if (name != "q" && name != "page" &&
                std::find(answer.ignored.begin(), answer.ignored.end(), name) == answer.ignored.end()) {
                answer.ignored.push_back(name);
            }
        }
        SearcherPool::Lease searcher = searchers.Take(error);
        // The lease is empty exactly when Take could not open an index, so a missing index is a
        // 404.
        if (!searcher) return Fail(res, 404, "the package has no search index");
        if (!manifest.empty() && !searcher->HasEdition(manifest))
            return Fail(res, 404, "the index has no such edition");
        SearchScope scope;
        if (!manifest.empty()) scope.manifest = manifest;
        // Page 2 asks for hits 100 to 149.
        scope.offset = page * kSearchPageHits;
        scope.limit = kSearchPageHits;
        std::vector<PassageHit> hits;
        bool more = false;
        if (!searcher->Search(query, scope, hits, more, error)) return Fail(res, 500, error);
        // Both the id and the next link are built from the q as sent, percent-encoded, not from
        // the parsed query.
        std::string id = SearchServiceId(address, manifest) + "?q=" + PercentEncode(req.get_param_value("q"));
        answer.id = page ? id + "&page=" + std::to_string(page) : id;
        // The next link appears only when Search found hits beyond this page.
        if (more) answer.next = id + "&page=" + std::to_string(page + 1);
        res.set_content(SearchResponse(answer, address, hits).dump(-1, ' ', false, json::error_handler_t::replace),
                        kSearchJson);
    }

    bool HasIndex() {
        std::string ignored;
        // The lease ends right away and hands its searcher back, so the next request reuses it.
        return static_cast<bool>(searchers.Take(ignored));
    }

    bool IsIndexed(const std::string& manifest) {
        std::string ignored;
        SearcherPool::Lease searcher = searchers.Take(ignored);
        return searcher && searcher->HasEdition(manifest);
    }

    ServeOptions options;
    Package package;
    SearcherPool searchers;
    std::string base;   // the package's base URL
    std::string bound;  // our address as bound
    httplib::Server http;
    std::thread listener;
    // Set when the listen loop returns, so Start stops waiting even if the loop ends before the
    // server ever runs.
    std::atomic<bool> listenerEnded{false};
};

Server::Server(ServeOptions options) : state_(std::make_unique<State>(std::move(options))) {}

Server::~Server() { Stop(); }

bool Server::Start(std::string& error) {
    State& s = *state_;
    // The base URL is read from the collection here, because every rewrite of ids needs it.
    if (!s.package.ReadCollection(error)) return false;
    s.base = s.package.Base();
    if (!StartImaging()) {
        error = "cannot start libvips";
        return false;
    }
    // Not httplib's SO_REUSEPORT: a second server on our port must fail, not share it.
    s.http.set_socket_options([](int socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // A response goes out in more than one write: with Nagle's algorithm on, the second
    // waited for the client's delayed acknowledgement, some 40 ms a request on a kept
    // connection.
    s.http.set_tcp_nodelay(true);
    s.http.set_keep_alive_max_count(kKeepAliveRequests);
    s.http.set_payload_max_length(kMaxRequestBody);
    s.http.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    // Every GET goes through Route, whatever its path.
    s.http.Get(".*", [&s](const httplib::Request& req, httplib::Response& res) { s.Route(req, res); });
    auto refuse = [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Allow", "GET, HEAD");
        Fail(res, 405, "the package is served read-only: GET and HEAD");
    };
    // Write methods all get 405 with an Allow header.
    s.http.Post(".*", refuse).Put(".*", refuse).Patch(".*", refuse).Delete(".*", refuse);
    // Answers CORS preflight requests with 204 and the allowed methods, which goes with the
    // wildcard origin set above.
    s.http.Options(".*", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Allow", "GET, HEAD");
        res.set_header("Access-Control-Allow-Methods", "GET, HEAD");
        res.status = 204;
    });
    // Any exception in a handler becomes a plain 500 with a short reason instead of the
    // exception's text.
    s.http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        Fail(res, 500, "the request could not be answered");
    });
    int port = s.options.port;
    // With port 0, bind_to_any_port returns the port it chose, which is kept for the address. A
    // failure there gives a non-positive port.
    bool bound =
        port == 0 ? (port = s.http.bind_to_any_port(s.options.host)) > 0 : s.http.bind_to_port(s.options.host, port);
    if (!bound) {
        error = "cannot listen on " + s.options.host + ":" + std::to_string(s.options.port);
        return false;
    }
    std::string host = s.options.host.find(':') != std::string::npos ? "[" + s.options.host + "]" : s.options.host;
    s.bound = "http://" + host + ":" + std::to_string(port) + "/";
    // Serving before Start returns: a Stop that came before the loop began would not end it.
    s.listener = std::thread([&s] {
        s.http.listen_after_bind();
        s.listenerEnded = true;
    });
    while (!s.http.is_running() && !s.listenerEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

std::string Server::Address() const { return state_->bound; }

void Server::Stop() {
    State& s = *state_;
    // After a join the thread is no longer joinable, so a second Stop, as from the destructor,
    // does nothing.
    if (!s.listener.joinable()) return;
    s.http.stop();
    s.listener.join();
}

}  // namespace kestrum::publish
