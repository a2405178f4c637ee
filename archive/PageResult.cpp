/*
 * Turns a page's record into JSON and back. ResultJson writes every field, writing file names
 * through EscapedName. ParseResult reads leniently: a missing or wrongly typed field becomes empty
 * or 0. Afterwards it refuses any record without a name, an alto path or a positive size. Files
 * lists the package files a record stands for.
 */
#include "PageResult.h"

#include "host/Json.h"
#include "host/JsonFields.h"

#include <climits>

namespace {

// A number of the record as a 32-bit integer, 0 for anything else.
int32_t Int32(const nlohmann::json& value) {
    // Floats and strings give 0. Text such as 3.0 parses as a float, so it gives 0 too.
    if (!value.is_number_integer()) return 0;
    const int64_t number = value.get<int64_t>();
    // An out-of-range value such as 2147483648 gives 0 instead of wrapping.
    return number >= INT32_MIN && number <= INT32_MAX ? static_cast<int32_t>(number) : 0;
}

int32_t Int32Field(const nlohmann::json& object, const char* key) {
    const auto value = object.find(key);
    return value != object.end() ? Int32(*value) : 0;
}

}  // namespace

std::vector<std::string> PageResult::Files() const {
    // The pictures come first, then image, alto and pageXml, and only those that are not empty.
    std::vector<std::string> files = pictures;
    for (const std::string* output : {&image, &alto, &pageXml})
        if (!output->empty()) files.push_back(*output);
    return files;
}

std::string ResultJson(const PageResult& r) {
    std::string out;
    JsonWriter json(out);
    json.BeginObject().Key("file").String(EscapedName(r.file)).Key("name").String(EscapedName(r.name));
    json.Key("label").String(r.label);
    json.Key("settings").String(EscapedName(r.settings));
    json.Key("width").Integer(r.width).Key("height").Integer(r.height);
    json.Key("image").String(EscapedName(r.image)).Key("alto").String(EscapedName(r.alto));
    json.Key("pageXml").String(EscapedName(r.pageXml));
    json.Key("pictures").BeginArray();
    for (const std::string& picture : r.pictures) json.String(EscapedName(picture));
    json.EndArray().Key("articles").BeginArray();
    for (const ResultArticle& article : r.articles) {
        json.BeginObject().Key("id").String(article.id).Key("label").String(article.label).Key("regions").BeginArray();
        for (const ResultRegion& region : article.regions) {
            json.BeginObject().Key("id").String(region.id).Key("type").String(region.type).Key("box").BeginArray();
            for (int32_t v : region.box) json.Integer(v);
            json.EndArray().Key("picture").String(EscapedName(region.picture)).EndObject();
        }
        json.EndArray().EndObject();
    }
    json.EndArray();
    json.Key("blocks").Integer(r.blocks).Key("pictureCount").Integer(r.pictureCount);
    json.Key("articleCount").Integer(r.articleCount);
    json.Key("times").BeginObject().Key("load").Integer(r.times.load).Key("image").Integer(r.times.image);
    json.Key("writers").Integer(r.times.writers).Key("copies").Integer(r.times.copies).EndObject();
    json.EndObject();
    // The record ends with a newline.
    return out + "\n";
}

std::optional<PageResult> ParseResult(std::string_view text) {
    // With exceptions off, text that does not parse gives a discarded value, which the is_object
    // test then refuses, so bad input returns nullopt instead of throwing.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    // Only the keys alto and articles are required at this step; all other keys are optional.
    if (!json.is_object() || !json.contains("alto") || !json.contains("articles")) return std::nullopt;
    PageResult r;
    r.file = NameField(json, "file");
    r.name = NameField(json, "name");
    r.label = StringField(json, "label");
    r.settings = NameField(json, "settings");
    r.width = Int32Field(json, "width");
    r.height = Int32Field(json, "height");
    r.image = NameField(json, "image");
    r.alto = NameField(json, "alto");
    r.pageXml = NameField(json, "pageXml");
    for (const nlohmann::json& picture : ArrayField(json, "pictures"))
        if (picture.is_string()) r.pictures.push_back(UnescapedName(picture.get<std::string>()));
    for (const nlohmann::json& a : ArrayField(json, "articles")) {
        // Article and region entries that are not objects are skipped, so one bad entry does not
        // reject the whole record.
        if (!a.is_object()) continue;
        ResultArticle article{StringField(a, "id"), StringField(a, "label"), {}};
        for (const nlohmann::json& g : ArrayField(a, "regions")) {
            if (!g.is_object()) continue;
            ResultRegion region{StringField(g, "id"), StringField(g, "type"), {}, NameField(g, "picture")};
            const nlohmann::json& box = ArrayField(g, "box");
            // At most four box entries are read and extra ones are ignored. Missing entries keep
            // what `{}` gave them, and a value that is not an integer becomes 0.
            for (size_t i = 0; i < 4 && i < box.size(); ++i) region.box[i] = Int32(box[i]);
            article.regions.push_back(std::move(region));
        }
        r.articles.push_back(std::move(article));
    }
    r.blocks = IntegerField(json, "blocks");
    r.pictureCount = IntegerField(json, "pictureCount");
    r.articleCount = IntegerField(json, "articleCount");
    // The times are read only when "times" is an object; otherwise they keep their defaults.
    if (const auto times = json.find("times"); times != json.end() && times->is_object())
        r.times = {IntegerField(*times, "load"), IntegerField(*times, "image"), IntegerField(*times, "writers"),
                   IntegerField(*times, "copies")};
    // For example, a record with width 0 or an empty name is rejected here even though it parsed.
    if (r.name.empty() || r.alto.empty() || r.width <= 0 || r.height <= 0) return std::nullopt;
    return r;
}
