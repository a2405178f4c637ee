// An archive package as publishing reads it: collection.json names the editions'
// manifests, a manifest names each page's canvas, image and ALTO file, the METS file
// beside it groups blocks into articles. Ids are mapped to files through the package's
// base URL, which the collection's own id gives.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace kestrum::publish {

struct PackagePage {
    std::string name;    // the page's name in its edition
    std::string label;   // the page's label, as a reader sees it
    std::string canvas;  // the canvas id below the base URL, as written (a whole id when not under it)
    std::string image;   // package path of the page image; empty when the archive drew none
    std::string alto;    // package path of the ALTO file, "" when the page has none
    int width = 0;       // canvas size, the image's pixels
    int height = 0;
};

struct PackageEdition {
    std::string folder;    // the edition's folder in the package, "" at the top
    std::string manifest;  // package path of its manifest
    std::string label;
    std::string date;  // YYYY-MM-DD when the manifest gives one, else as written, "" when unknown
    std::vector<PackagePage> pages;
};

inline constexpr uintmax_t kMaxJsonBytes = 64u << 20;

// The string at `key` of a JSON object, "" when it is not one.
std::string JsonString(const nlohmann::json& object, const char* key);
// Reads a JSON file of at most kMaxJsonBytes; false with the reason otherwise.
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& json, std::string& error);
// The text of a IIIF label: a plain string, or a language map's first value ("none" first).
std::string LabelText(const nlohmann::json& label);

class Package {
public:
    explicit Package(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& Root() const { return root_; }

    // Reads collection.json: the base URL and the manifests, in the collection's order.
    bool ReadCollection(std::string& error);
    const std::string& Base() const { return base_; }
    const std::vector<std::string>& Manifests() const { return manifests_; }

    // Reads one manifest (a package path) into its edition's pages.
    bool ReadEdition(const std::string& manifest, PackageEdition& edition, std::string& error) const;

private:
    std::filesystem::path root_;
    std::string base_;
    std::vector<std::string> manifests_;
};

}  // namespace kestrum::publish
