/*
 * Reads a package's collection.json and, for each manifest, an edition's pages. ReadCollection
 * must run first: it takes the base URL from the collection's id, and ReadEdition uses that base
 * to turn canvas, image and ALTO ids into package paths. Every JSON file goes through
 * ReadJsonFile, which limits size and nesting before anything is read from it. Missing or mistyped
 * properties become empty strings or zero rather than errors; a property may be a single value or
 * a list.
 */
#include "publish/Package.h"

#include "publish/PackagePaths.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>
#include <sstream>

namespace kestrum::publish {

namespace {

using nlohmann::json;

constexpr std::string_view kCollectionFile = "collection.json";
constexpr int kMaxJsonDepth = 64;  // a IIIF manifest nests about ten levels deep

// Each array or object uses up one level, while scalars pass at any depth. With levels 1, [1]
// passes but [[1]] fails, because the inner array is reached with 0 levels left.
bool DepthWithin(const json& value, int levels) {
    if (!value.is_structured()) return true;
    if (levels == 0) return false;
    for (const json& item : value) {
        if (!DepthWithin(item, levels - 1)) return false;
    }
    return true;
}

// Gives 0 for a missing value, a non-integer, a value of zero or less, or a value above 2^30. So a
// negative width and a float such as 1000.0 both give 0.
int SizeOf(const json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return 0;
    auto value = found->get<int64_t>();
    return value > 0 && value <= (1 << 30) ? static_cast<int>(value) : 0;
}

// A property that may be one object or a list of them, as a list.
std::vector<json> Listed(const json& object, const char* key) {
    if (!object.is_object()) return {};
    auto found = object.find(key);
    if (found == object.end()) return {};
    if (found->is_array()) return found->get<std::vector<json>>();
    return {*found};
}

// "1987-03-01T00:00:00Z" -> "1987-03-01".
std::string DateOf(const std::string& navDate) {
    // Only the shape is checked: dashes at positions 4 and 7, digits elsewhere. "1987-13-45"
    // passes. "1987-3-1" is too short and is returned as written.
    bool isDate = navDate.size() >= 10 && navDate[4] == '-' && navDate[7] == '-';
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        isDate = isDate && std::isdigit(static_cast<unsigned char>(navDate[i]));
    }
    return isDate ? navDate.substr(0, 10) : navDate;
}

std::string LastSegment(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A leading dot is not treated as an extension: ".hidden" stays ".hidden". Only the last extension
// is cut: "0001.jp2.xml" gives "0001.jp2".
std::string StemOf(const std::string& path) {
    std::string name = LastSegment(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool IsAlto(const json& resource) {
    return JsonString(resource, "format") == "application/xml+alto" ||
           JsonString(resource, "profile").find("/standards/alto/") != std::string::npos;
}

}  // namespace

std::string JsonString(const json& object, const char* key) {
    if (!object.is_object()) return {};
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The size is checked before reading, so an oversized file is never loaded. Parsing runs with
// exceptions off and yields a discarded value on bad input. Depth is checked only after a
// successful parse.
bool ReadJsonFile(const std::filesystem::path& file, json& out, std::string& error) {
    std::error_code sizeError;
    uintmax_t size = std::filesystem::file_size(file, sizeError);
    if (sizeError) {
        error = "cannot read " + file.string();
        return false;
    }
    if (size > kMaxJsonBytes) {
        error = file.string() + " is larger than " + std::to_string(kMaxJsonBytes >> 20) + " MB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Fails when the file could not be opened.
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    out = json::parse(bytes.str(), nullptr, false);
    if (out.is_discarded()) {
        error = file.string() + " is not JSON";
        return false;
    }
    if (!DepthWithin(out, kMaxJsonDepth)) {
        error = file.string() + " nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    return true;
}

// nlohmann::json keeps object keys sorted, so without "none" the alphabetically first language is
// used. For example, {"fr":["Le Journal"],"en":["The Journal"]} gives "The Journal". Only the
// first string of an array is taken.
std::string LabelText(const json& label) {
    if (label.is_string()) return label.get<std::string>();
    if (!label.is_object() || label.empty()) return {};
    auto none = label.find("none");
    const json& values = none != label.end() ? *none : label.begin().value();
    if (values.is_string()) return values.get<std::string>();
    if (values.is_array() && !values.empty() && values.front().is_string()) return values.front().get<std::string>();
    return {};
}

// The id must end in "/collection.json", and the base is everything up to and including that
// slash: "A/B/collection.json" gives base "A/B/". base_ and manifests_ change only after this
// check passes. Manifests whose ids are not under the base are skipped silently.
bool Package::ReadCollection(std::string& error) {
    json collection;
    if (!ReadJsonFile(root_ / std::string(kCollectionFile), collection, error)) return false;
    std::string id = JsonString(collection, "id");
    if (JsonString(collection, "type") != "Collection" || id.size() <= kCollectionFile.size() ||
        id.substr(id.size() - kCollectionFile.size()) != kCollectionFile ||
        id[id.size() - kCollectionFile.size() - 1] != '/') {
        error = (root_ / std::string(kCollectionFile)).string() +
                " is not a package's collection (id BASE/collection.json)";
        return false;
    }
    base_ = id.substr(0, id.size() - kCollectionFile.size());
    manifests_.clear();
    for (const json& item : Listed(collection, "items")) {
        if (JsonString(item, "type") != "Manifest") continue;
        if (auto path = PackagePathOfId(JsonString(item, "id"), base_)) manifests_.push_back(*path);
    }
    return true;
}

bool Package::ReadEdition(const std::string& manifestPath, PackageEdition& edition, std::string& error) const {
    // The edition is reset first, so no pages from an earlier call survive. On failure it holds
    // only manifest and folder.
    edition = PackageEdition{};
    edition.manifest = manifestPath;
    edition.folder = FolderOf(manifestPath);
    auto file = PackageFile(root_, manifestPath);
    if (!file) {
        error = "the collection names " + manifestPath + ", which is not a file of the package";
        return false;
    }
    json manifest;
    if (!ReadJsonFile(*file, manifest, error)) return false;
    if (JsonString(manifest, "type") != "Manifest") {
        error = file->string() + " is not a IIIF manifest";
        return false;
    }
    edition.label = LabelText(manifest.value("label", json()));
    edition.date = DateOf(JsonString(manifest, "navDate"));
    for (const json& canvas : Listed(manifest, "items")) {
        if (JsonString(canvas, "type") != "Canvas") continue;
        PackagePage page;
        std::string canvasId = JsonString(canvas, "id");
        auto canvasPath = PackagePathOfId(canvasId, base_);
        // A canvas is stored relative to the base only when its id also decodes to a package path.
        // With base "B/", the id "B/ed1/p1" is stored as "ed1/p1". Otherwise the whole id is kept.
        page.canvas = canvasPath ? canvasId.substr(base_.size()) : canvasId;
        page.label = LabelText(canvas.value("label", json()));
        page.width = SizeOf(canvas, "width");
        page.height = SizeOf(canvas, "height");
        for (const json& annotationPage : Listed(canvas, "items")) {
            for (const json& annotation : Listed(annotationPage, "items")) {
                // Only the first painting annotation that yields an image counts. Within that
                // annotation, a later Image body with a usable id overwrites an earlier one.
                if (JsonString(annotation, "motivation") != "painting" || !page.image.empty()) continue;
                for (const json& body : Listed(annotation, "body")) {
                    if (JsonString(body, "type") != "Image") continue;
                    if (auto image = PackagePathOfId(JsonString(body, "id"), base_)) page.image = *image;
                }
            }
        }
        for (const json& seeAlso : Listed(canvas, "seeAlso")) {
            if (!IsAlto(seeAlso)) continue;
            // When several seeAlso entries are ALTO, the last usable one wins.
            if (auto alto = PackagePathOfId(JsonString(seeAlso, "id"), base_)) page.alto = *alto;
        }
        // A page the archive could not draw still has its text to find.
        if (page.image.empty() && page.alto.empty()) continue;
        // Without a canvas path, the name is the stem of the image, or of the ALTO file when there
        // is no image. "ed1/images/0003.jpg" gives "0003".
        page.name = canvasPath ? LastSegment(*canvasPath) : StemOf(page.image.empty() ? page.alto : page.image);
        if (page.label.empty()) page.label = page.name;
        edition.pages.push_back(std::move(page));
    }
    // A top-level edition, whose folder is "", falls back to its manifest path.
    if (edition.label.empty()) edition.label = edition.folder.empty() ? manifestPath : edition.folder;
    return true;
}

}  // namespace kestrum::publish
