// The collector the PostScript handlers hand their records to: the numbers the host
// sees, the picture references it keeps beside the blocks, and the seam a test can
// plug a collector of its own into.
#include "pscontent/PageBody.h"
#include "psscan/PageFile.h"
#include "textasm/BlockCollector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrum {
namespace {

CBaseBlock OfKind(int32_t kind) {
    CBaseBlock block;
    block.m_nKind = kind;
    return block;
}

// Text, rules and embedded documents are numbered with the count of blocks before
// them minus one, placed pictures with the count itself: the first block of a page
// is -1, and a picture shares its number with the block after it.
TEST(BlockCollector, NumbersBlocksAsTheHostSeesThem) {
    BlockList blocks;
    std::vector<std::unique_ptr<CImagePath>> pictures;
    const std::vector<St_ReplaceCode> none;
    std::vector<std::string> asked;
    BlockCollector collector(blocks, pictures, none, none, [&](const std::string& name) {
        asked.push_back(name);
        return std::string();
    });

    CBaseBlock text = OfKind(kBlockBody);
    text.m_arrChars.resize(3);
    collector.Text(text);
    collector.RuleOrBox(OfKind(kBlockRuleOrBox));
    CBaseBlock picture = OfKind(kBlockPicture);
    picture.m_strFileName = "a.tif";
    collector.Picture(std::move(picture), kShapeRect);
    CBaseBlock document = OfKind(kBlockPicture);
    document.m_strImagePath = "doc.eps";
    collector.Document(std::move(document));
    collector.Text(text);

    std::vector<int32_t> numbers;
    for (const CBaseBlock& b : blocks) numbers.push_back(b.m_nID);
    EXPECT_EQ(numbers, (std::vector<int32_t>{-1, 0, 2, 2, 3}));
    EXPECT_EQ(collector.Count(), 5u);
    // The text's characters moved into the first block; the handler's record is left empty.
    EXPECT_EQ(blocks[0].m_arrChars.size(), 3u);
    EXPECT_TRUE(text.m_arrChars.empty());
    EXPECT_EQ(asked, (std::vector<std::string>{"a.tif"}));  // documents name their preview themselves
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[1]->m_strImagePath, "doc.eps");
}

// The handlers talk to the collector alone: a recording one sees the records in
// reading order, and no block list is needed.
class Recording final : public PageCollector {
public:
    void Text(CBaseBlock& block) override {
        seen.push_back("text " + std::to_string(block.m_arrChars.size()));
        block.m_arrChars.clear();
    }
    void RuleOrBox(CBaseBlock&& block) override {
        seen.push_back("rule or box " + std::to_string(block.m_rcBox.right));
    }
    void Picture(CBaseBlock&& block, int32_t) override { seen.push_back("picture " + block.m_strFileName); }
    void Document(CBaseBlock&&) override { seen.push_back("document"); }
    size_t Count() const override { return seen.size(); }
    std::vector<std::string> seen;
};

TEST(BlockCollector, HandlersHandTheirRecordsToAnyCollector) {
    const std::string body =
        "[1 0 0 1 100 200] concat\n"
        "/JBHGSS findfont [920 0 0 -920 0 0] makefont setfont\n"
        "0 0 m (\xB0\xA1\xB0\xA2) [920 920 ] fxs\n"
        "1 2 30 40 rectfill\n"
        "[1 0 0 1 -100 -200] concat\n";
    PageFile file(body);
    file.SetBodyStart(0);
    PsPageState state;
    Recording out;
    PageBody handlers(file, state, out);
    ASSERT_TRUE(handlers.ReadArticle(1, 0, 0));
    EXPECT_EQ(out.seen, (std::vector<std::string>{"rule or box 131", "text 2"}));
    EXPECT_EQ(state.m_strPrevLine, "[1 0 0 1 -100 -200] concat");
}

}  // namespace
}  // namespace kestrum
