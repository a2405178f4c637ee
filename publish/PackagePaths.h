// Where a package's identifiers point. Every id of a package file is the package's base
// URL and the file's path below the package folder, each segment percent-encoded; a
// reader maps an id back to a file by taking the base off and decoding.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrum::publish {

// RFC 3986 unreserved characters kept, every other byte as %XX.
std::string PercentEncode(std::string_view segment);
// Each '/'-separated segment encoded, the slashes kept.
std::string PercentEncodePath(std::string_view relativePath);
// Nothing for a cut or non-hex escape.
std::optional<std::string> PercentDecode(std::string_view text);

// A path inside the package: relative, '/'-separated, no empty, "." or ".." segment,
// no NUL and no backslash.
bool IsPackagePath(std::string_view relativePath);

// The package path an id names, when the id is under `base` and decodes to a package path.
std::optional<std::string> PackagePathOfId(std::string_view id, std::string_view base);

// The folder of a package path ("" at the top) and a package path joined to a relative
// reference from a file in that folder ("a/b" + "../c/d" = "a/c/d"); nothing when the
// reference leaves the package.
std::string FolderOf(std::string_view packagePath);
std::optional<std::string> JoinPackagePath(std::string_view folder, std::string_view reference);

// The file of a package path under `root`, when it exists as a regular file and, links
// followed, stays inside the package.
std::optional<std::filesystem::path> PackageFile(const std::filesystem::path& root, std::string_view packagePath);

}  // namespace kestrum::publish
