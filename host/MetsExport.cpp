/*
 * Builds a METS document for one page whose text is in a single ALTO file. The file section names
 * that file by `altoHref` under the ID alto1. The physical map holds one page that points at it.
 * The logical map holds the page's region groups, and each region points into the ALTO file by its
 * own id, so those ids have to be IDs inside that file.
 */
#include "AltoExport.h"

#include "Regions.h"
#include "Xml.h"

namespace {

void WriteRegionDiv(XmlWriter& xml, const PageRegion& region) {
    xml.Open("div").Attr("ID", "log-" + region.id).Attr("TYPE", MetsDivType(region.role));
    xml.Open("fptr").Open("area").Attr("FILEID", "alto1").Attr("BEGIN", region.id).Attr("BETYPE", "IDREF");
    // Closes area, fptr and the region's div, in that order, so the writer's nesting is back where
    // the caller left it.
    xml.Close().Close().Close();
}

}  // namespace

std::string MetsXml(const PageDoc& doc, const std::string& altoHref) {
    PageRegions regions = ListRegions(doc);
    std::string out;
    XmlWriter xml(out);
    xml.Open("mets").Attr("xmlns", "http://www.loc.gov/METS/").Attr("xmlns:xlink", "http://www.w3.org/1999/xlink");
    xml.Attr("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    xml.Attr("xsi:schemaLocation", "http://www.loc.gov/METS/ http://www.loc.gov/standards/mets/mets.xsd");
    xml.Open("metsHdr").Attr("CREATEDATE", XmlNow());
    xml.Open("agent")
        .Attr("ROLE", "CREATOR")
        .Attr("TYPE", "OTHER")
        .Attr("OTHERTYPE", "SOFTWARE")
        .Element("name", "kestrum");
    xml.Close().Close();
    xml.Open("fileSec").Open("fileGrp").Attr("USE", "ALTO");
    xml.Open("file").Attr("ID", "alto1").Attr("MIMETYPE", "text/xml");
    xml.Open("FLocat").Attr("LOCTYPE", "URL").Attr("xlink:href", altoHref).Close();
    xml.Close().Close().Close();
    xml.Open("structMap")
        .Attr("TYPE", "PHYSICAL")
        .Open("div")
        .Attr("ID", "phys1")
        .Attr("TYPE", "PAGE")
        .Attr("ORDER", 1);
    xml.Open("fptr").Attr("FILEID", "alto1").Close();
    xml.Close().Close();
    // The label is the page's title when page info has one, else the page's file text.
    std::string label = doc.page && doc.page->title ? *doc.page->title : doc.file;
    xml.Open("structMap").Attr("TYPE", "LOGICAL");
    xml.Open("div").Attr("ID", "log-page").Attr("TYPE", "PAGE").Attr("LABEL", label);
    int order = 0;
    // Only article groups get a div of their own, and ORDER counts articles alone. Groups article,
    // plain, article get ORDER 1 and 2, and the plain group's regions sit directly under the page
    // div.
    for (const RegionGroup& group : regions.groups) {
        if (group.article) {
            xml.Open("div").Attr("ID", "log-" + group.id).Attr("TYPE", "ARTICLE").Attr("ORDER", ++order);
        }
        for (size_t r : group.members) WriteRegionDiv(xml, regions.regions[r]);
        if (group.article) xml.Close();
    }
    // Closes the page div, the logical structMap and mets.
    xml.Close().Close().Close();
    return out;
}
