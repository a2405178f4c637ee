// One page as a host reads it through the interfaces, kept as plain values so that
// every export writes from the same reading. A value the component reports as missing
// (a getter failing) is an empty optional.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DocPoint {
    int32_t x = 0, y = 0;  // page units
};

// A printed line as the component's line extension reports it. A page holds many
// thousands of characters, so each keeps only its box and where its text lies in the
// line's text.
struct CharDoc {
    int32_t rect[4] = {0, 0, 0, 0};  // left, top, right, bottom, page units
    uint32_t textStart = 0;          // bytes into the line's text
    uint32_t textLength = 0;         // bytes
};

struct LineDoc {
    int32_t rect[4] = {0, 0, 0, 0};
    int32_t baseline = 0;   // a row: the y its characters stand on; a column: the x of its centre line
    bool vertical = false;  // a column written top to bottom
    std::string text;       // UTF-8, its characters' texts in order
    std::vector<CharDoc> chars;

    std::string_view TextOf(const CharDoc& c) const { return std::string_view(text).substr(c.textStart, c.textLength); }
};

struct TextBlockDoc {
    int32_t id = 0;
    std::optional<int32_t> article;  // the page file's article number, -1 outside any; none without the extension
    int32_t kind = 0;                // GetKind: 2 title, 3 body, 7 any other
    int32_t level = 0;               // 2 and more: a composite of `parts`
    int32_t layout = 0;              // 1 left to right, 2 right to left, 3/4 columns rightwards/leftwards, 5 one column
    std::optional<std::string> fontName;
    double fontSize = 0;  // page units
    int32_t textLength = 0;
    std::optional<std::string> text;  // UTF-8
    std::optional<std::string> html;
    std::vector<DocPoint> region;
    std::vector<TextBlockDoc> parts;
    // The printed lines, read through LinesOf: a document made by hand holds them here;
    // one read from a page names them by `linesKey` in its line source, which reads them
    // when an export comes to the block. None without the extension.
    std::optional<std::vector<LineDoc>> lines;
    std::optional<uint32_t> linesKey;
};

struct PictureDoc {
    std::optional<int32_t> article;  // as a text block's
    std::optional<std::string> name;
    std::optional<std::string> imagePath;
    int32_t rect[4] = {0, 0, 0, 0};  // left, top, right, bottom
    std::vector<DocPoint> region;
    int32_t imageWidth = 0, imageHeight = 0, imageBpp = 0;
    std::optional<std::string> html;
    std::vector<TextBlockDoc> caption;  // none or one
};

struct ArticleDoc {
    int32_t id = 0;
    std::optional<std::string> html;
    std::optional<TextBlockDoc> leadTitle, mainTitle, subTitle, body;
    std::vector<PictureDoc> pictures;
};

struct PageInfoDoc {
    int32_t number = 0;
    std::optional<std::string> label;
    std::optional<std::string> title;
    double width = 0, height = 0;            // page units
    double imageWidth = 0, imageHeight = 0;  // pixels of the host's preview image, 0 without one
    double meanTextSize = 0;
};

// Reads a text block's printed lines when an export comes to that block: a dense page's
// characters and their boxes take more memory than the rest of its document, and an
// export needs one block's at a time.
class LineSource {
public:
    virtual ~LineSource() = default;
    // The lines of the block `key` names; none where the component gives none. They
    // stay valid until the next call.
    virtual const std::optional<std::vector<LineDoc>>& Read(uint32_t key) = 0;
};

struct PageDoc {
    std::string file;    // the page's path as text (EscapedName)
    std::string format;  // "ps", "s2", or empty for another extension
    std::optional<PageInfoDoc> page;
    std::vector<TextBlockDoc> textBlocks;
    std::vector<PictureDoc> pictures;
    std::vector<ArticleDoc> articles;
    std::shared_ptr<LineSource> lineSource;  // null for a document made by hand
};

// The block's printed lines, or null without them; valid until the next call for
// another block of the same document.
inline const std::vector<LineDoc>* LinesOf(const PageDoc& doc, const TextBlockDoc& block) {
    if (block.lines) return &*block.lines;
    if (!block.linesKey || !doc.lineSource) return nullptr;
    const std::optional<std::vector<LineDoc>>& read = doc.lineSource->Read(*block.linesKey);
    return read ? &*read : nullptr;
}
