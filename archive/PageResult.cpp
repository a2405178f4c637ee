#include "PageResult.h"

#include "host/Json.h"
#include "host/JsonRead.h"

#include <climits>
#include <cmath>

namespace {

// A number of the record as a 32-bit integer, 0 for anything else.
int32_t Int32(const JsonValue* value) {
    if (!value || value->type != JsonValue::Type::kNumber || !(std::fabs(value->number) <= INT32_MAX)) return 0;
    return static_cast<int32_t>(value->number);
}
int32_t Int32(const JsonValue& value) { return Int32(&value); }

}  // namespace

std::vector<std::string> PageResult::Files() const {
    std::vector<std::string> files = pictures;
    for (const std::string* output : {&image, &alto, &pageXml})
        if (!output->empty()) files.push_back(*output);
    return files;
}

std::string ResultJson(const PageResult& r) {
    std::string out;
    JsonWriter json(out);
    json.BeginObject().Key("file").String(r.file).Key("name").String(r.name).Key("label").String(r.label);
    json.Key("settings").String(r.settings);
    json.Key("width").Integer(r.width).Key("height").Integer(r.height);
    json.Key("image").String(r.image).Key("alto").String(r.alto).Key("pageXml").String(r.pageXml);
    json.Key("pictures").BeginArray();
    for (const std::string& picture : r.pictures) json.String(picture);
    json.EndArray().Key("articles").BeginArray();
    for (const ResultArticle& article : r.articles) {
        json.BeginObject().Key("id").String(article.id).Key("label").String(article.label).Key("regions").BeginArray();
        for (const ResultRegion& region : article.regions) {
            json.BeginObject().Key("id").String(region.id).Key("type").String(region.type).Key("box").BeginArray();
            for (int32_t v : region.box) json.Integer(v);
            json.EndArray().Key("picture").String(region.picture).EndObject();
        }
        json.EndArray().EndObject();
    }
    json.EndArray();
    json.Key("blocks").Integer(r.blocks).Key("pictureCount").Integer(r.pictureCount);
    json.Key("articleCount").Integer(r.articleCount);
    json.Key("times").BeginObject().Key("load").Integer(r.times.load).Key("image").Integer(r.times.image);
    json.Key("writers").Integer(r.times.writers).Key("copies").Integer(r.times.copies).EndObject();
    json.EndObject();
    return out + "\n";
}

std::optional<PageResult> ParseResult(std::string_view text) {
    std::optional<JsonValue> json = ParseJson(text);
    if (!json || !json->Find("alto") || !json->Find("articles")) return std::nullopt;
    PageResult r;
    r.file = json->String("file");
    r.name = json->String("name");
    r.label = json->String("label");
    r.settings = json->String("settings");
    r.width = Int32(json->Find("width"));
    r.height = Int32(json->Find("height"));
    r.image = json->String("image");
    r.alto = json->String("alto");
    r.pageXml = json->String("pageXml");
    for (const JsonValue& picture : json->Items("pictures")) r.pictures.push_back(picture.string);
    for (const JsonValue& a : json->Items("articles")) {
        ResultArticle article{a.String("id"), a.String("label"), {}};
        for (const JsonValue& g : a.Items("regions")) {
            ResultRegion region{g.String("id"), g.String("type"), {}, g.String("picture")};
            const std::vector<JsonValue>& box = g.Items("box");
            for (size_t i = 0; i < 4 && i < box.size(); ++i) region.box[i] = Int32(box[i]);
            article.regions.push_back(std::move(region));
        }
        r.articles.push_back(std::move(article));
    }
    r.blocks = json->Integer("blocks");
    r.pictureCount = json->Integer("pictureCount");
    r.articleCount = json->Integer("articleCount");
    if (const JsonValue* times = json->Find("times"))
        r.times = {times->Integer("load"), times->Integer("image"), times->Integer("writers"),
                   times->Integer("copies")};
    if (r.name.empty() || r.alto.empty() || r.width <= 0 || r.height <= 0) return std::nullopt;
    return r;
}
