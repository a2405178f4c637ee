// PostScript pages whose host asks for their articles: one article per story number,
// titles in their roles, the body merged, and pictures with their captions placed by
// the rules of the S2 grouping.
#include "tests/layout/GroupedPage.h"
#include "tests/support/PsPageWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kestrum {
namespace {

using testing::Hanzi;
using testing::PsPageWriter;
using testing::S2HostPage;

constexpr double kBodySize = 920, kLineStep = 1100, kCaptionSize = 820;

// A page written story piece by story piece, each piece one block of the page file.
class StoryPage {
public:
    // One title line; `size` tells its role.
    StoryPage& Title(int story, double x, double y, double size, const std::string& gbk) {
        page_.article(story).translate(x, y).titleBlock().font("JBHGDH", size);
        page_.show(0, 0, gbk, std::vector<double>(gbk.size() / 2, size)).paragraph().endArticle();
        return *this;
    }
    // A body column of `lines` lines of the ASCII `text`.
    StoryPage& Column(int story, double x, double y, const std::string& text, int lines) {
        page_.article(story).translate(x, y).font("JBHGSS", kBodySize);
        for (int line = 0; line < lines; ++line)
            page_.show(0, line * kLineStep, text, std::vector<double>(text.size(), kBodySize / 2));
        page_.endArticle();
        return *this;
    }
    StoryPage& Caption(int story, double x, double y, const std::string& text) {
        page_.article(story).translate(x, y).font("JBHGKT", kCaptionSize);
        page_.show(0, 0, text, std::vector<double>(text.size(), kCaptionSize / 2)).endArticle();
        return *this;
    }
    StoryPage& Photo(double left, double top, double width, double height, const std::string& file) {
        page_.picture(left + width / 2, top + height / 2, width, height, file);
        return *this;
    }
    std::string Bytes() const { return page_.bytes(); }

private:
    PsPageWriter page_;
};

// The page loaded through the class object, asking for its articles unless told not to.
S2HostPage Load(const std::string& bytes, ULONG options = KESTRUM_OPTION_PS_ARTICLES) {
    return S2HostPage(bytes, false, {}, {}, "page.ps", options);
}

std::string TextOf(ITextBlock* block) { return S2HostPage::Text(block); }
bool Holds(ITextBlock* block, const std::string& text) { return TextOf(block).find(text) != std::string::npos; }

LONG NumberOf(IDataAdaptor& adaptor, ITextBlock* block) {
    IBlockArticles* numbers = nullptr;
    adaptor.QueryInterface(IID_IBlockArticles, reinterpret_cast<void**>(&numbers));
    LONG article = -99;
    EXPECT_EQ(numbers->GetTextBlockArticle(block, &article), S_OK);
    numbers->Release();
    return article;
}

LONG NumberOf(IDataAdaptor& adaptor, IPicBlock* pic) {
    IBlockArticles* numbers = nullptr;
    adaptor.QueryInterface(IID_IBlockArticles, reinterpret_cast<void**>(&numbers));
    LONG article = -99;
    EXPECT_EQ(numbers->GetPicBlockArticle(pic, &article), S_OK);
    numbers->Release();
    return article;
}

// Two stories set in turns, as the typesetting system fills its columns: story 1 on
// the left with a lead title, main title and subtitle over two columns, a photo at the
// head of its right-hand column with a caption (numbered as a story of its own, 9)
// under it; story 2 to the right; a folio outside any story.
std::string InterleavedPage() {
    StoryPage page;
    page.Title(1, 5000, 3000, 1400, Hanzi(8))
        .Title(2, 40000, 6500, 2400, Hanzi(6, 100))
        .Title(1, 5000, 6500, 2800, Hanzi(10, 10))
        .Column(2, 40000, 10000, "second story text", 12)
        .Title(1, 5000, 9000, 1800, Hanzi(12, 20))
        .Column(1, 5000, 12000, "first story left", 14)
        .Caption(9, 21000, 17800, "photo caption")
        .Column(1, 21000, 19500, "first story right", 6)
        .Column(-1, 5000, 80000, "folio outside", 1)
        .Photo(21000, 11264, 15000, 5736, "D:\\IMAGES\\photo.jpg");
    return page.Bytes();
}

TEST(NumberedArticles, OneArticlePerStoryNumberWithItsPhotoAndCaption) {
    const S2HostPage host = Load(InterleavedPage());
    ASSERT_EQ(host.ArticleCount(), 2);  // the caption's story 9 is gone with its only block

    IArticle& first = host.Article(0);
    EXPECT_EQ(TextOf(S2HostPage::Role(first, KESTRUM_PART_LEAD_TITLE)), Hanzi(8));
    EXPECT_EQ(TextOf(S2HostPage::Role(first, KESTRUM_PART_MAIN_TITLE)), Hanzi(10, 10));
    EXPECT_EQ(TextOf(S2HostPage::Role(first, KESTRUM_PART_SUB_TITLE)), Hanzi(12, 20));
    ITextBlock* body = S2HostPage::Role(first, KESTRUM_PART_BODY);
    ASSERT_EQ(S2HostPage::Parts(*body).size(), 2u);
    // Column reading order: the left column first.
    EXPECT_LT(TextOf(body).find("first story left"), TextOf(body).find("first story right"));
    const auto pics = S2HostPage::Pictures(first);
    ASSERT_EQ(pics.size(), 1u);
    ITextBlock* caption = S2HostPage::Caption(*pics[0]);
    EXPECT_TRUE(Holds(caption, "photo caption"));

    IArticle& second = host.Article(1);
    EXPECT_EQ(TextOf(S2HostPage::Role(second, KESTRUM_PART_MAIN_TITLE)), Hanzi(6, 100));
    EXPECT_TRUE(Holds(S2HostPage::Role(second, KESTRUM_PART_BODY), "second story text"));
    EXPECT_EQ(S2HostPage::Role(second, KESTRUM_PART_LEAD_TITLE), nullptr);
    EXPECT_TRUE(S2HostPage::Pictures(second).empty());

    // The folio stays loose; nothing else does.
    ASSERT_EQ(host.TextCount(), 1);
    EXPECT_TRUE(Holds(host.Texts()[0], "folio outside"));
    EXPECT_EQ(host.PicCount(), 0);

    // Every block answers with its article's number, the photo and caption too; the
    // folio keeps -1.
    IDataAdaptor& adaptor = host.Adaptor();
    EXPECT_EQ(NumberOf(adaptor, pics[0]), 1);
    EXPECT_EQ(NumberOf(adaptor, caption), 1);
    for (ITextBlock* part : S2HostPage::Parts(*body)) EXPECT_EQ(NumberOf(adaptor, part), 1);
    EXPECT_EQ(NumberOf(adaptor, body), 1);
    EXPECT_EQ(NumberOf(adaptor, S2HostPage::Role(second, KESTRUM_PART_BODY)), 2);
    EXPECT_EQ(NumberOf(adaptor, host.Texts()[0]), -1);

    EXPECT_EQ(first.GetID(), 0x10000);
    EXPECT_EQ(second.GetID(), 0x10001);
}

// A host that does not ask sees the page as before: no articles, every block loose
// with the number the page file gave it.
TEST(NumberedArticles, WithoutTheOptionNothingChanges) {
    const S2HostPage host = Load(InterleavedPage(), 0);
    EXPECT_EQ(host.ArticleCount(), 0);
    EXPECT_EQ(host.PicCount(), 1);
    std::map<LONG, int> blocksOf;
    for (ITextBlock* block : host.Texts()) ++blocksOf[NumberOf(host.Adaptor(), block)];
    EXPECT_EQ(blocksOf, (std::map<LONG, int>{{-1, 1}, {1, 5}, {2, 2}, {9, 1}}));
    EXPECT_EQ(NumberOf(host.Adaptor(), host.Pics()[0]), 0);
}

struct PlacementCase {
    const char* name;
    std::string page;
    std::string takenBy;  // the body text of the article that takes the photo; empty: none does
    int articles;
};

// Story A on top; under it story B's title with a photo close under the title and B's
// body under the photo: the photo adjoins B's title only.
std::string PhotoBetweenStories() {
    StoryPage page;
    page.Title(1, 5000, 5000, 2800, Hanzi(8))
        .Column(1, 5000, 8000, "story above", 6)
        .Title(2, 5000, 17000, 2800, Hanzi(8, 10))
        .Column(2, 5000, 28000, "story below", 6)
        .Photo(10000, 20000, 20000, 7000, "D:\\IMAGES\\between.jpg");
    return page.Bytes();
}

// A photo at the foot of the page, away from both stories, its caption under it.
std::string PhotoNobodyClaims() {
    StoryPage page;
    page.Title(1, 5000, 5000, 2800, Hanzi(8))
        .Column(1, 5000, 8000, "story one", 6)
        .Title(2, 40000, 5000, 2800, Hanzi(8, 10))
        .Column(2, 40000, 8000, "story two", 6)
        .Caption(7, 30000, 77500, "lone caption")
        .Photo(30000, 70000, 12000, 6500, "D:\\IMAGES\\lone.jpg");
    return page.Bytes();
}

TEST(NumberedArticles, APhotoJoinsTheStoryItAdjoinsOrStaysLoose) {
    const PlacementCase cases[] = {
        {"between two stories, under the lower one's title", PhotoBetweenStories(), "story below", 2},
        {"claimed by nobody", PhotoNobodyClaims(), "", 2},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const S2HostPage host = Load(c.page);
        EXPECT_EQ(host.ArticleCount(), c.articles);
        if (c.takenBy.empty()) {
            ASSERT_EQ(host.PicCount(), 1);
            // The loose photo keeps its caption, and the caption the number it had.
            ITextBlock* caption = S2HostPage::Caption(*host.Pics()[0]);
            EXPECT_TRUE(Holds(caption, "lone caption"));
            EXPECT_EQ(NumberOf(host.Adaptor(), caption), 7);
            for (IArticle* article : host.Articles()) EXPECT_TRUE(S2HostPage::Pictures(*article).empty());
            continue;
        }
        EXPECT_EQ(host.PicCount(), 0);
        for (IArticle* article : host.Articles()) {
            const bool taker = Holds(S2HostPage::Role(*article, KESTRUM_PART_BODY), c.takenBy);
            EXPECT_EQ(S2HostPage::Pictures(*article).size(), taker ? 1u : 0u);
        }
    }
}

// Story 1: a title over one column, a photo at the foot of the column and the photo's
// caption (numbered 9) under it; story 3, without a title, set level beside story 1.
// The column ends closer to the photo's width than the caption does, so the grouping's
// caption choice takes the column.
std::string PhotoUnderItsColumn() {
    StoryPage page;
    page.Title(1, 5000, 5000, 2800, Hanzi(8))
        .Column(1, 5000, 8000, "story one text", 6)
        .Caption(9, 5000, 21500, "photo caption")
        .Column(3, 13000, 8000, "untitled story", 6)
        .Photo(5000, 14200, 6500, 6500, "D:\\IMAGES\\foot.jpg");
    return page.Bytes();
}

// A host that asks for whole stories as well: the caption is the one under the photo,
// the column stays in its story, the photo joins the story whose column it closes, and
// a story the page file numbered apart stays apart.
TEST(NumberedArticles, WholeStoriesTakeThePhotoUnderTheColumns) {
    const S2HostPage host = Load(PhotoUnderItsColumn(), KESTRUM_OPTION_PS_ARTICLES | KESTRUM_OPTION_STORIES);
    ASSERT_EQ(host.ArticleCount(), 2);
    EXPECT_EQ(host.TextCount(), 0);
    EXPECT_EQ(host.PicCount(), 0);

    IArticle& first = host.Article(0);
    EXPECT_EQ(TextOf(S2HostPage::Role(first, KESTRUM_PART_MAIN_TITLE)), Hanzi(8));
    ITextBlock* body = S2HostPage::Role(first, KESTRUM_PART_BODY);
    EXPECT_TRUE(Holds(body, "story one text"));
    EXPECT_FALSE(Holds(body, "untitled story"));
    const auto pics = S2HostPage::Pictures(first);
    ASSERT_EQ(pics.size(), 1u);
    ITextBlock* caption = S2HostPage::Caption(*pics[0]);
    EXPECT_TRUE(Holds(caption, "photo caption"));
    EXPECT_FALSE(Holds(caption, "story one text"));
    EXPECT_EQ(NumberOf(host.Adaptor(), pics[0]), 1);
    EXPECT_EQ(NumberOf(host.Adaptor(), caption), 1);
    EXPECT_EQ(NumberOf(host.Adaptor(), body), 1);

    IArticle& second = host.Article(1);
    EXPECT_TRUE(Holds(S2HostPage::Role(second, KESTRUM_PART_BODY), "untitled story"));
    EXPECT_TRUE(S2HostPage::Pictures(second).empty());
}

// A heading inside a story, far below its title, is no part of the title: it is read
// with the body, and no block of the page is lost or given twice.
TEST(NumberedArticles, EveryBlockEndsInOnePlace) {
    StoryPage page;
    page.Title(1, 5000, 5000, 2800, Hanzi(8))
        .Column(1, 5000, 8000, "story text", 6)
        .Title(1, 5000, 16000, 1800, Hanzi(6, 30))
        .Column(1, 5000, 18500, "more story text", 6);
    const S2HostPage host = Load(page.Bytes());
    ASSERT_EQ(host.ArticleCount(), 1);
    IArticle& article = host.Article(0);
    EXPECT_EQ(TextOf(S2HostPage::Role(article, KESTRUM_PART_MAIN_TITLE)), Hanzi(8));
    EXPECT_EQ(S2HostPage::Role(article, KESTRUM_PART_SUB_TITLE), nullptr);
    ITextBlock* body = S2HostPage::Role(article, KESTRUM_PART_BODY);
    EXPECT_EQ(S2HostPage::Parts(*body).size(), 3u);
    EXPECT_TRUE(Holds(body, Hanzi(6, 30)));
    EXPECT_EQ(host.TextCount(), 0);

    const S2HostPage plain = Load(page.Bytes(), 0);
    EXPECT_EQ(testing::ReachableBlocks(host), plain.TextCount() + plain.PicCount());
}

}  // namespace
}  // namespace kestrum
