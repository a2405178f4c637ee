// The articles of an edition as its METS file groups them: each ARTICLE division of the
// logical structure map with its parts, every part a block of a page's ALTO file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrum::publish {

struct ArticlePart {
    std::string altoFile;  // package path of the ALTO file
    std::string blockId;   // the ALTO element's ID
    bool headline = false;
};

struct MetsArticle {
    std::string label;               // the title, when the article has one
    std::vector<ArticlePart> parts;  // in reading order
};

// `packagePath` is the METS file's path in the package, `file` the file itself.
bool ReadMetsArticles(const std::filesystem::path& file, const std::string& packagePath,
                      std::vector<MetsArticle>& articles, std::string& error);

}  // namespace kestrum::publish
