// Where the package keeps an edition's files, and the identifiers its IIIF documents
// give them: the base URL joined with the file's path in the package, each segment
// percent-encoded.
#pragma once

#include <string>
#include <string_view>

// A page's files, relative to its edition's folder in the package.
struct PageFiles {
    std::string image;     // images/P.jpg
    std::string alto;      // alto/P.xml
    std::string pageXml;   // page/P.xml
    std::string result;    // results/P.json: the page's record, read back to assemble the edition
    std::string pictures;  // pictures/P: the copies of the pictures the page places
};

PageFiles FilesOf(const std::string& page);

constexpr const char* kDefaultBaseUrl = "http://127.0.0.1:8080/";

// `path` (segments separated by '/') with every byte outside RFC 3986's unreserved
// characters percent-encoded, the slashes kept.
std::string PercentEncoded(std::string_view path);

// The base URL joined with a path in the package.
std::string PackageId(const std::string& base, std::string_view path);

// A file name as the package names it: each byte that is not part of a well-formed
// UTF-8 character written as "%XX", so that names in GBK stay apart and readable.
std::string PortableName(std::string_view name);

// `text` with every byte that is not part of a well-formed UTF-8 character replaced by
// U+FFFD: names on disk may be GBK, JSON and XML take UTF-8 only.
std::string ValidUtf8(std::string_view text);
