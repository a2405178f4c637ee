// The PostScript reader's collector: the records its handlers hand over become the
// page's blocks, numbered as the host sees them, and each text block goes to the text
// read-ahead while the page is read on; at the end the blocks become the host's text
// and picture blocks (block finishing).
#pragma once

#include "image/ImagePath.h"
#include "model/BlockLists.h"
#include "pscontent/Collector.h"
#include "pscontent/Records.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {

class CPageInfo;
class TextReadAhead;

class BlockCollector final : public PageCollector {
public:
    // The image file a placed picture's file name is found as; empty when none.
    using PictureFinder = std::function<std::string(const std::string& fileName)>;

    // The lists are the reader's and lent for the collector's life.
    BlockCollector(BlockList& blocks, std::vector<std::unique_ptr<CImagePath>>& pictures,
                   const std::vector<St_ReplaceCode>& replaceCodes, const std::vector<St_ReplaceCode>& symbolCodes,
                   PictureFinder findPicture);
    BlockCollector(const BlockCollector&) = delete;
    BlockCollector& operator=(const BlockCollector&) = delete;

    void Text(CBaseBlock& block) override;
    void RuleOrBox(CBaseBlock&& block) override;
    void Picture(CBaseBlock&& block, int32_t outlineShape) override;
    void Document(CBaseBlock&& block) override;
    size_t Count() const override { return blocks_.size(); }

    // For as long as `ahead` is lent (null ends it), text blocks are handed to it as
    // they come, to be read while the page is read on.
    void ReadAheadWith(TextReadAhead* ahead) { ahead_ = ahead; }

    // Makes the host's text and picture blocks from the page's blocks, the text from
    // the read-ahead where it read it; sets the page's mean text size and promotes
    // body text clearly larger than it to titles.
    void Finish(CPageInfo* page, CTextBlockArray& texts, CPicBlockArray& pics);

private:
    // The number a new block is given. The host sees the typesetting system's numbers:
    // text blocks, rules, boxes and embedded documents carry the count of blocks
    // before them minus one (the first block of a page is -1), placed pictures the
    // count itself. Both are kept: hosts and the exports they stored carry them.
    enum class Numbering { kCountLessOne, kCount };
    int32_t NextNumber(Numbering numbering) const;
    void Add(CBaseBlock&& block, Numbering numbering);

    BlockList& blocks_;
    std::vector<std::unique_ptr<CImagePath>>& pictures_;
    const std::vector<St_ReplaceCode>& replaceCodes_;
    const std::vector<St_ReplaceCode>& symbolCodes_;
    PictureFinder findPicture_;
    TextReadAhead* ahead_ = nullptr;
};

}  // namespace kestrum
