// Writes small archive packages for the publishing tests, laid out as `kestrum archive`
// writes them: collection.json, and per edition manifest.json, mets.xml, images/P.jpg
// (a blank page of the canvas's size) and alto/P.xml. A test states its package as data:
//
//   PackageFixture package(dir.Path());
//   package.Add({"1987-03-01", "Daily", "1987-03-01",
//                {{"p1", "A1", 200, 300, {{"t1", {{"春季花展今日开幕", 10, 10, 120, 20}}}}}},
//                {{"Flowers", {{"p1", "t1", true}}}}});
//   package.Write();
#pragma once

#include "host/Xml.h"
#include "image/Image.h"
#include "platform/Draw.h"
#include "publish/PackagePaths.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kestrum::testing {

struct FixtureLine {
    std::string text;
    int x = 0, y = 0, w = 0, h = 0;
    bool hyphenated = false;
};

struct FixtureBlock {
    std::string id;
    std::vector<FixtureLine> lines;
};

struct FixturePage {
    std::string name;
    std::string label;
    int width = 200;
    int height = 300;
    std::vector<FixtureBlock> blocks;
};

struct FixturePart {
    std::string page;
    std::string block;
    bool headline = false;
};

struct FixtureArticle {
    std::string label;  // "" for an article without a title
    std::vector<FixturePart> parts;
};

struct FixtureEdition {
    std::string folder;
    std::string label;
    std::string date;  // "" for none
    std::vector<FixturePage> pages;
    std::vector<FixtureArticle> articles;
};

class PackageFixture {
public:
    explicit PackageFixture(std::string root, std::string base = "http://127.0.0.1:8080/")
        : root_(std::move(root)), base_(std::move(base)) {}

    // Page images are written unless a benchmark that only indexes asks for none.
    PackageFixture& WithoutImages() {
        // When this is false, WriteEdition still writes ALTO, the manifest and METS, and the
        // manifest still names an image file that is never written.
        images_ = false;
        return *this;
    }

    // Taken by value and moved in. Returns *this so that calls can be chained. The order of the
    // editions here is the order of the collection's items.
    PackageFixture& Add(FixtureEdition edition) {
        editions_.push_back(std::move(edition));
        return *this;
    }

    // Every edition's files and the collection.
    void Write() const {
        // Editions go first and the collection last, so every manifest the collection names is
        // already on disk when the collection is written.
        for (const FixtureEdition& edition : editions_) WriteEdition(edition);
        WriteCollection();
    }

    // One edition's files again (after a test changed it).
    void WriteEdition(const FixtureEdition& edition) const {
        // Creates the edition folder with its images and alto subfolders first, because WriteText
        // opens files without creating folders.
        for (const char* folder : {"images", "alto"})
            std::filesystem::create_directories(Path(edition.folder + "/" + folder));
        for (const FixturePage& page : edition.pages) {
            // Each page writes a JPEG of the page's width and height plus its ALTO file.
            if (images_) WriteImage(Path(ImageOf(edition, page)), page.width, page.height);
            WriteText(Path(AltoOf(edition, page)), Alto(page));
        }
        // dump(1) writes the manifest with an indent of one space.
        WriteText(Path(edition.folder + "/manifest.json"), Manifest(edition).dump(1));
        WriteText(Path(edition.folder + "/mets.xml"), Mets(edition));
    }

    // Built from the current editions_ list. Erasing an edition through Editions() and calling
    // this drops it from the collection but leaves its files on disk, which is how a test removes
    // an edition.
    void WriteCollection() const {
        nlohmann::json items = nlohmann::json::array();
        for (const FixtureEdition& edition : editions_) {
            // Each item refers to an edition's manifest by its full id, not by its file path.
            items.push_back(
                {{"id", Id(edition.folder + "/manifest.json")}, {"type", "Manifest"}, {"label", Label(edition.label)}});
        }
        WriteText(Path("collection.json"),
                  nlohmann::json{{"@context", "http://iiif.io/api/presentation/3/context.json"},
                                 {"id", base_ + "collection.json"},
                                 {"type", "Collection"},
                                 {"label", Label("Archive")},
                                 {"items", items}}
                      .dump(1));
    }

    // Returned as a mutable reference so that a test can edit or erase editions before writing
    // them again.
    std::vector<FixtureEdition>& Editions() { return editions_; }
    // Plain concatenation with no normalising: "a/b" gives root + "/a/b".
    std::string Path(const std::string& packagePath) const { return root_ + "/" + packagePath; }
    // Only the package path is percent-encoded, segment by segment, so a folder "03 01" appears in
    // an id as "03%2001".
    std::string Id(const std::string& packagePath) const { return base_ + publish::PercentEncodePath(packagePath); }
    static std::string ImageOf(const FixtureEdition& e, const FixturePage& p) {
        return e.folder + "/images/" + p.name + ".jpg";
    }
    static std::string AltoOf(const FixtureEdition& e, const FixturePage& p) {
        return e.folder + "/alto/" + p.name + ".xml";
    }

    // Replaces the file's whole content in binary mode. Tests also use it to overwrite fixture
    // files with broken XML or a broken database.
    static void WriteText(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

private:
    // A IIIF language map with no language: Label("A1") gives {"none": ["A1"]}.
    static nlohmann::json Label(const std::string& text) { return {{"none", {text}}}; }

    // Starts with a space so that it can follow an element name directly. Box(10, 20, 160, 24)
    // gives ` HPOS="10" VPOS="20" WIDTH="160" HEIGHT="24"`.
    static std::string Box(int x, int y, int w, int h) {
        return " HPOS=\"" + std::to_string(x) + "\" VPOS=\"" + std::to_string(y) + "\" WIDTH=\"" + std::to_string(w) +
               "\" HEIGHT=\"" + std::to_string(h) + "\"";
    }

    // Writes ALTO v4 in pixels with one Page whose box is the whole page. Each block becomes a
    // TextBlock and each line a TextLine with its own box.
    static std::string Alto(const FixturePage& page) {
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<alto xmlns=\"http://www.loc.gov/standards/alto/ns-v4#\">"
            "<Description><MeasurementUnit>pixel</MeasurementUnit></Description><Layout><Page ID=\"page1\"" +
            Box(0, 0, page.width, page.height) + "><PrintSpace>";
        for (const FixtureBlock& block : page.blocks) {
            xml += "<TextBlock ID=\"" + block.id + "\">";
            for (size_t i = 0; i < block.lines.size(); ++i) {
                const FixtureLine& line = block.lines[i];
                // Line ids are numbered from 1 within their block, so the second line of block t2
                // is "t2-l2".
                xml += "<TextLine ID=\"" + block.id + "-l" + std::to_string(i + 1) + "\"" +
                       Box(line.x, line.y, line.w, line.h) + ">";
                // Words apart, as ALTO writes Latin text; one string for a line without spaces.
                size_t from = 0;
                // Compares with <= rather than <, so text that ends in a space still emits a final
                // empty String. "a b" gives String a, SP, String b. Text with no space, or empty
                // text, gives exactly one String.
                while (from <= line.text.size()) {
                    size_t space = line.text.find(' ', from);
                    std::string word =
                        line.text.substr(from, space == std::string::npos ? std::string::npos : space - from);
                    // The word is XML-escaped before it goes into the CONTENT attribute, so quotes
                    // and ampersands in the fixture text stay well-formed.
                    xml += "<String CONTENT=\"" + XmlEscaped(word, true) + "\"/>";
                    if (space == std::string::npos) break;
                    xml += "<SP/>";
                    from = space + 1;
                }
                // The HYP element comes after the line's last String, marking that the last word
                // goes on in the next line, as "ex" and "hibition" do.
                if (line.hyphenated) xml += "<HYP CONTENT=\"-\"/>";
                xml += "</TextLine>";
            }
            xml += "</TextBlock>";
        }
        return xml + "</PrintSpace></Page></Layout></alto>\n";
    }

    // Builds an IIIF Presentation 3 manifest. Each page becomes a canvas with the id base + folder
    // + "/canvas/" + name, and the canvas holds one painting annotation whose body is the page
    // image. Its seeAlso points to the page's ALTO file.
    nlohmann::json Manifest(const FixtureEdition& edition) const {
        nlohmann::json canvases = nlohmann::json::array();
        for (const FixturePage& page : edition.pages) {
            std::string canvas = Id(edition.folder + "/canvas/" + page.name);
            canvases.push_back({{"id", canvas},
                                {"type", "Canvas"},
                                {"label", Label(page.label)},
                                {"width", page.width},
                                {"height", page.height},
                                {"items",
                                 {{{"id", canvas + "/page"},
                                   {"type", "AnnotationPage"},
                                   {"items",
                                    {{{"id", canvas + "/image"},
                                      {"type", "Annotation"},
                                      {"motivation", "painting"},
                                      {"target", canvas},
                                      {"body",
                                       {{"id", Id(ImageOf(edition, page))},
                                        {"type", "Image"},
                                        {"format", "image/jpeg"},
                                        {"width", page.width},
                                        {"height", page.height}}}}}}}}},
                                {"seeAlso",
                                 {{{"id", Id(AltoOf(edition, page))},
                                   {"type", "Dataset"},
                                   {"format", "application/xml+alto"},
                                   {"profile", "http://www.loc.gov/standards/alto/v4/alto-4-4.xsd"}}}}});
        }
        nlohmann::json manifest = {{"@context", "http://iiif.io/api/presentation/3/context.json"},
                                   {"id", Id(edition.folder + "/manifest.json")},
                                   {"type", "Manifest"},
                                   {"label", Label(edition.label)},
                                   {"items", canvases}};
        // A date of "1987-03-01" gives the navDate "1987-03-01T00:00:00Z". With no date, the key
        // is left out.
        if (!edition.date.empty()) manifest["navDate"] = edition.date + "T00:00:00Z";
        return manifest;
    }

    // The fileSec lists one ALTO file per page, with the ID "alto-<name>" and an href relative to
    // the edition folder. The logical structMap has one ARTICLE div per article, and each part
    // points to its block through FILEID plus a BEGIN IDREF equal to the block's ID.
    static std::string Mets(const FixtureEdition& edition) {
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mets xmlns=\"http://www.loc.gov/METS/\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><fileSec><fileGrp USE=\"ALTO\">";
        for (const FixturePage& page : edition.pages) {
            xml += "<file ID=\"alto-" + page.name +
                   "\" MIMETYPE=\"text/xml\"><FLocat LOCTYPE=\"URL\" xlink:href=\"alto/" + page.name +
                   ".xml\"/></file>";
        }
        xml += "</fileGrp></fileSec><structMap TYPE=\"LOGICAL\"><div TYPE=\"EDITION\">";
        for (const FixtureArticle& article : edition.articles) {
            // An empty label leaves out the LABEL attribute, which gives an article without a
            // title.
            xml += "<div TYPE=\"ARTICLE\"" +
                   (article.label.empty() ? "" : " LABEL=\"" + XmlEscaped(article.label, true) + "\"") + ">";
            for (const FixturePart& part : article.parts) {
                // A part with headline set becomes a HEADLINE div; every other part becomes a
                // TEXTBLOCK div.
                xml += std::string("<div TYPE=\"") + (part.headline ? "HEADLINE" : "TEXTBLOCK") +
                       "\"><fptr><area FILEID=\"alto-" + part.page + "\" BEGIN=\"" + part.block +
                       "\" BETYPE=\"IDREF\"/></fptr></div>";
            }
            xml += "</div>";
        }
        return xml + "</div></structMap></mets>\n";
    }

    // Draws a bitmap of the canvas's size and saves it as a JPEG at the given path, so that image
    // size and canvas size agree.
    static void WriteImage(const std::string& path, int width, int height) {
        DrawBitmap bitmap(width, height);
        CxImage image;
        image.CreateFromHBITMAP(bitmap);
        image.Save(path, CXIMAGE_FORMAT_JPG);
    }

    std::string root_;
    std::string base_;
    std::vector<FixtureEdition> editions_;
    // Switched off only by WithoutImages.
    bool images_ = true;
};

}  // namespace kestrum::testing
