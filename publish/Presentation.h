// A package's collection and manifests as the server hands them out: every id under the
// package's base URL moved under the server's address, the page images given an Image
// API service and, where the index holds them, the manifests a Content Search service.
// The server's own resources live under kServerPrefix, beside the package's files.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace kestrum::publish {

inline constexpr std::string_view kServerPrefix = "_kestrum";

// `address` is the server's, ending in '/'; `imagePath` and `manifestPath` package paths.
std::string ImageServiceId(const std::string& address, const std::string& imagePath);
// The Content Search service of one manifest, or of the whole collection for "".
std::string SearchServiceId(const std::string& address, const std::string& manifestPath);
// The full id of a canvas the index holds (below the base URL, or whole).
std::string CanvasId(const std::string& address, const std::string& canvas);

void ServeCollection(nlohmann::json& collection, const std::string& base, const std::string& address, bool searchable);
void ServeManifest(nlohmann::json& manifest, const std::string& base, const std::string& address,
                   const std::string& manifestPath, bool searchable);

}  // namespace kestrum::publish
