/*
 * Converts between package ids and paths inside the package, and resolves those paths to files on
 * disk. Encoding and decoding work segment by segment around '/'. Every function that produces a
 * package path checks it with IsPackagePath, so no result has an empty, "." or ".." segment.
 * PackageFile adds the filesystem check, resolving links and requiring the file to stay under the
 * root.
 */
#include "publish/PackagePaths.h"

#include <algorithm>
#include <vector>

namespace kestrum::publish {

namespace {

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The result always has at least one segment: "" gives [""], "a//b" gives ["a","","b"] and "a/"
// gives ["a",""]. This is how IsPackagePath rejects doubled or trailing slashes.
std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> out;
    size_t from = 0;
    while (true) {
        size_t slash = path.find('/', from);
        out.push_back(path.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from));
        if (slash == std::string_view::npos) return out;
        from = slash + 1;
    }
}

}  // namespace

std::string PercentEncode(std::string_view segment) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : segment) {
        if (Unreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            // Each byte is encoded on its own, so a space becomes %20 and the two-byte UTF-8 "é"
            // becomes %C3%A9.
            out += {'%', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return out;
}

std::string PercentEncodePath(std::string_view relativePath) {
    std::string out;
    bool first = true;
    for (std::string_view segment : Segments(relativePath)) {
        if (!first) out.push_back('/');
        first = false;
        out += PercentEncode(segment);
    }
    return out;
}

// Any byte may come out of an escape: "%2F" decodes to a slash, which then acts as a separator,
// and "%00" to NUL, which IsPackagePath later rejects. A '+' is kept as it is.
std::optional<std::string> PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // An escape cut short fails: in "a%4", i is 1 and i + 2 reaches the size.
        if (i + 2 >= text.size()) return std::nullopt;
        int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

bool IsPackagePath(std::string_view relativePath) {
    if (relativePath.empty() || relativePath.find('\0') != std::string_view::npos ||
        relativePath.find('\\') != std::string_view::npos) {
        return false;
    }
    for (std::string_view segment : Segments(relativePath)) {
        if (segment.empty() || segment == "." || segment == "..") return false;
    }
    return true;
}

std::optional<std::string> PackagePathOfId(std::string_view id, std::string_view base) {
    // The id must be strictly longer than the base and start with it. An empty base resolves no id
    // at all.
    if (base.empty() || id.size() <= base.size() || id.substr(0, base.size()) != base) return std::nullopt;
    std::optional<std::string> path = PercentDecode(id.substr(base.size()));
    if (!path || !IsPackagePath(*path)) return std::nullopt;
    return path;
}

std::string FolderOf(std::string_view packagePath) {
    size_t slash = packagePath.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(packagePath.substr(0, slash));
}

std::optional<std::string> JoinPackagePath(std::string_view folder, std::string_view reference) {
    // Absolute references and anything containing "://" are refused. Empty and "." segments are
    // dropped. Each ".." removes one earlier segment, so "a/b" + "./c//d" gives "a/b/c/d", while
    // "a" + "../../x" fails.
    if (reference.empty() || reference.front() == '/' || reference.find("://") != std::string_view::npos) {
        return std::nullopt;
    }
    std::vector<std::string_view> parts;
    if (!folder.empty()) parts = Segments(folder);
    for (std::string_view segment : Segments(reference)) {
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else {
            parts.push_back(segment);
        }
    }
    std::string out;
    for (std::string_view part : parts) {
        if (!out.empty()) out.push_back('/');
        out += part;
    }
    // Catches an empty result, as from "a/..", and any bad segment carried in through the folder,
    // which is never filtered.
    if (!IsPackagePath(out)) return std::nullopt;
    return out;
}

// Both the root and the file are canonicalised, so links and ".." are resolved before the
// comparison. std::mismatch compares whole path components, so a root of /data/pkg does not accept
// /data/pkg2/x, which a plain string prefix test would.
std::optional<std::filesystem::path> PackageFile(const std::filesystem::path& root, std::string_view packagePath) {
    if (!IsPackagePath(packagePath)) return std::nullopt;
    std::error_code error;
    std::filesystem::path top = std::filesystem::canonical(root, error);
    if (error) return std::nullopt;
    std::filesystem::path file = std::filesystem::canonical(top / std::string(packagePath), error);
    if (error || !std::filesystem::is_regular_file(file, error)) return std::nullopt;
    // Links are followed, but only to files inside the package.
    auto [topEnd, fileAt] = std::mismatch(top.begin(), top.end(), file.begin(), file.end());
    if (topEnd != top.end()) return std::nullopt;
    return file;
}

}  // namespace kestrum::publish
