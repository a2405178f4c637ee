// kestrum serve over HTTP: every endpoint, what it answers and what it refuses.
#include "publish/Indexer.h"
#include "publish/Server.h"
#include "tests/publish/PackageFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestrum::publish {
namespace {

using nlohmann::json;
using testing::FixtureBlock;
using testing::FixtureEdition;
using testing::PackageFixture;
using testing::TempDir;

// Manifests must never carry kBase once served; in kImage the file path is one identifier segment
// because its slashes are sent as %2F.
constexpr const char* kBase = "http://archive.invalid/pkg/";
constexpr const char* kImage = "/_kestrum/iiif/e1%2Fimages%2Fp1.jpg";

// Both blocks t1 and t2 hold the word searched for later, which is why the content search expects
// two lines.
FixtureEdition FlowerShow() {
    return {
        "e1",
        "Daily",
        "1987-03-01",
        {{"p1",
          "A1",
          300,
          200,
          {{"t1", {{"春季花展今日开幕", 10, 20, 160, 24}}}, {"t2", {{"本报讯市民公园的春季花展", 10, 60, 200, 16}}}}}},
        {{"春季花展今日开幕", {{"p1", "t1", true}, {"p1", "t2"}}}}};
}

// An edition of many short articles, each holding the word: more hits than one page of answers.
FixtureEdition ManyNotices(size_t count) {
    // One tall page whose blocks are stacked 40 units apart, each its own article; with 60 of them
    // a search finds more hits than one answer page holds.
    FixtureEdition edition{"e2", "Notices", "", {{"p1", "N1", 300, 3000, {}}}, {}};
    for (size_t i = 0; i < count; ++i) {
        std::string id = "n" + std::to_string(i);
        edition.pages[0].blocks.push_back(
            FixtureBlock{id, {{"通知第" + std::to_string(i) + "号", 10, int(i) * 40, 200, 20}}});
        edition.articles.push_back({"", {{"p1", id}}});
    }
    return edition;
}

// Read in binary mode so answer bodies compare byte for byte with the files on disk.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct ImageShape {
    int width = 0, height = 0, components = 0;
};

// The size a JPEG's frame header or a PNG's header gives.
ImageShape ShapeOf(const std::string& bytes) {
    // For a PNG, width and height are read from the low two bytes of each big-endian header field,
    // enough for these small images; components stay 0 so callers skip that check.
    auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && bytes.size() > 24) {
        return {at(18) << 8 | at(19), at(22) << 8 | at(23), 0};
    }
    // JPEG segments are walked from offset 2, each step skipping two marker bytes plus the segment
    // length; the bound keeps every read up to i + 9 inside the bytes.
    for (size_t i = 2; i + 9 < bytes.size(); i += 2 + (at(i + 2) << 8 | at(i + 3))) {
        // Frame headers C0 to C3 store height before width, then the component count; a stream
        // with none of them gives all zeros.
        if (at(i + 1) >= 0xC0 && at(i + 1) <= 0xC3)
            return {at(i + 7) << 8 | at(i + 8), at(i + 5) << 8 | at(i + 6), at(i + 9)};
    }
    return {};
}

class ServerTest : public ::testing::Test {
protected:
    // Beyond the package, the files planted here are what the refusal tests probe: a fake PNG, dot
    // files, a file outside the package and a symlink inside pointing to it.
    ServerTest() : package(dir.Path() + "pkg", kBase) {
        std::filesystem::create_directories(dir.File("pkg/e1/pictures"));
        package.Add(FlowerShow()).Add(ManyNotices(60));
        package.Write();
        dir.Write("pkg/e1/pictures/photo.png", "\x89PNG not really");
        dir.Write("pkg/.hidden", "hidden");
        dir.Write("pkg/e1/.git/config", "hidden");
        dir.Write("secret.txt", "secret");
        std::filesystem::create_symlink(dir.File("secret.txt"), dir.File("pkg/e1/link.txt"));
    }

    // Only tests that call this get a search index; the stray -wal file lets the refusal test
    // check that index files are never served.
    void Index() {
        IndexRun run;
        std::string error;
        ASSERT_TRUE(UpdateIndex(dir.File("pkg"), run, error)) << error;
        dir.Write("pkg/search.sqlite-wal", "log");
    }

    // Port 0 lets the system pick a free port; Address ends in a slash, so the client is given it
    // without that slash.
    void Start() {
        server = std::make_unique<Server>(ServeOptions{dir.File("pkg"), "127.0.0.1", 0});
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        address = server->Address();
        client = std::make_unique<httplib::Client>(address.substr(0, address.size() - 1));
        client->set_url_encode(false);  // paths go out as the tests write them
    }

    httplib::Result Get(const std::string& path, const httplib::Headers& headers = {}) {
        return client->Get(path, headers);
    }

    // A non-200 answer is recorded as a failure but the test goes on; parsing with exceptions off
    // means bad JSON gives a discarded value instead of throwing.
    json GetJson(const std::string& path, const httplib::Headers& headers = {}) {
        auto res = Get(path, headers);
        EXPECT_TRUE(res && res->status == 200) << path << ": " << (res ? res->body : "no answer");
        return res ? json::parse(res->body, nullptr, false) : json();
    }

    TempDir dir;
    PackageFixture package;
    std::unique_ptr<Server> server;
    std::unique_ptr<httplib::Client> client;
    std::string address;
};

// The page must point at the viewer script, both scripts must be more than 1000 bytes, and any
// other name under the viewer folder is 404.
TEST_F(ServerTest, HandsOutTheViewerAndItsScripts) {
    Start();
    auto page = Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page->body.find("_kestrum/viewer/mirador.min.js"), std::string::npos);
    for (const char* script : {"/_kestrum/viewer/mirador.min.js", "/_kestrum/viewer/kestrum-viewer.js"}) {
        auto res = Get(script);
        ASSERT_TRUE(res) << script;
        EXPECT_EQ(res->status, 200) << script;
        EXPECT_GT(res->body.size(), 1000u) << script;
    }
    EXPECT_EQ(Get("/_kestrum/viewer/other.js")->status, 404);
}

// Indexed before starting, so the collection and manifest advertise search services under the
// server's own address.
TEST_F(ServerTest, CollectionAndManifestsNameTheServersAddressAndServices) {
    Index();
    Start();
    json collection = GetJson("/collection.json");
    EXPECT_EQ(collection["id"], address + "collection.json");
    EXPECT_EQ(collection["items"][0]["id"], address + "e1/manifest.json");
    EXPECT_EQ(collection["service"][0]["id"], address + "_kestrum/search");

    json manifest = GetJson("/e1/manifest.json");
    EXPECT_EQ(manifest.dump().find(kBase), std::string::npos) << "an id left under the package's base";
    EXPECT_EQ(manifest["id"], address + "e1/manifest.json");
    const json& annotation = manifest["items"][0]["items"][0]["items"][0];
    EXPECT_EQ(annotation["target"], address + "e1/canvas/p1");
    EXPECT_EQ(annotation["body"]["service"][0],
              json({{"id", address + (kImage + 1)}, {"type", "ImageService3"}, {"profile", "level2"}}));
    EXPECT_EQ(manifest["service"][0],
              json({{"id", address + "_kestrum/search/e1/manifest.json"}, {"type", "SearchService2"}}));

    // Reached under another name, the ids follow it.
    json named = GetJson("/e1/manifest.json", {{"Host", "archive.example:8000"}});
    // The Host header, not the listening address, builds the ids.
    EXPECT_EQ(named["id"], "http://archive.example:8000/e1/manifest.json");
}

// No Index call here, so no service is advertised and search is not found.
TEST_F(ServerTest, WithoutAnIndexNothingOffersSearch) {
    Start();
    EXPECT_FALSE(GetJson("/collection.json").contains("service"));
    EXPECT_FALSE(GetJson("/e1/manifest.json").contains("service"));
    EXPECT_EQ(Get("/_kestrum/search?q=花展")->status, 404);
}

// Each file comes back unchanged, with a content type from its extension even when, as for
// photo.png, the bytes are not a real image.
TEST_F(ServerTest, ServesThePackagesFilesAsTheyAre) {
    Start();
    struct Case {
        const char* path;
        const char* type;
    };
    const Case cases[] = {
        {"/e1/images/p1.jpg", "image/jpeg"},
        {"/e1/alto/p1.xml", "application/xml"},
        {"/e1/mets.xml", "application/xml"},
        {"/e1/pictures/photo.png", "image/png"},
    };
    for (const Case& c : cases) {
        auto res = Get(c.path);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, 200) << c.path;
        EXPECT_EQ(res->get_header_value("Content-Type"), c.type) << c.path;
        EXPECT_EQ(res->body, Read(dir.File("pkg") + c.path)) << c.path;
    }
    // HEAD reports the file's full length but sends no body.
    auto head = client->Head("/e1/images/p1.jpg");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(Read(package.Path("e1/images/p1.jpg")).size()));
}

// Paths that climb out by plain or encoded dots, hold an empty segment or a NUL are malformed
// (400); index files, dot files, folders, missing files and a symlink leading outside are not
// found (404).
TEST_F(ServerTest, RefusesWhatLiesOutsideThePackageOrIsNotItsToGive) {
    Index();
    Start();
    struct Case {
        const char* path;
        int status;
    };
    const Case cases[] = {
        {"/../secret.txt", 400},
        {"/%2e%2e/secret.txt", 400},
        {"/e1/..%2f..%2fsecret.txt", 400},
        {"/e1//alto/p1.xml", 400},
        {"/a%00b", 400},
        {"/e1/link.txt", 404},  // a link out of the package
        {"/search.sqlite", 404},
        {"/search.sqlite-wal", 404},
        {"/.hidden", 404},
        {"/e1/.git/config", 404},
        {"/e1", 404},
        {"/e1/missing.xml", 404},
        {"/_kestrum/other", 404},
    };
    for (const Case& c : cases) {
        auto res = Get(c.path);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path;
        // No answer body, whatever its status, may leak the outside file's text.
        EXPECT_EQ(res->body.find("secret"), std::string::npos) << c.path;
    }
    // Only reads are allowed, so each writing method gets 405.
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH"}) {
        httplib::Request req;
        req.method = method;
        req.path = "/collection.json";
        auto res = client->send(req);
        ASSERT_TRUE(res) << method;
        EXPECT_EQ(res->status, 405) << method;
    }
}

TEST_F(ServerTest, ImageApiCutsAndScalesThePageImage) {
    Start();
    // info.json reports the page image's own size, 300 by 200.
    json info = GetJson(std::string(kImage) + "/info.json");
    EXPECT_EQ(info["id"], address + (kImage + 1));
    EXPECT_EQ(info["width"], 300);
    EXPECT_EQ(info["height"], 200);
    EXPECT_EQ(info["profile"], "level2");

    // A request that neither cuts, scales nor recolours returns the stored file unchanged.
    EXPECT_EQ(Get(std::string(kImage) + "/full/max/0/default.jpg")->body, Read(package.Path("e1/images/p1.jpg")));
    struct Case {
        const char* request;
        int width, height, components;
    };
    // Traced on 300×200: a 150×100 region at width 75 keeps its ratio, giving 50; !60,60 fits
    // within 60×60, giving 60×40; rotating 90 swaps to 200×300; square takes 200×200 then scales
    // to 50×50, and gray leaves one component; pct 50,50 is 150×100.
    const Case cases[] = {
        {"/0,0,150,100/75,/0/default.jpg", 75, 50, 3},     {"/full/!60,60/0/default.jpg", 60, 40, 3},
        {"/full/max/90/default.jpg", 200, 300, 3},         {"/square/50,50/!180/gray.jpg", 50, 50, 1},
        {"/pct:0,0,50,50/max/0/bitonal.png", 150, 100, 0},
    };
    for (const Case& c : cases) {
        auto res = Get(std::string(kImage) + c.request);
        ASSERT_TRUE(res) << c.request;
        ASSERT_EQ(res->status, 200) << c.request << ": " << res->body;
        ImageShape shape = ShapeOf(res->body);
        EXPECT_EQ(shape.width, c.width) << c.request;
        EXPECT_EQ(shape.height, c.height) << c.request;
        if (c.components) {
            EXPECT_EQ(shape.components, c.components) << c.request;
        }
    }
    // The bare image id redirects with 303 to its info.json.
    auto base = Get(kImage);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->status, 303);
    std::string location = base->get_header_value("Location");
    EXPECT_EQ(location.substr(location.size() - 10), "/info.json") << location;
    // The Location is absolute; cutting address.size() - 1 characters keeps the path with its
    // leading slash.
    EXPECT_EQ(Get(location.substr(address.size() - 1))->status, 200) << location;
}

// A 45-degree rotation, gif output, an unknown region, a region starting past the 300-pixel width
// and a width of 600 are bad requests; ids that are no image in the package are not found.
TEST_F(ServerTest, ImageApiRefusesBadRequestsAndOtherFiles) {
    Start();
    struct Case {
        std::string path;
        int status;
    };
    const Case cases[] = {
        {std::string(kImage) + "/full/max/45/default.jpg", 400},
        {std::string(kImage) + "/full/max/0/default.gif", 400},
        {std::string(kImage) + "/nowhere/max/0/default.jpg", 400},
        {std::string(kImage) + "/400,0,10,10/max/0/default.jpg", 400},
        {std::string(kImage) + "/full/600,/0/default.jpg", 400},
        {std::string(kImage) + "/full/max/0", 404},  // "e1/images" asked for, which is no image
        {"/_kestrum/iiif/e1%2Fimages%2Fmissing.jpg/info.json", 404},
        {"/_kestrum/iiif/e1%2Falto%2Fp1.xml/info.json", 404},
        {"/_kestrum/iiif/..%2Fsecret.txt/full/max/0/default.jpg", 404},
        {"/_kestrum/iiif/e1%2Flink.txt/info.json", 404},
    };
    for (const Case& c : cases) {
        auto res = Get(c.path);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path << ": " << res->body;
    }
}

TEST_F(ServerTest, ContentSearchAnswersWithTheLinesAndTheWords) {
    Index();
    Start();
    // The motivation parameter is not supported: it is named in ignored and left out of the
    // answer's id.
    json answer = GetJson("/_kestrum/search/e1/manifest.json?q=%E8%8A%B1%E5%B1%95&motivation=painting");
    EXPECT_EQ(answer["type"], "AnnotationPage");
    EXPECT_EQ(answer["id"], address + "_kestrum/search/e1/manifest.json?q=%E8%8A%B1%E5%B1%95");
    EXPECT_EQ(answer["ignored"], json({"motivation"}));
    ASSERT_EQ(answer["items"].size(), 2u);
    const json& line = answer["items"][0];
    // Each item is a whole matching line, targeted by its block's box on the canvas.
    EXPECT_EQ(line["target"], address + "e1/canvas/p1#xywh=10,20,160,24");
    EXPECT_EQ(line["body"]["value"], "春季花展今日开幕");
    const json& highlight = answer["annotations"][0]["items"][0];
    EXPECT_EQ(highlight["motivation"], "highlighting");
    EXPECT_EQ(highlight["target"]["source"], line["id"]);
    // The highlight picks the match out of its line by the text before and after it.
    EXPECT_EQ(highlight["target"]["selector"][0],
              json({{"type", "TextQuoteSelector"}, {"prefix", "春季"}, {"exact", "花展"}, {"suffix", "今日开幕"}}));
    EXPECT_FALSE(answer.contains("next"));

    // The whole collection, a page at a time.
    json first = GetJson("/_kestrum/search?q=%E9%80%9A%E7%9F%A5");
    // The 60 notices are answered 50 at a time; pages count from 0, so the next link asks for
    // page=1, which holds the other 10.
    EXPECT_EQ(first["items"].size(), 50u);
    ASSERT_TRUE(first.contains("next"));
    EXPECT_EQ(first["next"]["id"], address + "_kestrum/search?q=%E9%80%9A%E7%9F%A5&page=1");
    json second = GetJson("/_kestrum/search?q=%E9%80%9A%E7%9F%A5&page=1");
    EXPECT_EQ(second["items"].size(), 10u);
    EXPECT_FALSE(second.contains("next"));
    // A query with no hit still answers 200 with an empty list.
    EXPECT_TRUE(GetJson("/_kestrum/search?q=%E7%89%A1%E4%B8%B9")["items"].empty());  // nothing found
}

TEST_F(ServerTest, ContentSearchRefusesMalformedQueries) {
    Index();
    Start();
    struct Case {
        std::string path;
        int status;
    };
    // Missing, empty, empty-phrase and over-long queries are refused, as are pages that are not a
    // number, negative or too large; an unknown manifest is not found, but an encoded climb in its
    // path is malformed.
    const Case cases[] = {
        {"/_kestrum/search", 400},
        {"/_kestrum/search?q=", 400},
        {"/_kestrum/search?q=%22%22", 400},
        {"/_kestrum/search?q=" + std::string(300, 'a'), 400},
        {"/_kestrum/search?q=a&page=x", 400},
        {"/_kestrum/search?q=a&page=-1", 400},
        {"/_kestrum/search?q=a&page=99999999999", 400},
        {"/_kestrum/search/e9/manifest.json?q=a", 404},
        {"/_kestrum/search/..%2F..%2Fmanifest.json?q=a", 400},
    };
    for (const Case& c : cases) {
        auto res = Get(c.path);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path << ": " << res->body;
    }
}

// A folder without collection.json is refused at Start with an error naming that file.
TEST(ServerStart, AFolderThatIsNoPackageOrATakenPortIsRefused) {
    TempDir dir;
    Server none(ServeOptions{dir.Path(), "127.0.0.1", 0});
    std::string error;
    EXPECT_FALSE(none.Start(error));
    EXPECT_NE(error.find("collection.json"), std::string::npos) << error;

    PackageFixture(dir.Path()).Add(FlowerShow()).Write();
    Server first(ServeOptions{dir.Path(), "127.0.0.1", 0});
    ASSERT_TRUE(first.Start(error)) << error;
    // The port follows the last colon; stoi stops at the trailing slash.
    int port = std::stoi(first.Address().substr(first.Address().rfind(':') + 1));
    Server second(ServeOptions{dir.Path(), "127.0.0.1", port});
    EXPECT_FALSE(second.Start(error));
    // A second server on the port the first holds cannot start, and says so.
    EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
}

}  // namespace
}  // namespace kestrum::publish
