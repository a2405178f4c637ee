#include "layout/NumberedArticles.h"

#include "layout/AssemblySteps.h"
#include "layout/Captions.h"
#include "layout/Composite.h"
#include "layout/StorySteps.h"
#include "model/Article.h"
#include "model/PageInfo.h"
#include "model/PicBlock.h"
#include "model/TextBlock.h"
#include "parser/ParserFile.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kestrum {
namespace {

constexpr int32_t kOutsideArticles = -1;  // the number of text the page file sets outside any story

// The blocks of one story number, each list in page order.
struct NumberedStory {
    int32_t number = 0;
    int32_t firstId = 0;  // block number of its first block: stories follow the page file
    std::vector<CTextBlock*> titles;
    std::vector<CTextBlock*> others;
};

// The number the page file gave each block. A caption takes its picture's number; a
// block the caption steps give back to the text returns to the story it was set in.
class BlockNumbers {
public:
    explicit BlockNumbers(const CTextBlockArray& texts) {
        for (const CTextBlock* block : texts) numbers_.emplace(block, block->m_nArticle);
    }
    void Restore(CTextBlockArray& texts) const {
        for (CTextBlock* block : texts)
            if (const auto it = numbers_.find(block); it != numbers_.end()) block->m_nArticle = it->second;
    }

private:
    std::unordered_map<const CTextBlock*, int32_t> numbers_;
};

bool InPageOrder(const CTextBlock* a, const CTextBlock* b) { return a->m_nID < b->m_nID; }

// The numbered blocks leave `texts`, sorted into their stories.
std::vector<NumberedStory> TakeStories(CTextBlockArray& texts) {
    std::vector<NumberedStory> stories;
    std::map<int32_t, size_t> byNumber;  // story number -> index in `stories`
    std::vector<CTextBlock*> outside;
    for (CTextBlock* block : texts) {
        if (block->m_nArticle == kOutsideArticles) {
            outside.push_back(block);
            continue;
        }
        const auto [at, added] = byNumber.emplace(block->m_nArticle, stories.size());
        if (added) stories.push_back({block->m_nArticle, block->m_nID, {}, {}});
        NumberedStory& story = stories[at->second];
        story.firstId = std::min(story.firstId, block->m_nID);
        (block->m_nKind == kTextTitle ? story.titles : story.others).push_back(block);
    }
    texts.Items() = std::move(outside);
    for (NumberedStory& story : stories) {
        std::stable_sort(story.titles.begin(), story.titles.end(), InPageOrder);
        std::stable_sort(story.others.begin(), story.others.end(), InPageOrder);
    }
    std::stable_sort(stories.begin(), stories.end(),
                     [](const NumberedStory& a, const NumberedStory& b) { return a.firstId < b.firstId; });
    return stories;
}

// The story's title lines form groups as an S2 page's titles do; the group with the
// largest main title heads the article, and the lines of any other group (a heading
// inside the story) are read with the body.
void PlaceTitles(CArticle& article, std::vector<CTextBlock*> titles, std::vector<CTextBlock*>& body,
                 double meanTextSize) {
    if (titles.empty()) return;
    CArticleArray groups;
    Assembly a{groups, meanTextSize};
    CTextBlockArray pool;
    pool.Items() = std::move(titles);
    BuildTitleArticles(a, pool);

    CArticle* head = groups[0];
    for (CArticle* group : groups)
        if (group->m_pMainTitle->m_dFontSize > head->m_pMainTitle->m_dFontSize) head = group;
    for (CArticle* group : groups) {
        if (group == head) {
            article.m_pLeadTitle = group->m_pLeadTitle;
            article.m_pMainTitle = group->m_pMainTitle;
            article.m_pSubTitle = group->m_pSubTitle;
        } else {
            for (CTextBlock* line : {group->m_pLeadTitle, group->m_pMainTitle, group->m_pSubTitle})
                if (line) body.push_back(line);
        }
        group->m_pLeadTitle = group->m_pMainTitle = group->m_pSubTitle = nullptr;
    }
    groups.DeleteAll();
}

// A block taken into an article answers with the article's number, its parts too.
void Renumber(CTextBlock& block, int32_t number) {
    block.m_nArticle = number;
    for (CTextBlock* part : block.m_arrParts) Renumber(*part, number);
}

void Renumber(CPicBlock& pic, int32_t number) {
    pic.m_nArticle = number;
    if (pic.m_pCaption) Renumber(*pic.m_pCaption, number);
}

}  // namespace

void BuildNumberedArticles(CArticleArray& articles, CTextBlockArray& texts, CPicBlockArray& pictures,
                           const CPageInfo& page, bool wholeStories) {
    const BlockNumbers given(texts);
    AttachCaptions(texts, pictures, page);
    if (wholeStories) {
        PreferNearestCaptions(pictures, texts, page);
        given.Restore(texts);
    }

    CArticleArray built;
    std::vector<int32_t> numbers;  // of the articles in `built`
    for (NumberedStory& story : TakeStories(texts)) {
        const CTextBlock* any = story.titles.empty() ? story.others.front() : story.titles.front();
        auto article = std::make_unique<CArticle>(any->m_pPageInfo);
        std::vector<CTextBlock*> body = std::move(story.others);
        PlaceTitles(*article, std::move(story.titles), body, page.m_dMeanTextSize);
        article->m_pBody = MergeBlocks(body);
        built.Add(article.release());
        numbers.push_back(story.number);
    }

    Assembly a{built, page.m_dMeanTextSize};
    AttachPictures(a, pictures);
    if (wholeStories) FollowPictureColumns(built, pictures, page);
    for (size_t i = 0; i < numbers.size(); ++i) {
        CArticle& article = *built[int(i)];
        for (CPicBlock* pic : article.m_arrPics) Renumber(*pic, numbers[i]);
        ResolveMainLayout(article);
    }
    articles.Append(built);
    built.RemoveAll();
}

void CParserFile::BuildNumberedArticles() {
    kestrum::BuildNumberedArticles(*m_pArticles, m_arrTextBlocks, m_arrPicBlocks, *m_pPageInfo,
                                   (m_dwOptions & KESTRUM_OPTION_STORIES) != 0);
    FinishArticles();
}

}  // namespace kestrum
