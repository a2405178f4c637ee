/*
 * Reads a package XML file into a libxml2 document under a size limit and refuses any document
 * type declaration. It also offers small helpers that test element names and read attributes. The
 * XmlFile owns the document and frees it when destroyed, including after a failed Load.
 */
#include "publish/XmlFile.h"

#include <libxml/parser.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace kestrum::publish {

XmlFile::~XmlFile() {
    if (doc_) xmlFreeDoc(doc_);
}

bool ReadXmlBytes(const std::filesystem::path& file, std::vector<char>& bytes, std::string& error) {
    std::error_code sizeError;
    uintmax_t size = std::filesystem::file_size(file, sizeError);
    if (sizeError) {
        error = "cannot read " + file.string();
        return false;
    }
    // The size is checked before anything is read, so an oversized file is never loaded; the limit
    // is reported in whole megabytes.
    if (size > kMaxXmlBytes) {
        error = file.string() + " is larger than " + std::to_string(kMaxXmlBytes >> 20) + " MB";
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read " + file.string();
        return false;
    }
    return true;
}

std::string NotXml(const std::filesystem::path& file, const xmlError* last) {
    std::string reason = last && last->message ? last->message : "not well-formed";
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    return file.string() + " is not XML: " + reason + (last ? " (line " + std::to_string(last->line) + ")" : "");
}

std::string HasDocumentType(const std::filesystem::path& file) {
    return file.string() + " has a document type declaration, which a package file never has";
}

bool XmlFile::Load(const std::filesystem::path& file, std::string& error) {
    std::vector<char> bytes;
    if (!ReadXmlBytes(file, bytes, error)) return false;
    doc_ = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kXmlOptions);
    if (!doc_) {
        error = NotXml(file, xmlGetLastError());
        return false;
    }
    // Either an internal or an external subset counts, so any DOCTYPE is refused even when the
    // parse itself succeeded.
    if (doc_->intSubset || doc_->extSubset) {
        error = HasDocumentType(file);
        return false;
    }
    if (!Root()) {
        error = file.string() + " has no root element";
        return false;
    }
    return true;
}

bool IsElement(const xmlNode* node, const char* name) {
    // Only the local name is compared, so a prefix or namespace is not checked.
    return node && node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::string Attribute(const xmlNode* node, const char* name) {
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        if (std::strcmp(reinterpret_cast<const char*>(attribute->name), name) != 0) continue;
        // Entity references in the value are substituted; a missing attribute and an empty one
        // both give an empty string.
        xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
        std::string out = value ? reinterpret_cast<const char*>(value) : "";
        xmlFree(value);
        return out;
    }
    return {};
}

}  // namespace kestrum::publish
