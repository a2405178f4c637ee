/*
 * Resolves the folders of both paths with realpath: when they are the same folder the ALTO file is
 * named by its base name, else by its resolved folder and base name; when either folder cannot be
 * resolved the ALTO path is used as given. The result is then percent-encoded.
 */
#include "AltoHref.h"

#include "FileNames.h"

#include <climits>
#include <cstdlib>

namespace {

std::string PercentEncoded(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // Upper-case hex of the byte's two halves: a space, 0x20, becomes "%20".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

}  // namespace

std::string AltoHref(const std::string& alto, const std::string& mets) {
    std::string path = alto;
    char a[PATH_MAX], m[PATH_MAX];
    if (realpath(FolderOf(alto).c_str(), a) && realpath(FolderOf(mets).c_str(), m)) {
        path = std::string(a) == m ? BaseNameOf(alto) : std::string(a) + "/" + BaseNameOf(alto);
    }
    return PercentEncoded(path);
}
