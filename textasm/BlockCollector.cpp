/*
 * Turns each record a page handler hands over into an entry of the page's block list, numbered
 * through NextNumber. Placed pictures and embedded documents also become a CImagePath, in points,
 * in the picture list. While a read-ahead is lent, each text block is offered to it by its index
 * in the list.
 */
#include "textasm/BlockCollector.h"

#include "platform/Rect.h"
#include "textasm/TextReadAhead.h"

#include <utility>

namespace kestrum {

BlockCollector::BlockCollector(BlockList& blocks, std::vector<std::unique_ptr<CImagePath>>& pictures,
                               const std::vector<St_ReplaceCode>& replaceCodes,
                               const std::vector<St_ReplaceCode>& symbolCodes, PictureFinder findPicture)
    : blocks_(blocks),
      pictures_(pictures),
      replaceCodes_(replaceCodes),
      symbolCodes_(symbolCodes),
      findPicture_(std::move(findPicture)) {}

int32_t BlockCollector::NextNumber(Numbering numbering) const {
    const int32_t count = static_cast<int32_t>(blocks_.size());
    // With three blocks already listed, a placed picture is numbered 3, while a text block, rule
    // or document is numbered 2.
    return numbering == Numbering::kCount ? count : count - 1;
}

void BlockCollector::Add(CBaseBlock&& block, Numbering numbering) {
    block.m_nID = NextNumber(numbering);
    blocks_.push_back(std::move(block));
}

void BlockCollector::Text(CBaseBlock& block) {
    block.m_nID = NextNumber(Numbering::kCountLessOne);
    // The characters move into the added copy; the handler starts the next block afresh.
    std::vector<St_WordInfo> chars = std::move(block.m_arrChars);
    block.m_arrChars.clear();
    // The copy carries only the block's other fields, since its characters were moved out. `added`
    // is used at once, before a later emplace could move the list.
    CBaseBlock& added = blocks_.emplace_back(block);
    added.m_arrChars = std::move(chars);
    // The index offered is the added block's place in the list; blocks IsTextBlock rejects are not
    // offered.
    if (ahead_ && IsTextBlock(added)) ahead_->Offer(blocks_.size() - 1, added);
}

void BlockCollector::RuleOrBox(CBaseBlock&& block) { Add(std::move(block), Numbering::kCountLessOne); }

void BlockCollector::Picture(CBaseBlock&& block, int32_t outlineShape) {
    // The finder's answer is kept on the block as well as given to the image; it is empty when no
    // file is found.
    block.m_strImagePath = findPicture_(block.m_strFileName);
    auto picture = std::make_unique<CImagePath>(PageUnitsToPoints(block.m_rcBox), block.m_strFileName.c_str(),
                                                PageUnitsToPoints(block.m_rcBound));
    picture->SetImage(block.m_strImagePath, block.m_dAngle, true);
    picture->m_nShape = outlineShape;
    // An outline needs more than two points; with fewer, the picture keeps none.
    if (block.m_arrPoints.size() > 2)
        for (const Point& p : block.m_arrPoints)
            picture->m_arrOutline.push_back(MakePoint(PageUnitsToPoints(p.x), PageUnitsToPoints(p.y)));
    // The picture is listed before its block, and the block is numbered with the count itself.
    pictures_.push_back(std::move(picture));
    Add(std::move(block), Numbering::kCount);
}

void BlockCollector::Document(CBaseBlock&& block) {
    auto picture = std::make_unique<CImagePath>(PageUnitsToPoints(block.m_rcBox), block.m_strFileName.c_str(),
                                                PageUnitsToPoints(block.m_rcBound));
    // A document takes the image path the record carries, not one from the finder, and is never
    // turned.
    picture->SetImage(block.m_strImagePath, 0.0, true);
    pictures_.push_back(std::move(picture));
    Add(std::move(block), Numbering::kCountLessOne);
}

}  // namespace kestrum
