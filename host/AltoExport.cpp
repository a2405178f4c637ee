/*
 * Turns a page document into ALTO 4.4 XML in one string. The regions are listed once, and that one
 * list feeds the font styles, the reading order and the layout, so every ID and style reference
 * points at something written. Text regions become TextBlocks whose lines come from the line
 * extension when the document has it, else from text shared out over the region's box; other
 * regions become Illustrations. All positions go through the PageSpace, and after each region
 * Spill is handed the output so far and the sink.
 */
#include "AltoExport.h"

#include "TextLines.h"
#include "Xml.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

constexpr const char* kNamespace = "http://www.loc.gov/standards/alto/ns-v4#";

// One TextStyle per font and size the page's blocks use.
class FontStyles {
public:
    // Keys are the font name (empty when none) and the size as the space converts it; IDs are
    // numbered font1, font2 and so on in order of first use, and a repeated key keeps its first ID
    // because emplace leaves an existing entry alone.
    FontStyles(const PageRegions& regions, const PageSpace& space) {
        for (const PageRegion& region : regions.regions) {
            if (!region.text) continue;
            Key key{region.text->fontName.value_or(""), space.FontSize(region.text->fontSize)};
            if (ids_.emplace(key, "font" + std::to_string(ids_.size() + 1)).second) order_.push_back(key);
        }
    }
    // at() throws for a key the constructor never saw, so this must be called with the same space
    // and with a block from the same regions; the size in the key is a double compared exactly, so
    // it must be converted the same way both times.
    const std::string& IdOf(const TextBlockDoc& block, const PageSpace& space) const {
        return ids_.at({block.fontName.value_or(""), space.FontSize(block.fontSize)});
    }
    // Writes no Styles element when no region holds text, and leaves FONTFAMILY out for a block
    // without a font name.
    void Write(XmlWriter& xml) const {
        if (order_.empty()) return;
        xml.Open("Styles");
        for (const Key& key : order_) {
            xml.Open("TextStyle").Attr("ID", ids_.at(key));
            if (!key.first.empty()) xml.Attr("FONTFAMILY", key.first);
            xml.AttrNumber("FONTSIZE", key.second).Close();
        }
        xml.Close();
    }

private:
    using Key = std::pair<std::string, double>;
    std::map<Key, std::string> ids_;
    std::vector<Key> order_;
};

// The box's left and top become HPOS and VPOS; width and height come from the box itself.
void Position(XmlWriter& xml, const SpaceBox& box) {
    xml.Attrs({{"HPOS", box.left}, {"VPOS", box.top}, {"WIDTH", box.Width()}, {"HEIGHT", box.Height()}});
}

// A String of a printed line: one character of Chinese text, where each character is
// a word and a search hit; a run of single-byte characters between spaces (a Latin
// word, which is what readers of Latin search for).
struct Piece {
    std::string text;
    SpaceBox box;
    bool spaceBefore = false;
};

// One byte from 0x21 to 0x7E: printable ASCII without the space. A character of more than one byte
// never counts as a Latin character.
bool IsLatinWordChar(std::string_view text) {
    return text.size() == 1 && static_cast<unsigned char>(text[0]) > 0x20 && static_cast<unsigned char>(text[0]) < 0x7F;
}
// The ASCII space or the ideographic space U+3000; both only separate pieces and never become one.
bool IsSpace(std::string_view text) { return text == " " || text == "\u3000"; }

// Example: the characters a, b, space, c, d give two pieces, "ab" and "cd", the second with
// spaceBefore set; two double-byte characters side by side give one piece each. Spaces at the
// start of the line and at its end produce no SP.
std::vector<Piece> PiecesOf(const LineDoc& line, const PageSpace& space) {
    std::vector<Piece> pieces;
    bool pendingSpace = false, inWord = false;
    for (const CharDoc& c : line.chars) {
        const std::string_view text = line.TextOf(c);
        if (IsSpace(text)) {
            // A space before the first piece is dropped, since there is nothing for it to
            // separate.
            pendingSpace = !pieces.empty();
            inWord = false;
            continue;
        }
        const SpaceBox box = BoxIn(c.rect, space);
        const bool latin = IsLatinWordChar(text);
        if (latin && inWord && !pendingSpace) {
            Piece& word = pieces.back();
            word.text += text;
            // The word's box grows to the union of its characters' boxes.
            word.box = {std::min(word.box.left, box.left), std::min(word.box.top, box.top),
                        std::max(word.box.right, box.right), std::max(word.box.bottom, box.bottom)};
        } else {
            pieces.push_back({std::string(text), box, pendingSpace});
        }
        // Only a piece that ends in a Latin character can be extended by the next one.
        inWord = latin;
        pendingSpace = false;
    }
    return pieces;
}

// Line IDs are the region's ID, "-l" and the line's number from 1; the baseline is its points as
// "x,y" pairs separated by spaces, and vertical lines are marked top to bottom.
void WriteLines(XmlWriter& xml, const PageRegion& region, const std::vector<LineDoc>& lines, const PageSpace& space) {
    int number = 0;
    for (const LineDoc& line : lines) {
        xml.Open("TextLine").Attr("ID", region.id + "-l" + std::to_string(++number));
        Position(xml, BoxIn(line.rect, space));
        std::string baseline;
        for (const SpacePoint& p : BaselineOf(line, space))
            baseline += (baseline.empty() ? "" : " ") + std::to_string(p.x) + "," + std::to_string(p.y);
        xml.Attr("BASELINE", baseline).Attr("BASEDIRECTION", line.vertical ? "ttb" : "ltr");
        for (const Piece& piece : PiecesOf(line, space)) {
            // An empty SP element stands for the space the piece followed.
            if (piece.spaceBefore) xml.Open("SP").Close();
            xml.Open("String").Attr("CONTENT", piece.text);
            Position(xml, piece.box);
            xml.Close();
        }
        xml.Close();
    }
}

// The early return after WriteLines keeps the laid-out fallback below from writing the same
// block's lines a second time.
void WriteTextBlock(XmlWriter& xml, const PageDoc& doc, const PageRegion& region, const SpaceBox& box,
                    const std::string& style, const PageSpace& space) {
    xml.Open("TextBlock").Attr("ID", region.id);
    Position(xml, box);
    xml.Attr("STYLEREFS", style);
    if (const std::vector<LineDoc>* lines = LinesOf(doc, *region.text)) {
        WriteLines(xml, region, *lines, space);
        xml.Close();
        return;
    }
    // A component without the line extension: the lines shared out over the box.
    int line = 0;
    for (const LineBox& l : LayOutLines(region.text->text.value_or(""), region.text->layout, box)) {
        xml.Open("TextLine").Attr("ID", region.id + "-l" + std::to_string(++line));
        Position(xml, l.box);
        for (size_t w = 0; w < l.words.size(); ++w) {
            // The laid-out words carry no spacing of their own, so an SP goes between each pair of
            // neighbouring words.
            if (w > 0) xml.Open("SP").Close();
            xml.Open("String").Attr("CONTENT", l.words[w].text);
            Position(xml, l.words[w].box);
            xml.Close();
        }
        xml.Close();
    }
    xml.Close();
}

// The articles in the order the component lists them, each an ordered group of its
// blocks; the blocks outside articles have no order of their own and stay out.
void WriteReadingOrder(XmlWriter& xml, const PageRegions& regions) {
    // ReadingOrder is opened at the first article group with members, so a page without such a
    // group has no ReadingOrder element; member refs are indices into regions.regions and are
    // written as those regions' IDs.
    bool open = false;
    for (const RegionGroup& group : regions.groups) {
        if (!group.article || group.members.empty()) continue;
        if (!open) xml.Open("ReadingOrder");
        open = true;
        const std::string id = "order-" + group.id;
        xml.Open("OrderedGroup").Attr("ID", id);
        int member = 0;
        for (size_t r : group.members)
            xml.Open("ElementRef")
                .Attr("ID", id + "-" + std::to_string(++member))
                .Attr("REF", regions.regions[r].id)
                .Close();
        xml.Close();
    }
    if (open) xml.Close();
}

}  // namespace

std::string AltoXml(const PageDoc& doc, const std::string& pageImage, const ExportSink& sink) {
    // Without picture files, so no Illustration written through this overload has a FILEID.
    return AltoXml(doc, SpaceOf(doc, pageImage), {}, sink);
}

std::string AltoXml(const PageDoc& doc, const PageSpace& space, const std::map<std::string, std::string>& pictureFiles,
                    const ExportSink& sink) {
    PageRegions regions = ListRegions(doc);
    FontStyles styles(regions, space);
    std::string out;
    XmlWriter xml(out);
    xml.Open("alto").Attr("xmlns", kNamespace).Attr("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    xml.Attr("xsi:schemaLocation", std::string(kNamespace) + " http://www.loc.gov/alto/v4/alto-4-4.xsd");
    xml.Attr("SCHEMAVERSION", "4.4");
    // ALTO knows pixels, not the S2 grid: S2 page units are written as pixels and the
    // processing settings say so.
    xml.Open("Description").Element("MeasurementUnit", "pixel");
    // The image the space names, or the page file itself when the space names none.
    xml.Open("sourceImageInformation").Element("fileName", space.image.empty() ? doc.file : space.image).Close();
    xml.Open("Processing").Attr("ID", "kestrum");
    xml.Element("processingDateTime", XmlNow());
    xml.Element("processingStepSettings",
                "Page " + doc.file + ". Coordinates: " + space.coordinates + ". Font sizes: " + space.fontSizes + ".");
    xml.Open("processingSoftware").Element("softwareName", "kestrum").Close();
    // Closes Processing and then Description.
    xml.Close().Close();
    styles.Write(xml);
    WriteReadingOrder(xml, regions);
    // Page and PrintSpace both span the whole space, with the print space placed at 0,0.
    xml.Open("Layout").Open("Page").Attr("ID", "page1").Attr("PHYSICAL_IMG_NR", 1);
    xml.Attr("WIDTH", space.width).Attr("HEIGHT", space.height);
    xml.Open("PrintSpace").Attr("HPOS", 0).Attr("VPOS", 0).Attr("WIDTH", space.width).Attr("HEIGHT", space.height);
    for (const PageRegion& region : regions.regions) {
        // A region's position is the bounding box of its outline in the chosen space.
        SpaceBox box = BoxOf(OutlineOf(region, space));
        if (region.text) {
            WriteTextBlock(xml, doc, region, box, styles.IdOf(*region.text, space), space);
        } else {
            xml.Open("Illustration").Attr("ID", region.id);
            Position(xml, box);
            if (auto file = pictureFiles.find(region.id); file != pictureFiles.end()) xml.Attr("FILEID", file->second);
            xml.Close();
        }
        Spill(out, sink);
    }
    // Closes PrintSpace, Page, Layout and the alto root, in that order.
    xml.Close().Close().Close().Close();
    return out;
}
