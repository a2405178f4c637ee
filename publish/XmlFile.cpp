#include "publish/XmlFile.h"

#include <libxml/parser.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace kestrum::publish {

XmlFile::~XmlFile() {
    if (doc_) xmlFreeDoc(doc_);
}

bool XmlFile::Load(const std::filesystem::path& file, std::string& error) {
    std::error_code sizeError;
    uintmax_t size = std::filesystem::file_size(file, sizeError);
    if (sizeError) {
        error = "cannot read " + file.string();
        return false;
    }
    if (size > kMaxXmlBytes) {
        error = file.string() + " is larger than " + std::to_string(kMaxXmlBytes >> 20) + " MB";
        return false;
    }
    std::vector<char> bytes(static_cast<size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read " + file.string();
        return false;
    }
    doc_ = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA);
    if (!doc_) {
        const xmlError* last = xmlGetLastError();
        std::string reason = last && last->message ? last->message : "not well-formed";
        while (!reason.empty() && reason.back() == '\n') reason.pop_back();
        error = file.string() + " is not XML: " + reason + (last ? " (line " + std::to_string(last->line) + ")" : "");
        return false;
    }
    if (doc_->intSubset || doc_->extSubset) {
        error = file.string() + " has a document type declaration, which a package file never has";
        return false;
    }
    if (!Root()) {
        error = file.string() + " has no root element";
        return false;
    }
    return true;
}

bool IsElement(const xmlNode* node, const char* name) {
    return node && node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::string Attribute(const xmlNode* node, const char* name) {
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        if (std::strcmp(reinterpret_cast<const char*>(attribute->name), name) != 0) continue;
        xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
        std::string out = value ? reinterpret_cast<const char*>(value) : "";
        xmlFree(value);
        return out;
    }
    return {};
}

}  // namespace kestrum::publish
