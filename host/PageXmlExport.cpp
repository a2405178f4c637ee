/*
 * Writes the page document as PAGE XML through an XmlWriter into a string. ListRegions gives the
 * regions and their reading-order groups; the root, metadata, page element, reading order, caption
 * relations and then each region that has an outline are written in that order, with coordinates
 * mapped through a PageSpace. After each region Spill passes the text written so far toward the
 * sink, and the string returned is what the sink was not handed.
 */
#include "PageXmlExport.h"

#include "Geometry.h"
#include "Xml.h"

namespace {

constexpr const char* kNamespace = "http://schema.primaresearch.org/PAGE/gts/pagecontent/2019-07-15";

// Any role but these three is written as "other".
const char* RegionType(RegionRole role) {
    switch (role) {
    case RegionRole::kTitle:
        return "heading";
    case RegionRole::kBody:
        return "paragraph";
    case RegionRole::kCaption:
        return "caption";
    default:
        return "other";
    }
}

// Reading direction and line order of the block's layout code; null when undetermined.
struct Direction {
    const char* reading;
    const char* lineOrder;
};
// Layout codes outside 1 to 5 leave both attributes off; code 5 sets only the reading direction.
Direction DirectionOf(int32_t layout) {
    switch (layout) {
    case 1:
        return {"left-to-right", "top-to-bottom"};
    case 2:
        return {"right-to-left", "top-to-bottom"};
    case 3:
        return {"top-to-bottom", "left-to-right"};
    case 4:
        return {"top-to-bottom", "right-to-left"};
    case 5:
        return {"top-to-bottom", nullptr};
    default:
        return {nullptr, nullptr};
    }
}

// Groups are indexed from 0 in order, and each group's members from 0 again; a member is an index
// into regions.regions, written as that region's id.
void WriteReadingOrder(XmlWriter& xml, const PageRegions& regions) {
    if (regions.groups.empty()) return;
    xml.Open("ReadingOrder").Open("OrderedGroup").Attr("id", "reading-order").Attr("caption", "page");
    int64_t index = 0;
    for (const RegionGroup& group : regions.groups) {
        xml.Open("OrderedGroupIndexed").Attr("id", group.id).Attr("index", index++).Attr("caption", group.label);
        int64_t member = 0;
        for (size_t r : group.members)
            xml.Open("RegionRefIndexed").Attr("index", member++).Attr("regionRef", regions.regions[r].id).Close();
        xml.Close();
    }
    // Closes OrderedGroup, then ReadingOrder.
    xml.Close().Close();
}

// The Relations element is opened only at the first region with a caption, so a page without
// captions has none; relation ids run caption1, caption2 and on.
void WriteRelations(XmlWriter& xml, const PageRegions& regions) {
    bool open = false;
    int n = 0;
    for (const PageRegion& region : regions.regions) {
        if (region.captionId.empty()) continue;
        if (!open) xml.Open("Relations");
        open = true;
        xml.Open("Relation").Attr("id", "caption" + std::to_string(++n)).Attr("type", "link").Attr("custom", "caption");
        xml.Open("SourceRegionRef").Attr("regionRef", region.id).Close();
        xml.Open("TargetRegionRef").Attr("regionRef", region.captionId).Close();
        xml.Close();
    }
    if (open) xml.Close();
}

// The block's printed lines, each with its box, baseline and text.
void WriteLines(XmlWriter& xml, const PageRegion& region, const std::vector<LineDoc>& lines, const PageSpace& space) {
    // Line ids are the region's id plus "-l1", "-l2" and on, counted within the block.
    int number = 0;
    for (const LineDoc& line : lines) {
        const SpaceBox box = BoxIn(line.rect, space);
        // The line's box as four corners from top-left round to bottom-left.
        const std::vector<SpacePoint> corners = {
            {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
        xml.Open("TextLine").Attr("id", region.id + "-l" + std::to_string(++number));
        xml.Open("Coords").Attr("points", PointsText(corners)).Close();
        xml.Open("Baseline").Attr("points", PointsText(BaselineOf(line, space))).Close();
        xml.Open("TextEquiv").Element("Unicode", line.text).Close();
        xml.Close();
    }
}

void WriteRegion(XmlWriter& xml, const PageDoc& doc, const PageRegion& region, const std::vector<SpacePoint>& outline,
                 const PageSpace& space) {
    // A picture region gets its outline only, with no text or style.
    if (region.picture) {
        xml.Open("ImageRegion").Attr("id", region.id);
        xml.Open("Coords").Attr("points", PointsText(outline)).Close();
        xml.Close();
        return;
    }
    // Each region that is not a picture is read as a text block.
    const TextBlockDoc& block = *region.text;
    xml.Open("TextRegion").Attr("id", region.id).Attr("type", RegionType(region.role));
    Direction direction = DirectionOf(block.layout);
    if (direction.reading) xml.Attr("readingDirection", direction.reading);
    if (direction.lineOrder) xml.Attr("textLineOrder", direction.lineOrder);
    xml.Open("Coords").Attr("points", PointsText(outline)).Close();
    // TextLine elements are written only when LinesOf gives the block's lines.
    if (const std::vector<LineDoc>* lines = LinesOf(doc, block)) WriteLines(xml, region, *lines, space);
    // A block without text gets an empty Unicode element.
    xml.Open("TextEquiv").Element("Unicode", block.text.value_or("")).Close();
    xml.Open("TextStyle");
    if (block.fontName && !block.fontName->empty()) xml.Attr("fontFamily", *block.fontName);
    // Scaled by the space: a PostScript size of 742 page units gives 742 x 72 / 7420 = 7.2 points.
    xml.AttrNumber("fontSize", space.FontSize(block.fontSize)).Close();
    xml.Close();
}

}  // namespace

std::string PageXml(const PageDoc& doc, const std::string& pageImage, const ExportSink& sink) {
    return PageXml(doc, SpaceOf(doc, pageImage), sink);
}

std::string PageXml(const PageDoc& doc, const PageSpace& space, const ExportSink& sink) {
    PageRegions regions = ListRegions(doc);
    std::string out;
    XmlWriter xml(out);
    xml.Open("PcGts").Attr("xmlns", kNamespace).Attr("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    xml.Attr("xsi:schemaLocation", std::string(kNamespace) + " " + kNamespace + "/pagecontent.xsd");
    // One timestamp serves as both Created and LastChange.
    std::string now = XmlNow();
    xml.Open("Metadata").Element("Creator", "kestrum").Element("Created", now).Element("LastChange", now);
    xml.Element("Comments",
                "Page " + doc.file + ". Coordinates: " + space.coordinates + ". Font sizes: " + space.fontSizes + ".");
    xml.Close();
    // A space in page units has no image, so the page file's own name stands in.
    xml.Open("Page").Attr("imageFilename", space.image.empty() ? doc.file : space.image);
    xml.Attr("imageWidth", space.width).Attr("imageHeight", space.height);
    WriteReadingOrder(xml, regions);
    WriteRelations(xml, regions);
    for (const PageRegion& region : regions.regions) {
        std::vector<SpacePoint> outline = OutlineOf(region, space);
        // PAGE needs an outline for every region; the component gives one for every block.
        if (!outline.empty()) WriteRegion(xml, doc, region, outline, space);
        // Called after each region, including one skipped for want of an outline.
        Spill(out, sink);
    }
    // Closes Page, then PcGts.
    xml.Close().Close();
    return out;
}
