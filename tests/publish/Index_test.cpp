// Indexing a package and searching it: substrings of Chinese text of any length, Latin
// whatever its case or width, lines joined across breaks and hyphens, title hits first,
// and an index that follows the package edition by edition.
#include "publish/IndexSchema.h"
#include "publish/Indexer.h"
#include "publish/Searcher.h"
#include "publish/Snippet.h"
#include "publish/Sqlite.h"
#include "tests/publish/PackageFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kestrum::publish {
namespace {

using testing::FixtureEdition;
using testing::PackageFixture;
using testing::TempDir;

// Two editions: the first mentions the flower show in the body of an article about
// city life (the word broken over two lines), the second has it in a title.
FixtureEdition CityLife() {
    return {
        "1987-03-01",
        "Daily 1987-03-01",
        "1987-03-01",
        {{"p1",
          "A1",
          400,
          600,
          {{"t1", {{"市民生活", 10, 10, 200, 30}}},
           {"t2",
            {{"本报讯市民公园的春季花", 10, 50, 300, 20}, {"展今天上午开幕，展出花卉１２０余种。", 10, 70, 300, 20}}},
           {"t3",
            {{"The New York Times visited the ex", 10, 100, 300, 20, true}, {"hibition hall.", 10, 120, 300, 20}}}}}},
        {{"市民生活", {{"p1", "t1", true}, {"p1", "t2"}}}}};
}

FixtureEdition FlowerShow() {
    return {"1987-03-02",
            "Daily 1987-03-02",
            "1987-03-02",
            {{"p1",
              "B1",
              400,
              600,
              {{"t1", {{"春季花展今日开幕", 10, 10, 200, 30}}}, {"t2", {{"记者王明", 10, 50, 100, 20}}}}}},
            {{"春季花展今日开幕", {{"p1", "t1", true}, {"p1", "t2"}}}}};
}

class IndexTest : public ::testing::Test {
protected:
    IndexTest() : package(dir.Path()) {
        package.Add(CityLife()).Add(FlowerShow());
        package.Write();
    }

    IndexRun Index() {
        IndexRun run;
        std::string error;
        EXPECT_TRUE(UpdateIndex(dir.Path(), run, error)) << error;
        return run;
    }

    std::vector<PassageHit> Find(const std::string& text, SearchScope scope = {}) {
        Query query;
        std::string error;
        EXPECT_TRUE(ParseQuery(text, query, error)) << error;
        Searcher searcher;
        std::vector<PassageHit> hits;
        bool more = false;
        EXPECT_TRUE(searcher.Open(dir.Path(), error)) << error;
        EXPECT_TRUE(searcher.Search(query, scope, hits, more, error)) << error;
        return hits;
    }

    TempDir dir;
    PackageFixture package;
};

TEST_F(IndexTest, FindsAnyPartOfTheText) {
    Index();
    struct Case {
        const char* query;
        std::vector<std::string> editions;  // of the hits, in order
    };
    const Case cases[] = {
        {"花", {"1987-03-02", "1987-03-01"}},    // one character
        {"花展", {"1987-03-02", "1987-03-01"}},  // two, the title hit first
        {"花展今天", {"1987-03-01"}},            // over a line break
        {"春季花展今日开幕", {"1987-03-02"}},    // a whole title
        {"120", {"1987-03-01"}},                 // full-width digits
        {"NEW YORK", {"1987-03-01"}},            // two words, any case
        {"\"new york times\"", {"1987-03-01"}},  // a phrase
        {"exhibition", {"1987-03-01"}},          // over a hyphen at a line's end
        {"花展 王明", {"1987-03-02"}},           // every word in one article
        {"花展 纽约", {}},
        {"\"york new\"", {}},
        {"\"the the\"", {}},  // each of its grams is in the text, the phrase is not
    };
    for (const Case& c : cases) {
        std::vector<std::string> editions;
        for (const PassageHit& hit : Find(c.query)) editions.push_back(hit.edition);
        EXPECT_EQ(editions, c.editions) << c.query;
    }
}

TEST_F(IndexTest, HitsSayWhereTheyAre) {
    Index();
    std::vector<PassageHit> hits = Find("花展今天");
    ASSERT_EQ(hits.size(), 1u);
    const PassageHit& hit = hits[0];
    EXPECT_EQ(hit.manifest, "1987-03-01/manifest.json");
    EXPECT_EQ(hit.date, "1987-03-01");
    EXPECT_EQ(hit.editionLabel, "Daily 1987-03-01");
    EXPECT_EQ(hit.pageLabel, "A1");
    EXPECT_EQ(hit.canvas, "1987-03-01/canvas/p1");
    EXPECT_EQ(hit.title, "市民生活");
    EXPECT_FALSE(hit.inTitle);
    ASSERT_EQ(hit.occurrences.size(), 1u);
    ASSERT_EQ(hit.occurrences[0].lines.size(), 2u);  // the two lines the word is broken over
    const PassageLine& second = hit.lines[hit.occurrences[0].lines[1]];
    EXPECT_EQ(second.block, "t2");
    EXPECT_EQ(second.line, "t2-l2");
    EXPECT_EQ(second.box.y, 70);
    EXPECT_EQ(MarkedText(MakeSnippet(hit), "[", "]"), "本报讯市民公园的春季[花展今天]上午开幕，展出花卉１２０余种。");

    std::vector<PassageHit> titles = Find("花展");
    ASSERT_FALSE(titles.empty());
    EXPECT_TRUE(titles[0].inTitle);
    EXPECT_EQ(MarkedText(MakeSnippet(titles[0]), "[", "]"), "春季[花展]今日开幕");
}

TEST_F(IndexTest, SearchesOneEditionOrAPageOfHits) {
    Index();
    SearchScope one;
    one.manifest = "1987-03-01/manifest.json";
    std::vector<PassageHit> hits = Find("花展", one);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].edition, "1987-03-01");
    one.manifest = "nowhere/manifest.json";
    EXPECT_TRUE(Find("花展", one).empty());

    SearchScope second;
    second.offset = 1;
    second.limit = 1;
    hits = Find("花展", second);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].edition, "1987-03-01");
}

TEST_F(IndexTest, ReadsOnlyTheEditionsThatChanged) {
    IndexRun first = Index();
    EXPECT_EQ(first.added, 2u);
    EXPECT_EQ(first.pages, 2u);

    IndexRun again = Index();
    EXPECT_EQ(again.unchanged, 2u);
    EXPECT_EQ(again.pages, 0u);

    FixtureEdition changed = CityLife();
    changed.pages[0].blocks[1].lines[0].text = "牡丹花会开幕，游人如织";
    package.WriteEdition(changed);
    IndexRun update = Index();
    EXPECT_EQ(update.changed, 1u);
    EXPECT_EQ(update.unchanged, 1u);
    EXPECT_EQ(update.pages, 1u);
    EXPECT_EQ(Find("牡丹").size(), 1u);
    EXPECT_TRUE(Find("本报讯").empty());

    package.Editions().erase(package.Editions().begin() + 1);
    package.WriteCollection();
    IndexRun removed = Index();
    EXPECT_EQ(removed.removed, 1u);
    EXPECT_TRUE(Find("今日开幕").empty());
    EXPECT_EQ(Find("牡丹").size(), 1u);
}

TEST_F(IndexTest, APageThatCannotBeReadIsNamedAndTheRestIndexed) {
    PackageFixture::WriteText(package.Path("1987-03-02/alto/p1.xml"), "<alto><Layout><TextBlock");
    IndexRun run = Index();
    ASSERT_EQ(run.skipped.size(), 1u);
    EXPECT_NE(run.skipped[0].find("p1 of 1987-03-02/manifest.json"), std::string::npos) << run.skipped[0];
    EXPECT_EQ(Find("花展").size(), 1u);
}

TEST_F(IndexTest, AnUnusableIndexIsMadeAnewAndAStoppedRunLeavesNothing) {
    const std::string index = dir.File(kIndexFileName);
    std::string error;
    PackageFixture::WriteText(index, "not a database");
    Index();
    EXPECT_EQ(Find("花展").size(), 2u);

    // An index of an earlier version is not read as this one: search sends the user to
    // index again, and indexing builds it anew.
    std::filesystem::remove(index);
    {
        SqliteDb old;
        ASSERT_TRUE(old.Open(index, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error)) << error;
        const std::string schema = "CREATE TABLE editions(id INTEGER PRIMARY KEY); PRAGMA user_version = " +
                                   std::to_string(kIndexSchemaVersion - 1) + ";";
        ASSERT_TRUE(old.Exec(schema.c_str(), error)) << error;
    }
    Searcher searcher;
    EXPECT_FALSE(searcher.Open(dir.Path(), error));
    EXPECT_NE(error.find("run kestrum index"), std::string::npos) << error;
    Index();
    EXPECT_EQ(Find("花展").size(), 2u);

    std::filesystem::remove(index);
    std::atomic<bool> stop{true};
    IndexRun run;
    EXPECT_FALSE(UpdateIndex(dir.Path(), run, error, &stop));
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        EXPECT_EQ(entry.path().filename().string().find("search"), std::string::npos) << entry.path();
    }
}

TEST(IndexPackage, AFolderThatIsNoPackageIsRefused) {
    TempDir dir;
    IndexRun run;
    std::string error;
    EXPECT_FALSE(UpdateIndex(dir.Path(), run, error));
    EXPECT_NE(error.find("collection.json"), std::string::npos) << error;
    PackageFixture::WriteText(dir.File("collection.json"), R"({"type": "Collection", "id": "http://x/other.json"})");
    EXPECT_FALSE(UpdateIndex(dir.Path(), run, error));
    EXPECT_NE(error.find("not a package's collection"), std::string::npos) << error;
}

}  // namespace
}  // namespace kestrum::publish
