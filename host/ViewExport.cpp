/*
 * Builds one self-contained HTML page that shows a page image with its layout drawn over it in
 * SVG, plus a side panel with zoom controls, a legend and the list of region groups. PageViewHtml
 * works out the page space and the region list once, writes the head and the optional base64 JPEG,
 * then hands the SVG body to WriteOverlay. WriteOverlay writes the region polygons directly and
 * collects the article outlines and the reading-order numbers in separate strings. It calls
 * WriteLines in between, so SVG paint order stacks regions, lines, outlines and numbers from
 * bottom to top. The panel lists the same groups in the same order, and the inline script comes
 * last.
 */
#include "ViewExport.h"

#include "Base64.h"
#include "Geometry.h"
#include "ViewAssets.h"
#include "Xml.h"

#include <algorithm>
#include <cstdio>

namespace {

// Always the attribute form, so quotes, tabs and line breaks become character references whether
// the text lands in an attribute or in a title element.
std::string Escaped(const std::string& text) { return XmlEscaped(text, true); }

// Hover text for a region: its id and role, then font and text for a text region, or the picture's
// name and caption id otherwise. Every region without text is taken to hold a picture.
std::string Describe(const PageRegion& region, const PageSpace& space) {
    std::string text = region.id + " (" + RoleName(region.role) + ")";
    if (region.text) {
        const TextBlockDoc& block = *region.text;
        char size[32];
        // Two decimals whatever the scale, e.g. a size of 10.5 gives "10.50". The unit word is "S2
        // units" only when fontScale is exactly 1.
        std::snprintf(size, sizeof size, "%.2f", space.FontSize(block.fontSize));
        text += "\nfont: " + (block.fontName && !block.fontName->empty() ? *block.fontName : std::string("(none)")) +
                ", " + size + (space.fontScale == 1 ? " S2 units" : " pt");
        text += "\n" + block.text.value_or("");
    } else {
        text += "\n" + region.picture->name.value_or("(no name)");
        if (!region.captionId.empty()) text += "\ncaption: " + region.captionId;
    }
    return text;
}

// The first member with non-empty text supplies the label. A group with no text gives an empty
// label.
std::string GroupLabel(const RegionGroup& group, const PageRegions& regions) {
    std::string first;
    for (size_t r : group.members) {
        const PageRegion& region = regions.regions[r];
        if (region.text && region.text->text && !region.text->text->empty()) {
            first = *region.text->text;
            break;
        }
    }
    // The first few characters name the story; a cut inside a UTF-8 sequence is avoided.
    size_t cut = std::min<size_t>(first.size(), 36);
    while (cut < first.size() && (static_cast<unsigned char>(first[cut]) & 0xC0) == 0x80) ++cut;
    return first.substr(0, cut);
}

// Four integers in the order left, top, right, bottom, separated by spaces, as written into
// data-box attributes.
std::string BoxText(const SpaceBox& box) {
    return std::to_string(box.left) + " " + std::to_string(box.top) + " " + std::to_string(box.right) + " " +
           std::to_string(box.bottom);
}

// The printed lines of the text regions, faint, each naming its region and holding its
// text for hovering; nothing where the page was read without lines.
void WriteLines(std::string& out, const PageDoc& doc, const PageRegions& regions, const PageSpace& space) {
    std::string lines;
    for (const PageRegion& region : regions.regions) {
        // Picture regions, and text regions for which LinesOf gives null, add nothing.
        const std::vector<LineDoc>* read = region.text ? LinesOf(doc, *region.text) : nullptr;
        if (!read) continue;
        for (const LineDoc& line : *read) {
            const SpaceBox box = BoxIn(line.rect, space);
            lines += "<rect class=\"line\" data-for=\"" + region.id + "\" x=\"" + std::to_string(box.left) + "\" y=\"" +
                     std::to_string(box.top) + "\" width=\"" + std::to_string(box.Width()) + "\" height=\"" +
                     std::to_string(box.Height()) + "\"><title>" + Escaped(line.text) + "</title></rect>\n";
        }
    }
    // The group is written only when at least one line exists, so a page read without lines gets
    // no empty layer.
    if (!lines.empty()) out += "<g id=\"lines\">\n" + lines + "</g>\n";
}

// The regions, the article outlines over them, and the reading-order numbers on top,
// counted once across the page: article by article, block by block. The script puts
// each number where it covers no text.
void WriteOverlay(std::string& out, const PageDoc& doc, const PageRegions& regions, const PageSpace& space) {
    // Held back until the regions and lines are written, so that they paint above them.
    std::string outlines, numbers;
    // One counter runs across all groups. Groups of 3 and 2 drawn regions are numbered 1 to 3 and
    // 4 to 5.
    int number = 0;
    out += "<g id=\"regions\">\n";
    for (const RegionGroup& group : regions.groups) {
        // `all` is the union of the group's member boxes. `any` says whether it has been seeded,
        // since the default box is never used as a starting value.
        SpaceBox all;
        bool any = false;
        for (size_t r : group.members) {
            const PageRegion& region = regions.regions[r];
            std::vector<SpacePoint> outline = OutlineOf(region, space);
            // A region with no outline is not drawn, not numbered and not counted in the group's
            // box.
            if (outline.empty()) continue;
            SpaceBox box = BoxOf(outline);
            // The first box seeds the union; later ones widen it. For example, {10,20,50,60} and
            // {40,5,90,30} give {10,5,90,60}.
            all = any ? SpaceBox{std::min(all.left, box.left), std::min(all.top, box.top),
                                 std::max(all.right, box.right), std::max(all.bottom, box.bottom)}
                      : box;
            any = true;
            out += "<polygon class=\"region " + std::string(RoleName(region.role)) + "\" id=\"" + region.id +
                   "\" data-group=\"" + group.id + "\" data-box=\"" + BoxText(box) + "\" points=\"" +
                   PointsText(outline) + "\"><title>" + Escaped(Describe(region, space)) + "</title></polygon>\n";
            // Each number starts at its box's top-left corner, and the box itself goes along in
            // data-box. The empty line and rect are left for the script to fill.
            numbers += "<g class=\"order\" data-for=\"" + region.id + "\" data-box=\"" + BoxText(box) +
                       "\"><line/><rect/><text x=\"" + std::to_string(box.left) + "\" y=\"" + std::to_string(box.top) +
                       "\">" + std::to_string(++number) + "</text></g>\n";
        }
        // Only article groups with at least one drawn region get an outline. It is padded by 6
        // units on each side, so left 10 gives x 4 and the width grows by 12.
        if (any && group.article)
            outlines += "<rect class=\"group\" data-group=\"" + group.id + "\" x=\"" + std::to_string(all.left - 6) +
                        "\" y=\"" + std::to_string(all.top - 6) + "\" width=\"" + std::to_string(all.Width() + 12) +
                        "\" height=\"" + std::to_string(all.Height() + 12) + "\"/>\n";
    }
    out += "</g>\n";
    WriteLines(out, doc, regions, space);
    // Outlines and numbers are appended last, in that order, so the numbers sit on top.
    out += "<g id=\"outlines\">\n" + outlines + "</g>\n<g id=\"orders\">\n" + numbers + "</g>\n";
}

// Swatch classes match the role class names used on the region polygons, plus article and order.
constexpr const char* kLegend =
    "<ul id=\"legend\">"
    "<li><span class=\"swatch title\"></span>title</li>"
    "<li><span class=\"swatch body\"></span>body text</li>"
    "<li><span class=\"swatch caption\"></span>caption</li>"
    "<li><span class=\"swatch picture\"></span>picture</li>"
    "<li><span class=\"swatch other\"></span>other text</li>"
    "<li><span class=\"swatch article\"></span>article</li>"
    "<li><span class=\"swatch order\">7</span>reading order: article by article, block by block</li>"
    "</ul>\n";

// Each button's data-zoom value names its action. The titles list the matching keys.
constexpr const char* kZoomControls =
    "<div id=\"zoom\"><button data-zoom=\"fit\" title=\"fit the window (0)\">Fit</button>"
    "<button data-zoom=\"out\" title=\"zoom out (-)\">&#x2212;</button><span id=\"zoom-level\"></span>"
    "<button data-zoom=\"in\" title=\"zoom in (+, ctrl + wheel)\">+</button>"
    "<button data-zoom=\"actual\" title=\"one page pixel a screen pixel (1)\">1:1</button></div>\n";

}  // namespace

// `jpeg` is the raw JPEG bytes of the page image, or empty. The result is the whole document as
// one string.
std::string PageViewHtml(const PageDoc& doc, const std::string& pageImage, const std::string& jpeg) {
    PageSpace space = SpaceOf(doc, pageImage);
    PageRegions regions = ListRegions(doc);
    // Falls back to the file name when the page or its title is absent.
    std::string title = doc.page && doc.page->title ? *doc.page->title : doc.file;
    // The viewBox equals the width and height, so one SVG unit is one page-space unit at 1:1.
    std::string w = std::to_string(space.width), h = std::to_string(space.height);
    std::string out = "<!DOCTYPE html>\n<html lang=\"zh\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                      Escaped(title) + " - kestrum view</title>\n<style>" + kViewStyle + "</style>\n</head>\n<body>\n";
    // Layers from the bottom: the page image, the regions, the printed lines, the article outlines, the numbers.
    out += "<main id=\"viewer\">\n<svg id=\"page\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " +
           h + "\">\n";
    // Without an image nothing is drawn under the regions, and the panel says so.
    if (!jpeg.empty())
        out += "<image x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" href=\"data:image/jpeg;base64," +
               Base64(jpeg) + "\"/>\n";
    WriteOverlay(out, doc, regions, space);
    out += "</svg>\n</main>\n<aside>\n<h2>" + Escaped(title) + "</h2>\n<p>" + Escaped(doc.file) + "<br>" +
           (jpeg.empty() ? "No page image: the regions are drawn on a blank page. " : "") +
           "Coordinates: " + Escaped(space.coordinates) + "." + "</p>\n" + kZoomControls + kLegend +
           "<ul id=\"articles\">\n";
    // One entry per group, in drawing order: its label, its member count (including members with
    // no outline) and the start of its first text.
    for (const RegionGroup& group : regions.groups) {
        out += "<li data-group=\"" + group.id + "\"><b>" + Escaped(group.label) + "</b> (" +
               std::to_string(group.members.size()) + ")<br>" + Escaped(GroupLabel(group, regions)) + "</li>\n";
    }
    // The script is placed after every element, so they all exist when it runs.
    out +=
        "</ul>\n<div id=\"info\">Point at a region to read its text and font, at a printed line to read the line; "
        "click an article to highlight "
        "it.</div>\n</aside>\n<script>" +
        std::string(kViewScript) + "</script>\n</body>\n</html>\n";
    return out;
}
