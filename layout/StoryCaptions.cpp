// A caption sits closer to its photo than the paragraph that ends above it or goes on
// below it: the grouping's caption choice prefers the block that matches the photo's
// width best, which on a photo set between two paragraphs of a column is the paragraph.
#include "layout/StorySteps.h"

#include "layout/Captions.h"
#include "model/PicBlock.h"
#include "model/TextBlock.h"

#include <optional>
#include <vector>

namespace kestrum {
namespace {

// Page units between the block and the picture's edge on the side it stands; 0 inside.
std::optional<double> EdgeGap(const CTextBlock& text, const CPicBlock& pic, const CPageInfo& page) {
    const auto relation = RelateToPicture(text, pic, page);
    if (!relation) return std::nullopt;
    const Rect& t = text.m_rect;
    const Rect& p = pic.m_rect;
    switch (relation->side) {
    case kCaptionAbove:
        return double(p.top) - t.bottom;
    case kCaptionBelow:
        return double(t.top) - p.bottom;
    case kCaptionLeft:
        return double(p.left) - t.right;
    case kCaptionRight:
        return double(t.left) - p.right;
    default:
        return 0.0;
    }
}

}  // namespace

void PreferNearestCaptions(CPicBlockArray& pictures, CTextBlockArray& texts, const CPageInfo& page) {
    auto& loose = texts.Items();
    for (CPicBlock* pic : pictures) {
        CTextBlock* caption = pic->m_pCaption;
        if (!caption) continue;
        const auto captionGap = EdgeGap(*caption, *pic, page);
        if (!captionGap) continue;
        CTextBlock* nearest = nullptr;
        double nearestGap = *captionGap;
        for (CTextBlock* text : loose) {
            if (text->m_nKind == kTextTitle || text->m_dFontSize > caption->m_dFontSize) continue;
            const auto gap = EdgeGap(*text, *pic, page);
            if (gap && *gap < nearestGap) nearest = text, nearestGap = *gap;
        }
        if (!nearest) continue;
        std::erase(loose, nearest);
        loose.push_back(caption);
        pic->m_pCaption = nearest;
    }
}

}  // namespace kestrum
