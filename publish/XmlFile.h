// An XML file of the package read whole into a tree: no network, no DTD (a package's
// METS and ALTO have none, and a DTD is how entity bombs come in), a size limit.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kestrum::publish {

inline constexpr uintmax_t kMaxXmlBytes = 256u << 20;  // far beyond the ALTO of the densest page
inline constexpr int kXmlOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

class XmlFile {
public:
    XmlFile() = default;
    ~XmlFile();
    XmlFile(const XmlFile&) = delete;
    XmlFile& operator=(const XmlFile&) = delete;

    // False, with a one-line reason naming the file, when it cannot be read as XML.
    bool Load(const std::filesystem::path& file, std::string& error);
    xmlNode* Root() const { return doc_ ? xmlDocGetRootElement(doc_) : nullptr; }

private:
    xmlDoc* doc_ = nullptr;
};

// What a reader of a package file, tree or stream, needs: its bytes within the size
// limit, and the one-line reasons it is refused.
bool ReadXmlBytes(const std::filesystem::path& file, std::vector<char>& bytes, std::string& error);
std::string NotXml(const std::filesystem::path& file, const xmlError* last);
std::string HasDocumentType(const std::filesystem::path& file);

// The element's name without its prefix is `name`.
bool IsElement(const xmlNode* node, const char* name);
// The attribute of that local name, whatever its namespace; "" when absent.
std::string Attribute(const xmlNode* node, const char* name);

}  // namespace kestrum::publish
