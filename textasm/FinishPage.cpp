// Block finishing: the page's records become the host's text and picture blocks.
#include "textasm/BlockCollector.h"

#include "model/PageInfo.h"
#include "model/PicBlock.h"
#include "model/TextBlock.h"
#include "image/Image.h"
#include "image/ImagePath.h"
#include "platform/Files.h"
#include "textasm/TextReadAhead.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {
namespace {

constexpr double kTitlePromotion = 1.2;  // × page mean font size
constexpr double kMinRotation = 0.01;    // degrees; below this a picture is upright
// Where the search for an outline's bounds starts (page units): the maxima from 0, the
// minima from these, ten times apart as hosts have always had them; an outline lying
// wholly beyond one keeps it as its side.
constexpr int32_t kPointsStartMinX = 10000000;
constexpr int32_t kPointsStartMinY = 100000000;

// The host's kind of a text block: the records and the host number their kinds apart.
int32_t TextKindOf(const CBaseBlock& b) { return b.m_nKind == kBlockTitle ? kTextTitle : kTextBody; }

// The rectangle a block shows the host: its outline's bounds when it has a real
// outline, else its character bounds (text) or its visible rectangle, turned by the
// picture's rotation (pictures).
Rect BlockRect(const CBaseBlock& b) {
    Rect rect = b.m_rcBound;
    if (b.m_nKind == kBlockPicture) {
        rect = b.m_rcBox;
        if (std::fabs(b.m_dAngle) > kMinRotation) {
            const int32_t cx = trunc32((double(rect.left) + rect.right) / 2);
            const int32_t cy = trunc32((double(rect.top) + rect.bottom) / 2);
            CImagePath::RotateRect(rect, cx, cy, b.m_dAngle);
        }
    }
    if (b.m_arrPoints.size() > 2) {
        rect = SearchedBounds(b.m_arrPoints, kPointsStartMinX, kPointsStartMinY);
    }
    return rect;
}

}  // namespace

void BlockCollector::Finish(CPageInfo* page, CTextBlockArray& texts, CPicBlockArray& pics) {
    double chars = 0.0, weighted = 0.0;
    // While a page loads, its text blocks are handed over as they are read; without a
    // read-ahead, they are all handed over now.
    std::vector<TextResult> results;
    if (ahead_) {
        results = ahead_->Take(blocks_.size());
    } else {
        TextReadAhead ahead(replaceCodes_, symbolCodes_);
        for (size_t i = 0; i < blocks_.size(); ++i)
            if (IsTextBlock(blocks_[i])) ahead.Offer(i, blocks_[i]);
        results = ahead.Take(blocks_.size());
    }

    for (size_t i = 0; i < blocks_.size(); ++i) {
        const CBaseBlock& b = blocks_[i];
        if (b.m_bSkip) continue;
        const Rect rect = BlockRect(b);

        if (IsTextBlock(b)) {
            TextResult& result = results[i];
            // A block LoadPage did not hand over: one the list held before it began.
            if (!result.read) result = ReadText(b, replaceCodes_, symbolCodes_);
            if (!result.stats) continue;
            auto text = std::make_unique<CTextBlock>(page);
            text->m_nKind = TextKindOf(b);
            text->m_nID = b.m_nID;
            text->m_nArticle = b.m_nArticle;
            text->m_strFontName = std::move(result.stats->fontName);
            text->m_dFontSize = result.stats->avgSize;
            text->m_strText = std::move(result.texts.text);
            text->m_strHtml = std::move(result.texts.html);
            text->m_nLayout = result.layout;
            text->m_rect = rect;
            // The reader keeps its blocks, and these lists, for as long as the page is loaded.
            text->SetLinesSource([&b, &replace = replaceCodes_, &symbol = symbolCodes_] {
                return RenderBlockLines(b, replace, symbol);
            });
            chars += double(b.m_arrChars.size());
            weighted += double(b.m_arrChars.size()) * text->m_dFontSize;
            texts.Add(text.release());
        } else if (b.m_nKind == kBlockPicture) {
            auto pic = std::make_unique<CPicBlock>(page);
            pic->m_nKind = kPicKind;
            pic->m_nID = b.m_nID;
            pic->m_nArticle = b.m_nArticle;
            pic->m_strName = b.m_strFileName;
            pic->m_strImagePath = b.m_strImagePath;
            if (!b.m_strImagePath.empty() && PathExists(b.m_strImagePath))
                pic->m_pImage = std::make_unique<CxImage>(b.m_strImagePath, CxImage::FindType(b.m_strImagePath));
            pic->m_rect = rect;
            pics.Add(pic.release());
        }
    }

    // A page without text has no mean size to speak of: 0 rather than 0 / 0.
    const double mean = chars > 0.0 ? weighted / chars : 0.0;
    if (page) page->m_dMeanTextSize = mean;
    for (CTextBlock* text : texts)
        if (text->m_nKind == kTextBody && text->m_dFontSize > kTitlePromotion * mean) text->m_nKind = kTextTitle;
}

}  // namespace kestrum
