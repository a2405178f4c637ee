// The page's own furniture, kept out of its stories: the head row across the top (a
// masthead or a running head) and the small print at the foot.
#include "layout/StorySteps.h"

#include "layout/AssembleBlocks.h"
#include "model/Article.h"
#include "model/PageInfo.h"
#include "model/PicBlock.h"
#include "model/TextBlock.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kestrum {
namespace {

constexpr double kHeadRowDepth = 0.15;  // × page height: a head row ends above this
constexpr double kHeadRowWidth = 0.7;   // × page width: a head row runs across the page
constexpr double kSmallType = 0.95;     // × mean text size: running heads, dates and imprints are set smaller
constexpr double kNameplate = 1.25;     // × the largest title under it: a nameplate outsizes every headline
constexpr double kFootTop = 0.95;       // × page height: the foot's lines start below this

// A block in the search for the head row.
struct RowBlock {
    Rect rect;
    double textSize = 0;  // 0 for a picture
    bool title = false;
};

void AddPlainBlocks(const CTextBlock* block, std::vector<RowBlock>& out) {
    if (!block) return;
    if (block->m_arrParts.IsEmpty()) {
        out.push_back({block->m_rect, block->m_dFontSize, block->m_nKind == kTextTitle});
        return;
    }
    for (const CTextBlock* part : block->m_arrParts) AddPlainBlocks(part, out);
}

// The depth of the page's first row: the top of the page down to the first gap that
// runs across its whole width. 0 when there is no such gap.
int32_t FirstRowBottom(std::vector<RowBlock> blocks) {
    std::sort(blocks.begin(), blocks.end(),
              [](const RowBlock& a, const RowBlock& b) { return a.rect.top < b.rect.top; });
    if (blocks.empty()) return 0;
    int32_t bottom = blocks.front().rect.bottom;
    for (const RowBlock& b : blocks) {
        if (b.rect.top > bottom) return bottom;
        bottom = std::max(bottom, b.rect.bottom);
    }
    return 0;
}

// Whether the row is a page's head rather than a story's first lines: it runs across
// the page and holds a nameplate, or lines set small as dates and running heads are.
bool IsHeadRow(const std::vector<RowBlock>& row, const std::vector<RowBlock>& below, const CPageInfo& page) {
    if (row.size() < 2) return false;
    int32_t left = row.front().rect.left, right = row.front().rect.right;
    double smallest = 0, largestTitle = 0, largestBelow = 0;
    for (const RowBlock& b : row) {
        left = std::min(left, b.rect.left);
        right = std::max(right, b.rect.right);
        if (b.textSize > 0 && (smallest == 0 || b.textSize < smallest)) smallest = b.textSize;
        if (b.title) largestTitle = std::max(largestTitle, b.textSize);
    }
    for (const RowBlock& b : below)
        if (b.title) largestBelow = std::max(largestBelow, b.textSize);
    if (double(right) - left < kHeadRowWidth * page.m_dWidth) return false;
    const bool nameplate = largestTitle > 0 && largestTitle >= kNameplate * largestBelow;
    const bool smallType = smallest > 0 && smallest < kSmallType * page.m_dMeanTextSize;
    return nameplate || smallType;
}

}  // namespace

void ExtractPageHead(CTextBlockArray& texts, CPicBlockArray& pictures, const CArticleArray& header,
                     const CPageInfo& page, CArticleArray& head) {
    std::vector<RowBlock> all;
    for (const CTextBlock* text : texts) AddPlainBlocks(text, all);
    for (const CPicBlock* pic : pictures) all.push_back({pic->m_rect});
    for (const CArticle* a : header) {
        for (const CTextBlock* block : {a->m_pLeadTitle, a->m_pMainTitle, a->m_pSubTitle, a->m_pBody})
            AddPlainBlocks(block, all);
        for (const CPicBlock* pic : a->m_arrPics) all.push_back({pic->m_rect});
    }
    const int32_t bottom = FirstRowBottom(all);
    if (bottom <= 0 || bottom > kHeadRowDepth * page.m_dHeight) return;
    std::vector<RowBlock> row, below;
    for (const RowBlock& b : all) (b.rect.top <= bottom ? row : below).push_back(b);
    if (!IsHeadRow(row, below, page)) return;

    CTextBlockArray rowTexts;
    CPicBlockArray rowPictures;
    auto& t = texts.Items();
    auto& p = pictures.Items();
    for (CTextBlock* text : t)
        if (text->m_rect.top <= bottom) rowTexts.Add(text);
    for (CPicBlock* pic : p)
        if (pic->m_rect.top <= bottom) rowPictures.Add(pic);
    std::erase_if(t, [&](const CTextBlock* text) { return text->m_rect.top <= bottom; });
    std::erase_if(p, [&](const CPicBlock* pic) { return pic->m_rect.top <= bottom; });
    AssembleBlocks(head, rowTexts, &rowPictures, page);
}

void ExtractFootLines(CTextBlockArray& texts, const CPageInfo& page, CArticleArray& foot) {
    auto& items = texts.Items();
    std::erase_if(items, [&](CTextBlock* text) {
        if (text->m_nKind != kTextBody || !(text->m_rect.top > kFootTop * page.m_dHeight) ||
            !(text->m_dFontSize < kSmallType * page.m_dMeanTextSize))
            return false;
        auto article = std::make_unique<CArticle>(text->m_pPageInfo);
        article->m_pBody = text;
        foot.Add(article.release());
        return true;
    });
}

}  // namespace kestrum
