/*
 * Builds an edition's METS XML as one string through an XmlWriter. The sections go in a fixed
 * order: the header, a MODS record, the file section, the physical map of pages, the logical map
 * of articles and their regions, and the links between the two maps. Every ID comes from a page's
 * zero-based position through PageKey, so the file section, both maps and the links must walk
 * `pages` with the same index for their references to meet. Each helper closes every element it
 * opens, so the writer's nesting stays balanced across the calls.
 */
#include "EditionMets.h"

#include "PackageLayout.h"

#include "host/Xml.h"

namespace {

constexpr const char* kMods = "http://www.loc.gov/mods/v3";

void WriteMods(XmlWriter& xml, const Edition& edition, size_t pages) {
    // The ID "dmd1" is what the logical edition div names in its DMDID attribute.
    xml.Open("dmdSec").Attr("ID", "dmd1").Open("mdWrap").Attr("MDTYPE", "MODS").Open("xmlData");
    xml.Open("mods:mods").Attr("xmlns:mods", kMods).Attr("version", "3.7");
    xml.Open("mods:titleInfo").Element("mods:title", edition.title).Close();
    xml.Element("mods:typeOfResource", "text");
    xml.Open("mods:genre").Attr("authority", "marcgt").Text("newspaper").Close();
    // Without a known date the whole originInfo element is left out rather than written empty.
    if (!edition.date.empty()) {
        xml.Open("mods:originInfo").Open("mods:dateIssued").Attr("encoding", "w3cdtf").Attr("keyDate", "yes");
        xml.Text(edition.date).Close().Close();
    }
    xml.Open("mods:physicalDescription").Open("mods:extent").Attr("unit", "pages");
    xml.Text(std::to_string(pages)).Close().Close();
    // These four closes end mods:mods, xmlData, mdWrap and dmdSec, the four elements opened above.
    xml.Close().Close().Close().Close();
}

void WriteFile(XmlWriter& xml, const std::string& id, const char* mimeType, const std::string& href) {
    xml.Open("file").Attr("ID", id).Attr("MIMETYPE", mimeType);
    xml.Open("FLocat").Attr("LOCTYPE", "URL").Attr("xlink:href", PercentEncoded(href)).Close().Close();
}

// Page IDs are 1-based, so index 0 gives "1", and with it "img1", "alto1" and "phys1".
std::string PageKey(size_t page) { return std::to_string(page + 1); }
// The third picture of the second page (p 1, picture 2) gets "pic2-3".
std::string PictureId(size_t page, size_t picture) { return "pic" + PageKey(page) + "-" + std::to_string(picture + 1); }

void WriteFileSec(XmlWriter& xml, const std::vector<PageResult>& pages) {
    xml.Open("fileSec");
    struct Group {
        const char* use;
        const char* prefix;
        const char* mimeType;
        // A pointer to member picks the PageResult field each group reads, so one loop writes all
        // three groups.
        std::string PageResult::*file;
    };
    for (const Group& group :
         {Group{"IMAGE", "img", "image/jpeg", &PageResult::image}, Group{"ALTO", "alto", "text/xml", &PageResult::alto},
          Group{"PAGE", "page", "text/xml", &PageResult::pageXml}}) {
        // The fileGrp is opened only at the first page with that file, so a kind that no page has
        // writes no empty group.
        bool open = false;
        for (size_t p = 0; p < pages.size(); ++p) {
            const std::string& file = pages[p].*group.file;
            if (file.empty()) continue;
            if (!open) xml.Open("fileGrp").Attr("USE", group.use);
            open = true;
            // The ID uses the page's position rather than a running count, so with page 1 lacking
            // an image, page 2's is still "img2" and matches its physical div.
            WriteFile(xml, group.prefix + PageKey(p), group.mimeType, file);
        }
        if (open) xml.Close();
    }
    bool open = false;
    for (size_t p = 0; p < pages.size(); ++p) {
        for (size_t i = 0; i < pages[p].pictures.size(); ++i) {
            if (!open) xml.Open("fileGrp").Attr("USE", "PICTURES");
            open = true;
            WriteFile(xml, PictureId(p, i), "application/octet-stream", pages[p].pictures[i]);
        }
    }
    if (open) xml.Close();
    xml.Close();
}

void WritePhysical(XmlWriter& xml, const Edition& edition, const std::vector<PageResult>& pages) {
    xml.Open("structMap").Attr("TYPE", "PHYSICAL");
    xml.Open("div").Attr("ID", "phys").Attr("TYPE", "EDITION").Attr("LABEL", EditionLabel(edition));
    for (size_t p = 0; p < pages.size(); ++p) {
        xml.Open("div").Attr("ID", "phys" + PageKey(p)).Attr("TYPE", "PAGE").Attr("ORDER", static_cast<int64_t>(p + 1));
        xml.Attr("ORDERLABEL", pages[p].label).Attr("LABEL", pages[p].label);
        // The image and PAGE pointers follow the same emptiness test as the file section, so no
        // pointer names a file that was left out.
        if (!pages[p].image.empty()) xml.Open("fptr").Attr("FILEID", "img" + PageKey(p)).Close();
        // The ALTO pointer is unconditional, and ParseResult refuses any record without an alto
        // path.
        xml.Open("fptr").Attr("FILEID", "alto" + PageKey(p)).Close();
        if (!pages[p].pageXml.empty()) xml.Open("fptr").Attr("FILEID", "page" + PageKey(p)).Close();
        xml.Close();
    }
    xml.Close().Close();
}

// The page key keeps equal article ids on different pages apart: article "a1" on the third page
// becomes "log3-a1".
std::string ArticleDivId(size_t page, const ResultArticle& article) { return "log" + PageKey(page) + "-" + article.id; }

void WriteLogical(XmlWriter& xml, const Edition& edition, const std::vector<PageResult>& pages) {
    xml.Open("structMap").Attr("TYPE", "LOGICAL");
    xml.Open("div").Attr("ID", "log").Attr("TYPE", "EDITION").Attr("DMDID", "dmd1");
    xml.Attr("LABEL", EditionLabel(edition));
    // Article ORDER runs 1 to N across the whole edition and does not restart on each page.
    int64_t order = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const ResultArticle& article : pages[p].articles) {
            xml.Open("div").Attr("ID", ArticleDivId(p, article)).Attr("TYPE", "ARTICLE").Attr("ORDER", ++order);
            if (!article.label.empty()) xml.Attr("LABEL", article.label);
            for (const ResultRegion& region : article.regions) {
                xml.Open("div").Attr("ID", "log" + PageKey(p) + "-" + region.id).Attr("TYPE", region.type);
                // BEGIN with BETYPE IDREF points at the element carrying the region's id inside
                // that page's ALTO file.
                xml.Open("fptr").Open("area").Attr("FILEID", "alto" + PageKey(p)).Attr("BEGIN", region.id);
                xml.Attr("BETYPE", "IDREF").Close().Close();
                // A picture pointer is written for every picture of the page whose path equals the
                // region's picture.
                for (size_t i = 0; i < pages[p].pictures.size(); ++i)
                    if (pages[p].pictures[i] == region.picture)
                        xml.Open("fptr").Attr("FILEID", PictureId(p, i)).Close();
                xml.Close();
            }
            xml.Close();
        }
    }
    xml.Close().Close();
}

void WriteLinks(XmlWriter& xml, const std::vector<PageResult>& pages) {
    xml.Open("structLink");
    xml.Open("smLink").Attr("xlink:from", "log").Attr("xlink:to", "phys").Close();
    // Each link is built with ArticleDivId, as in WriteLogical, so xlink:from names an existing
    // div; xlink:to is the page that holds the article.
    for (size_t p = 0; p < pages.size(); ++p)
        for (const ResultArticle& article : pages[p].articles)
            xml.Open("smLink")
                .Attr("xlink:from", ArticleDivId(p, article))
                .Attr("xlink:to", "phys" + PageKey(p))
                .Close();
    xml.Close();
}

}  // namespace

std::string EditionLabel(const Edition& edition) {
    return edition.date.empty() ? edition.title : edition.title + ", " + edition.date;
}

std::string EditionMets(const Edition& edition, const std::vector<PageResult>& pages) {
    std::string out;
    XmlWriter xml(out);
    xml.Open("mets").Attr("xmlns", "http://www.loc.gov/METS/").Attr("xmlns:xlink", "http://www.w3.org/1999/xlink");
    xml.Attr("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    xml.Attr("xsi:schemaLocation", std::string("http://www.loc.gov/METS/ http://www.loc.gov/standards/mets/mets.xsd ") +
                                       kMods + " http://www.loc.gov/standards/mods/v3/mods-3-7.xsd");
    xml.Attr("TYPE", "Newspaper").Attr("LABEL", EditionLabel(edition));
    xml.Open("metsHdr").Attr("CREATEDATE", XmlNow());
    xml.Open("agent").Attr("ROLE", "CREATOR").Attr("TYPE", "OTHER").Attr("OTHERTYPE", "SOFTWARE");
    // The two closes end agent and metsHdr.
    xml.Element("name", "kestrum").Close().Close();
    WriteMods(xml, edition, pages.size());
    WriteFileSec(xml, pages);
    WritePhysical(xml, edition, pages);
    WriteLogical(xml, edition, pages);
    WriteLinks(xml, pages);
    // This closes the root mets element opened at the start.
    xml.Close();
    return out;
}
