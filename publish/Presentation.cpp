/*
 * Rewrites a package's IIIF collection or manifest in place before the server sends it.
 * ServeManifest first gives each painting body that is an image of the package an Image API
 * service, then moves every string that starts with the package's base URL under the server's
 * address, and appends a Content Search service when the caller says the index holds it.
 * ServeCollection does only the rebase and the search service. The image services must be added
 * before the rebase, because PackagePathOfId reads a body's id against the base, and after the
 * rebase that id would start with the address instead.
 */
#include "publish/Presentation.h"

#include "publish/Package.h"
#include "publish/PackagePaths.h"

#include <nlohmann/json.hpp>

namespace kestrum::publish {

namespace {

using nlohmann::json;

// Every string that starts with the base, wherever it is: ids, but also the targets
// and sources that name a canvas by its id.
void Rebase(json& value, const std::string& base, const std::string& address) {
    // The match is a plain prefix test: with base "B/" the string "B/ed1/canvas/2" becomes address
    // + "ed1/canvas/2". A string shorter than the base never matches.
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.compare(0, base.size(), base) == 0) value = address + text.substr(base.size());
    } else if (value.is_structured()) {
        // Iterating a json object yields its values, not its keys, so only values are rewritten,
        // at any depth.
        for (json& item : value) Rebase(item, base, address);
    }
}

// operator[] creates a null "service" when there is none. A lone service object is wrapped as the
// first element of an array, so the new service is appended and the old one is kept.
void AddService(json& resource, json service) {
    json& services = resource["service"];
    if (!services.is_array()) services = services.is_null() ? json::array() : json::array({services});
    services.push_back(std::move(service));
}

// An empty manifestPath gives the service of the whole collection, as SearchServiceId builds it.
json SearchService(const std::string& address, const std::string& manifestPath) {
    return {{"id", SearchServiceId(address, manifestPath)}, {"type", "SearchService2"}};
}

// Null unless the value is an object whose "items" is an array, so the walk below skips malformed
// levels instead of throwing.
json* ItemsOf(json& object) {
    if (!object.is_object()) return nullptr;
    auto found = object.find("items");
    return found != object.end() && found->is_array() ? &*found : nullptr;
}

void AddImageService(json& resource, const std::string& base, const std::string& address) {
    // Only bodies typed "Image" whose id maps to a package path below the base are given a
    // service. Other bodies are left as they are.
    if (JsonString(resource, "type") != "Image") return;
    if (auto path = PackagePathOfId(JsonString(resource, "id"), base)) {
        AddService(resource,
                   {{"id", ImageServiceId(address, *path)}, {"type", "ImageService3"}, {"profile", "level2"}});
    }
}

// Every canvas's painting bodies that are images of the package.
void AddImageServices(json& manifest, const std::string& base, const std::string& address) {
    // The walk goes canvases, then annotation pages, then annotations, then bodies, each through
    // its "items" array.
    json* canvases = ItemsOf(manifest);
    if (!canvases) return;
    for (json& canvas : *canvases) {
        json* pages = ItemsOf(canvas);
        if (!pages) continue;
        for (json& page : *pages) {
            json* annotations = ItemsOf(page);
            if (!annotations) continue;
            for (json& annotation : *annotations) {
                if (!annotation.is_object() || !annotation.contains("body")) continue;
                json& body = annotation["body"];
                // A body may be one resource or an array of them. Both are handled, and each
                // resource gets its own service.
                if (!body.is_array()) {
                    AddImageService(body, base, address);
                    continue;
                }
                for (json& resource : body) AddImageService(resource, base, address);
            }
        }
    }
}

}  // namespace

std::string ImageServiceId(const std::string& address, const std::string& imagePath) {
    return address + std::string(kServerPrefix) + "/iiif/" + PercentEncode(imagePath);
}

std::string SearchServiceId(const std::string& address, const std::string& manifestPath) {
    std::string service = address + std::string(kServerPrefix) + "/search";
    return manifestPath.empty() ? service : service + "/" + PercentEncodePath(manifestPath);
}

std::string CanvasId(const std::string& address, const std::string& canvas) {
    return canvas.find("://") != std::string::npos ? canvas : address + canvas;
}

void ServeCollection(json& collection, const std::string& base, const std::string& address, bool searchable) {
    Rebase(collection, base, address);
    if (searchable) AddService(collection, SearchService(address, ""));
}

void ServeManifest(json& manifest, const std::string& base, const std::string& address, const std::string& manifestPath,
                   bool searchable) {
    AddImageServices(manifest, base, address);
    Rebase(manifest, base, address);
    if (searchable) AddService(manifest, SearchService(address, manifestPath));
}

}  // namespace kestrum::publish
