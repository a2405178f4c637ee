/*
 * Reads an edition's METS file into its articles. It first maps every file element under fileSec
 * from its ID to a package path, resolved against the METS file's own folder. It then walks each
 * ARTICLE division of a LOGICAL structMap for area elements, which become parts naming an ALTO
 * file and a block. The file map must be complete before the articles are read, because areas
 * refer to files only by FILEID.
 */
#include "publish/MetsArticles.h"

#include "publish/PackagePaths.h"
#include "publish/XmlFile.h"

#include <map>

namespace kestrum::publish {

namespace {

using FileMap = std::map<std::string, std::string>;  // METS file ID -> package path

// Any element that is not a file is descended into, so file groups may nest to any depth. For a
// file, the first FLocat whose href joins to a path inside the package wins. A file with no usable
// FLocat is left out, so areas naming it are dropped. A repeated ID keeps its first path, since
// emplace never overwrites.
void ReadFiles(const xmlNode* node, const std::string& folder, FileMap& files) {
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (!IsElement(child, "file")) {
            ReadFiles(child, folder, files);
            continue;
        }
        for (const xmlNode* location = child->children; location; location = location->next) {
            if (!IsElement(location, "FLocat")) continue;
            if (auto path = JoinPackagePath(folder, Attribute(location, "href"))) {
                files.emplace(Attribute(child, "ID"), *path);
                break;
            }
        }
    }
}

// Every area under `node`, in document order, as part of the article; `headline` when
// the division holding it is a headline.
void ReadParts(const xmlNode* node, bool headline, const FileMap& files, MetsArticle& article) {
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (IsElement(child, "area")) {
            auto file = files.find(Attribute(child, "FILEID"));
            std::string block = Attribute(child, "BEGIN");
            // An area is kept only when its FILEID is in the map and it has a BEGIN block;
            // otherwise it is dropped without error. Areas are not searched further.
            if (file != files.end() && !block.empty()) article.parts.push_back({file->second, block, headline});
            continue;
        }
        // Headline status is inherited downward: once a HEADLINE division is entered, every area
        // below it, however deep, becomes a headline part.
        bool isHeadline = headline || (IsElement(child, "div") && Attribute(child, "TYPE") == "HEADLINE");
        ReadParts(child, isHeadline, files, article);
    }
}

void ReadArticles(const xmlNode* node, const FileMap& files, std::vector<MetsArticle>& articles) {
    for (const xmlNode* child = node->children; child; child = child->next) {
        // Only div elements are searched, so divisions below any other element are never reached.
        // An ARTICLE nested inside an ARTICLE is read as parts of the outer one.
        if (!IsElement(child, "div")) continue;
        if (Attribute(child, "TYPE") != "ARTICLE") {
            ReadArticles(child, files, articles);
            continue;
        }
        MetsArticle article;
        article.label = Attribute(child, "LABEL");
        ReadParts(child, false, files, article);
        if (!article.parts.empty()) articles.push_back(std::move(article));
    }
}

}  // namespace

// Cleared before loading, so a failed read leaves the list empty. fileSec and structMap are read
// in two separate passes, so their order in the document does not matter, and several fileSecs are
// merged into one map.
bool ReadMetsArticles(const std::filesystem::path& file, const std::string& packagePath,
                      std::vector<MetsArticle>& articles, std::string& error) {
    articles.clear();
    XmlFile xml;
    if (!xml.Load(file, error)) return false;
    const xmlNode* root = xml.Root();
    if (!IsElement(root, "mets")) {
        error = file.string() + " is not a METS file";
        return false;
    }
    FileMap files;
    for (const xmlNode* child = root->children; child; child = child->next) {
        if (IsElement(child, "fileSec")) ReadFiles(child, FolderOf(packagePath), files);
    }
    for (const xmlNode* child = root->children; child; child = child->next) {
        if (IsElement(child, "structMap") && Attribute(child, "TYPE") == "LOGICAL") {
            ReadArticles(child, files, articles);
        }
    }
    return true;
}

}  // namespace kestrum::publish
