// Articles: their text roles, pictures, HTML document and identifier.
#include "model/Article.h"
#include "model/PageInfo.h"
#include "model/PicBlock.h"
#include "model/TextBlock.h"
#include "tests/model/Counted.h"
#include "tests/model/HostSide.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kestrum {
namespace {

using testing::TakeBstr;

// Reads the count first, then each item in list order; the return codes are not checked.
std::vector<void*> ItemsOf(IBlockList* list) {
    LONG count = 0;
    list->GetCount(&count);
    std::vector<void*> items(static_cast<size_t>(count));
    for (INT i = 0; i < count; ++i) list->GetItemAt(i, &items[static_cast<size_t>(i)]);
    return items;
}

// Items are handed out as ITextBlock pointers, so the expected values are cast the same way.
void* Host(CTextBlock* block) { return static_cast<ITextBlock*>(block); }

// Part 0 lists every role present in the order lead, main, sub, body; parts 1 to 4 give main,
// lead, sub and body alone.
TEST(ModelArticle, TextBlocksOfEachPart) {
    CPageInfo page;
    CArticle full(&page);
    full.m_pLeadTitle = new CTextBlock(&page);
    full.m_pMainTitle = new CTextBlock(&page);
    full.m_pSubTitle = new CTextBlock(&page);
    full.m_pBody = new CTextBlock(&page);
    CArticle mainOnly(&page);
    mainOnly.m_pMainTitle = new CTextBlock(&page);

    struct Case {
        CArticle* article;
        ULONG part;
        std::vector<void*> listed;  // empty: E_FAIL with a null list
    };
    const std::vector<Case> cases = {
        {&full, 0, {Host(full.m_pLeadTitle), Host(full.m_pMainTitle), Host(full.m_pSubTitle), Host(full.m_pBody)}},
        {&full, 1, {Host(full.m_pMainTitle)}},
        {&full, 2, {Host(full.m_pLeadTitle)}},
        {&full, 3, {Host(full.m_pSubTitle)}},
        {&full, 4, {Host(full.m_pBody)}},
        {&mainOnly, 0, {Host(mainOnly.m_pMainTitle)}},
        {&mainOnly, 1, {Host(mainOnly.m_pMainTitle)}},
        {&mainOnly, 2, {}},
        {&mainOnly, 3, {}},
        {&mainOnly, 4, {}},
    };
    for (const Case& c : cases) {
        // The sentinel value shows whether the out argument was written: a missing role sets it to
        // null.
        IBlockList* list = reinterpret_cast<IBlockList*>(0x1);
        const HRESULT hr = c.article->GetTextBlocks(&list, c.part);
        if (c.listed.empty()) {
            EXPECT_EQ(hr, E_FAIL) << c.part;
            EXPECT_EQ(list, nullptr) << c.part;
            continue;
        }
        ASSERT_EQ(hr, S_OK) << c.part;
        EXPECT_EQ(ItemsOf(list), c.listed) << c.part;
        list->Release();
    }
    // Beyond the last part (-1 is 4294967295) the out argument stays as it was.
    for (ULONG part : {5u, static_cast<ULONG>(-1)}) {
        IBlockList* list = reinterpret_cast<IBlockList*>(0x1);
        EXPECT_EQ(full.GetTextBlocks(&list, part), E_FAIL);
        EXPECT_EQ(list, reinterpret_cast<IBlockList*>(0x1));
    }
}

// With no pictures the call fails and sets the list to null; otherwise the pictures are listed in
// order as IPicBlock pointers.
TEST(ModelArticle, PicturesAreListedOnlyWhenThereAreSome) {
    CPageInfo page;
    CArticle article(&page);
    IBlockList* list = reinterpret_cast<IBlockList*>(0x1);
    EXPECT_EQ(article.GetPicBlocks(&list), E_FAIL);
    EXPECT_EQ(list, nullptr);

    article.m_arrPics.Add(new CPicBlock(&page));
    article.m_arrPics.Add(new CPicBlock(&page));
    ASSERT_EQ(article.GetPicBlocks(&list), S_OK);
    EXPECT_EQ(ItemsOf(list), (std::vector<void*>{static_cast<IPicBlock*>(article.m_arrPics[0]),
                                                 static_cast<IPicBlock*>(article.m_arrPics[1])}));
    list->Release();
}

// The ID holds the page number in the high 16 bits and the index in the low bits: 1 << 16 | 2 =
// 65538, and GetPageNo recovers the 1.
TEST(ModelArticle, IdCarriesPageAndIndex) {
    CPageInfo page;
    page.m_nPageNo = 1;
    CArticle third(&page);
    third.m_nID = page.m_nPageNo << 16 | 2;
    EXPECT_EQ(third.GetID(), 65538);
    EXPECT_EQ(third.GetPageNo(), 1);
}

// The body's HTML is framed as a document with the "%s" kept literally, and the captioned picture
// gets its own document built from its caption.
TEST(ModelArticle, HtmlDocumentFramesBodyAndCaptions) {
    CPageInfo page;
    CArticle article(&page);
    article.m_pMainTitle = new CTextBlock(&page);
    article.m_pMainTitle->m_strHtml = "<h1>T</h1>";
    article.MakeHtml();
    BSTR html = nullptr;
    EXPECT_EQ(article.GetHtml(&html), E_FAIL);  // titles alone make no document
    EXPECT_EQ(html, nullptr);

    article.m_pBody = new CTextBlock(&page);
    article.m_pBody->m_strHtml = "<p>body 100%s</p>";
    auto* captioned = new CPicBlock(&page);
    captioned->m_pCaption = new CTextBlock(&page);
    captioned->m_pCaption->m_strHtml = "<p>cap</p>";
    article.m_arrPics.Add(captioned);
    article.m_arrPics.Add(new CPicBlock(&page));  // no caption

    EXPECT_EQ(article.MakeHtml(), 1);
    ASSERT_EQ(article.GetHtml(&html), S_OK);
    EXPECT_EQ(TakeBstr(html), "<html> <body> <p>body 100%s</p> </body> </html>");
    ASSERT_EQ(captioned->GetHtml(&html), S_OK);
    EXPECT_EQ(TakeBstr(html), "<html> <body> <p>cap</p> </body> </html>");
}

// Eight objects are counted: the article, the body, its two parts, the lead title, the picture,
// its caption and the caption's part.
TEST(ModelArticle, DeletesEverythingItOwns) {
    // A composite body with parts, a picture with a caption container holding
    // candidates, and titles: each deleted once (the sanitizer run sees the rest).
    using testing::Counted;
    CPageInfo page;
    int live = 0;
    auto article = std::make_unique<Counted<CArticle>>(&page, live);
    article->m_pBody = new Counted<CTextBlock>(&page, live);
    article->m_pBody->m_nLevel = 2;
    article->m_pBody->m_arrParts.Add(new Counted<CTextBlock>(&page, live));
    article->m_pBody->m_arrParts.Add(new Counted<CTextBlock>(&page, live));
    article->m_pLeadTitle = new Counted<CTextBlock>(&page, live);
    auto* pic = new Counted<CPicBlock>(&page, live);
    pic->m_pCaption = new Counted<CTextBlock>(&page, live);
    pic->m_pCaption->m_arrParts.Add(new Counted<CTextBlock>(&page, live));
    article->m_arrPics.Add(pic);
    ASSERT_EQ(live, 8);
    article.reset();
    EXPECT_EQ(live, 0);
}

}  // namespace
}  // namespace kestrum
