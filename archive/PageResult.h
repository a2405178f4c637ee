// What the archive keeps of one page's run: enough to write the page's share of its
// edition's METS and IIIF manifest without reading the page again. Written beside the
// page's other files as they are complete, read back when the edition is assembled, so
// that a resumed run and a fresh one assemble the same edition.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One region of the page, as its ALTO file names it.
struct ResultRegion {
    std::string id;       // the ALTO element's ID
    std::string type;     // HEADLINE, TEXTBLOCK, ILLUSTRATION or CAPTION
    int32_t box[4] = {};  // x, y, width, height on the canvas
    std::string picture;  // an illustration's copied picture, relative to the edition's folder
};

struct ResultArticle {
    std::string id;     // unique within the page
    std::string label;  // the article's title, empty without one
    std::vector<ResultRegion> regions;
};

struct PageTimes {
    int64_t load = 0, image = 0, writers = 0, copies = 0;  // milliseconds of each step of the page's run
};

struct PageResult {
    std::string file;                   // the page file as the run found it
    std::string name;                   // the page's name in the package
    std::string label;                  // the page's label
    std::string settings;               // the run's settings that shape the page's files; another run's is out of date
    int32_t width = 0, height = 0;      // the canvas: the image's pixels, or the page's units without an image
    std::string image, alto, pageXml;   // relative to the edition's folder; empty when not written
    std::vector<std::string> pictures;  // copies, relative to the edition's folder
    std::vector<ResultArticle> articles;
    int64_t blocks = 0, pictureCount = 0, articleCount = 0;  // text regions, picture regions, articles
    PageTimes times;

    // Every file of the page's package entry, relative to the edition's folder.
    std::vector<std::string> Files() const;
};

std::string ResultJson(const PageResult& result);
// None when the text is not a page record.
std::optional<PageResult> ParseResult(std::string_view json);
