#include "platform/Path.h"

#include "platform/Mbcs.h"

namespace kestrum {

namespace {

constexpr size_t npos = std::string_view::npos;

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Offset just past the last separator (0 when there is none). A trail byte of 0x5C
// is half of a character, not a separator, so the walk goes by characters.
size_t NameStart(std::string_view path) {
    size_t nameStart = 0;
    for (size_t i = 0; i < path.size(); i += PathCharLength(path, i))
        if (IsSeparator(path[i])) nameStart = i + 1;
    return nameStart;
}

// The last '.' of a name that stands as a character of its own.
size_t LastDot(std::string_view name) {
    size_t dot = npos;
    for (size_t i = 0; i < name.size(); i += PathCharLength(name, i))
        if (name[i] == '.') dot = i;
    return dot;
}

}  // namespace

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

size_t PathCharLength(std::string_view path, size_t at) {
    const auto trail = at + 1 < path.size() ? static_cast<unsigned char>(path[at + 1]) : 0;
    return IsLeadByte(static_cast<unsigned char>(path[at])) && trail >= 0x40 && trail != 0x7F && trail != 0xFF ? 2 : 1;
}

PathParts SplitPath(std::string_view path) {
    PathParts parts;
    if (path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0])) {
        parts.drive = std::string(path.substr(0, 2));
        path.remove_prefix(2);
    }
    const size_t nameStart = NameStart(path);
    parts.dir = std::string(path.substr(0, nameStart));
    const std::string_view name = path.substr(nameStart);
    const size_t dot = LastDot(name);
    parts.fname = std::string(name.substr(0, dot));
    if (dot != npos) parts.ext = std::string(name.substr(dot));
    return parts;
}

bool EndsWithSeparator(std::string_view path) { return !path.empty() && NameStart(path) == path.size(); }

// An empty folder stays empty: turning it into "/" would move a relative name to the root.
std::string WithTrailingSeparator(std::string_view folder) {
    std::string out(folder);
    if (!folder.empty() && !EndsWithSeparator(folder)) out += '/';
    return out;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    return WithTrailingSeparator(folder).append(name);
}

}  // namespace kestrum
