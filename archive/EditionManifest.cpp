/*
 * Builds the package's IIIF Presentation 3 JSON documents: one manifest per edition and one
 * collection of editions. ManifestWriter writes a manifest in one pass into the caller's string.
 * It writes the edition's label and metadata and a link to its METS file, then one canvas per page
 * record, then one range per article of every page. Every id comes from PackageId, built from the
 * base URL and a path inside the package.
 */
#include "EditionManifest.h"

#include "EditionMets.h"
#include "NaturalOrder.h"
#include "PackageLayout.h"

#include "host/Json.h"

#include <algorithm>

namespace {

constexpr const char* kContext = "http://iiif.io/api/presentation/3/context.json";
constexpr const char* kAltoProfile = "http://www.loc.gov/standards/alto/v4/alto-4-4.xsd";

// A IIIF language map with no language: "label": {"none": [text]}.
JsonWriter& Label(JsonWriter& json, const std::string& text) {
    return json.Key("label").BeginObject().Key("none").BeginArray().String(text).EndArray().EndObject();
}

// One metadata pair: an English label and an untagged value.
JsonWriter& Entry(JsonWriter& json, const char* label, const std::string& value) {
    json.BeginObject().Key("label").BeginObject().Key("en").BeginArray().String(label).EndArray().EndObject();
    return json.Key("value").BeginObject().Key("none").BeginArray().String(value).EndArray().EndObject().EndObject();
}

// The edition's date with a midnight UTC time appended, since navDate takes a date and time.
std::string NavDate(const std::string& date) { return date + "T00:00:00Z"; }

class ManifestWriter {
public:
    // edition_ and base_ are references, so the writer must not outlive the edition and base it
    // was given; EditionManifest uses it only as a temporary.
    ManifestWriter(const Edition& edition, const std::string& base, std::string& out)
        : edition_(edition), base_(base), json_(out) {}

    void Write(const std::vector<PageResult>& pages) {
        json_.BeginObject().Key("@context").String(kContext);
        json_.Key("id").String(Id("manifest.json")).Key("type").String("Manifest");
        Label(json_, EditionLabel(edition_));
        json_.Key("metadata").BeginArray();
        Entry(json_, "Title", edition_.title);
        if (!edition_.date.empty()) Entry(json_, "Date", edition_.date);
        // The count is that of the whole records passed in, which can be fewer than the edition's
        // pages.
        Entry(json_, "Pages", std::to_string(pages.size()));
        json_.EndArray();
        if (!edition_.date.empty()) json_.Key("navDate").String(NavDate(edition_.date));
        json_.Key("seeAlso").BeginArray().BeginObject().Key("id").String(Id("mets.xml")).Key("type").String("Dataset");
        json_.Key("format").String("text/xml").Key("profile").String("http://www.loc.gov/METS/").EndObject().EndArray();
        json_.Key("items").BeginArray();
        for (const PageResult& page : pages) Canvas(page);
        json_.EndArray().Key("structures").BeginArray();
        // Ranges follow all canvases, page by page and article by article in record order.
        for (const PageResult& page : pages)
            for (const ResultArticle& article : page.articles) Range(page, article);
        json_.EndArray().EndObject();
    }

private:
    std::string Id(const std::string& path) const { return PackageId(base_, edition_.path + "/" + path); }
    // A canvas id is the page's name under canvas/ in the edition's path, and ranges target it
    // with a fragment.
    std::string CanvasId(const PageResult& page) const { return Id("canvas/" + page.name); }

    void Canvas(const PageResult& page) {
        const std::string canvas = CanvasId(page);
        json_.BeginObject().Key("id").String(canvas).Key("type").String("Canvas");
        Label(json_, page.label);
        json_.Key("width").Integer(page.width).Key("height").Integer(page.height);
        json_.Key("items").BeginArray().BeginObject().Key("id").String(canvas + "/page");
        json_.Key("type").String("AnnotationPage").Key("items").BeginArray();
        // A page without an image (an S2 page the component cannot draw) keeps its
        // canvas, in its own units, with nothing painted on it.
        if (!page.image.empty()) {
            // The painting annotation's body is the page JPEG at the record's width and height,
            // the same size as the canvas.
            json_.BeginObject().Key("id").String(canvas + "/image").Key("type").String("Annotation");
            json_.Key("motivation").String("painting").Key("body").BeginObject();
            json_.Key("id").String(Id(page.image)).Key("type").String("Image").Key("format").String("image/jpeg");
            json_.Key("width").Integer(page.width).Key("height").Integer(page.height).EndObject();
            json_.Key("target").String(canvas).EndObject();
        }
        json_.EndArray().EndObject().EndArray();
        // Each canvas links its page's ALTO file as a dataset.
        json_.Key("seeAlso").BeginArray().BeginObject().Key("id").String(Id(page.alto)).Key("type").String("Dataset");
        json_.Key("format").String("application/xml+alto").Key("profile").String(kAltoProfile).EndObject().EndArray();
        json_.EndObject();
    }

    // The article's blocks as fragments of its page's canvas; one without any box on the
    // canvas has nothing to show and is left out.
    void Range(const PageResult& page, const ResultArticle& article) {
        std::vector<const ResultRegion*> shown;
        for (const ResultRegion& region : article.regions)
            if (region.box[2] > 0 && region.box[3] > 0) shown.push_back(&region);
        if (shown.empty()) return;
        json_.BeginObject().Key("id").String(Id("range/" + page.name + "/" + article.id)).Key("type").String("Range");
        if (!article.label.empty()) Label(json_, article.label);
        json_.Key("items").BeginArray();
        for (const ResultRegion* region : shown) {
            // A box {10, 20, 300, 400} gives "#xywh=10,20,300,400".
            std::string fragment = "#xywh=" + std::to_string(region->box[0]) + "," + std::to_string(region->box[1]) +
                                   "," + std::to_string(region->box[2]) + "," + std::to_string(region->box[3]);
            json_.BeginObject().Key("id").String(CanvasId(page) + fragment).Key("type").String("Canvas").EndObject();
        }
        json_.EndArray().EndObject();
    }

    const Edition& edition_;
    const std::string& base_;
    JsonWriter json_;
};

}  // namespace

std::string EditionManifest(const Edition& edition, const std::vector<PageResult>& pages, const std::string& base) {
    std::string out;
    ManifestWriter(edition, base, out).Write(pages);
    return out + "\n";
}

std::string CollectionJson(std::vector<const Edition*> editions, const std::string& label, const std::string& base) {
    // The vector is a copy, so the caller's order is untouched. Dated editions come before undated
    // ones, dates compare as strings, and equal dates fall back to the paths' natural order.
    std::stable_sort(editions.begin(), editions.end(), [](const Edition* a, const Edition* b) {
        if (a->date.empty() != b->date.empty()) return b->date.empty();
        if (a->date != b->date) return a->date < b->date;
        return NaturalLess(a->path, b->path);
    });
    std::string out;
    JsonWriter json(out);
    json.BeginObject().Key("@context").String(kContext);
    json.Key("id").String(PackageId(base, "collection.json")).Key("type").String("Collection");
    Label(json, label).Key("items").BeginArray();
    for (const Edition* edition : editions) {
        // Each item refers to its edition's manifest by id and repeats only its label and navDate.
        json.BeginObject().Key("id").String(PackageId(base, edition->path + "/manifest.json"));
        json.Key("type").String("Manifest");
        Label(json, EditionLabel(*edition));
        if (!edition->date.empty()) json.Key("navDate").String(NavDate(edition->date));
        json.EndObject();
    }
    json.EndArray().EndObject();
    return out + "\n";
}
