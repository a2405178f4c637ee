/*
 * Writes the PageDoc as one JSON object through JsonWriter. It holds file and format, the page
 * record, text blocks with their nested parts and printed lines, pictures, and articles with their
 * titled blocks and pictures; absent optional fields become null. With a sink, PageJson offers the
 * text made so far after each top-level text block and each article. The writer keeps its comma
 * state apart from the string, so emptying the string between values leaves the JSON whole.
 */
#include "JsonExport.h"

#include "Json.h"

namespace {

void StringOrNull(JsonWriter& json, const std::optional<std::string>& value) {
    if (value)
        json.String(*value);
    else
        json.Null();
}

void IntegerOrNull(JsonWriter& json, const std::optional<int32_t>& value) {
    if (value)
        json.Integer(*value);
    else
        json.Null();
}

// Each point becomes a two-element array, for example [[0,0],[10,0]].
void WriteRegion(JsonWriter& json, const std::vector<DocPoint>& region) {
    json.BeginArray();
    for (const DocPoint& p : region) json.BeginArray().Integer(p.x).Integer(p.y).EndArray();
    json.EndArray();
}

void WriteBox(JsonWriter& json, const int32_t rect[4]) {
    json.BeginArray().Integer(rect[0]).Integer(rect[1]).Integer(rect[2]).Integer(rect[3]).EndArray();
}

// Whether `text` is one Unicode character in UTF-8.
bool IsOneCharacter(std::string_view text) {
    if (text.empty()) return false;
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    // The length comes from the lead byte alone: "é" (C3 A9) has lead 0xC3, so 2 bytes make one
    // character. Continuation bytes are not checked.
    const size_t size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return text.size() == size;
}

// A line's characters are its text's characters in order, each as its box; the rare
// character whose text is not one character (none or several) carries its text too.
void WriteLine(JsonWriter& json, const LineDoc& line) {
    json.BeginObject();
    json.Key("rect");
    WriteBox(json, line.rect);
    json.Key("baseline").Integer(line.baseline);
    json.Key("direction").String(line.vertical ? "ttb" : "ltr");
    json.Key("text").String(line.text);
    json.Key("chars").BeginArray();
    for (const CharDoc& c : line.chars) {
        json.BeginArray().Integer(c.rect[0]).Integer(c.rect[1]).Integer(c.rect[2]).Integer(c.rect[3]);
        // Example: a ligature whose text is "fi" is written [l,t,r,b,"fi"], while a character with
        // text "a" is only [l,t,r,b].
        if (const std::string_view text = line.TextOf(c); !IsOneCharacter(text)) json.String(text);
        json.EndArray();
    }
    json.EndArray();
    json.EndObject();
}

void WriteTextBlock(JsonWriter& json, const PageDoc& doc, const TextBlockDoc& block) {
    json.BeginObject();
    json.Key("id").Integer(block.id);
    json.Key("article");
    IntegerOrNull(json, block.article);
    json.Key("kind").Integer(block.kind);
    json.Key("level").Integer(block.level);
    json.Key("layout").Integer(block.layout);
    json.Key("fontName");
    StringOrNull(json, block.fontName);
    json.Key("fontSize").Number(block.fontSize);
    json.Key("textLength").Integer(block.textLength);
    json.Key("text");
    StringOrNull(json, block.text);
    json.Key("html");
    StringOrNull(json, block.html);
    json.Key("region");
    WriteRegion(json, block.region);
    json.Key("parts").BeginArray();
    // Parts go back through this same function, so a part may carry parts and lines of its own.
    for (const TextBlockDoc& part : block.parts) WriteTextBlock(json, doc, part);
    json.EndArray();
    // The "lines" key is written only when LinesOf gives lines; otherwise the object leaves it out
    // instead of writing null.
    if (const std::vector<LineDoc>* lines = LinesOf(doc, block)) {
        json.Key("lines").BeginArray();
        for (const LineDoc& line : *lines) WriteLine(json, line);
        json.EndArray();
    }
    json.EndObject();
}

void WriteOptionalBlock(JsonWriter& json, const PageDoc& doc, const TextBlockDoc* block) {
    if (block)
        WriteTextBlock(json, doc, *block);
    else
        json.Null();
}

void WritePicture(JsonWriter& json, const PageDoc& doc, const PictureDoc& picture) {
    json.BeginObject();
    json.Key("article");
    IntegerOrNull(json, picture.article);
    json.Key("name");
    StringOrNull(json, picture.name);
    json.Key("imagePath");
    StringOrNull(json, picture.imagePath);
    json.Key("rect").BeginArray();
    for (int32_t side : picture.rect) json.Integer(side);
    json.EndArray();
    json.Key("region");
    WriteRegion(json, picture.region);
    json.Key("imageWidth").Integer(picture.imageWidth);
    json.Key("imageHeight").Integer(picture.imageHeight);
    json.Key("imageBpp").Integer(picture.imageBpp);
    json.Key("html");
    StringOrNull(json, picture.html);
    json.Key("caption");
    // Only the first caption block is written; with none the caption is null.
    WriteOptionalBlock(json, doc, picture.caption.empty() ? nullptr : &picture.caption.front());
    json.EndObject();
}

void WriteArticle(JsonWriter& json, const PageDoc& doc, const ArticleDoc& article) {
    json.BeginObject();
    json.Key("id").Integer(article.id);
    json.Key("html");
    StringOrNull(json, article.html);
    // Each role pairs its key with its optional block, so one loop writes all four in this order,
    // each null when empty.
    const std::pair<const char*, const std::optional<TextBlockDoc>*> roles[] = {{"leadTitle", &article.leadTitle},
                                                                                {"mainTitle", &article.mainTitle},
                                                                                {"subTitle", &article.subTitle},
                                                                                {"body", &article.body}};
    for (const auto& [key, block] : roles) {
        json.Key(key);
        WriteOptionalBlock(json, doc, *block ? &**block : nullptr);
    }
    json.Key("pictures").BeginArray();
    for (const PictureDoc& picture : article.pictures) WritePicture(json, doc, picture);
    json.EndArray();
    json.EndObject();
}

void WritePage(JsonWriter& json, const std::optional<PageInfoDoc>& page) {
    json.BeginObject();
    // Without page information the page is an empty object.
    if (page) {
        json.Key("number").Integer(page->number);
        json.Key("label");
        StringOrNull(json, page->label);
        json.Key("title");
        StringOrNull(json, page->title);
        json.Key("width").Number(page->width);
        json.Key("height").Number(page->height);
        json.Key("imageWidth").Number(page->imageWidth);
        json.Key("imageHeight").Number(page->imageHeight);
        json.Key("meanTextSize").Number(page->meanTextSize);
    }
    json.EndObject();
}

}  // namespace

std::string PageJson(const PageDoc& doc, const ExportSink& sink) {
    std::string out;
    JsonWriter json(out);
    json.BeginObject();
    json.Key("file").String(doc.file);
    json.Key("format");
    // An empty format string is written as null.
    StringOrNull(json, doc.format.empty() ? std::nullopt : std::optional<std::string>(doc.format));
    json.Key("page");
    WritePage(json, doc.page);
    json.Key("textBlocks").BeginArray();
    for (const TextBlockDoc& block : doc.textBlocks) {
        WriteTextBlock(json, doc, block);
        // Spill does nothing without a sink or below kSpillBytes; at or above it the sink is
        // handed the text so far.
        Spill(out, sink);
    }
    json.EndArray();
    json.Key("pictures").BeginArray();
    for (const PictureDoc& picture : doc.pictures) WritePicture(json, doc, picture);
    json.EndArray();
    json.Key("articles").BeginArray();
    for (const ArticleDoc& article : doc.articles) {
        WriteArticle(json, doc, article);
        Spill(out, sink);
    }
    json.EndArray();
    json.EndObject();
    // Whatever the sink was not handed is returned here, closing brace and newline included.
    out += '\n';
    return out;
}
