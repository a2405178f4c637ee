// Article assembly without grouping: every block of the page becomes an article of its own.
#include "parser/ParserFile.h"

#include "model/Article.h"
#include "model/PageInfo.h"
#include "model/PicBlock.h"
#include "model/TextBlock.h"
#include "platform/Debug.h"

#include <memory>
#include <string>

namespace kestrum {
namespace {

// A null role adds nothing; otherwise it appends " role #id [left top right bottom]", so an
// article's line lists only the roles it has.
void AppendBlock(std::string& line, const char* role, const CTextBlock* block) {
    if (!block) return;
    const Rect& r = block->m_rect;
    line += std::string(" ") + role + " #" + std::to_string(block->m_nID) + " [" + std::to_string(r.left) + " " +
            std::to_string(r.top) + " " + std::to_string(r.right) + " " + std::to_string(r.bottom) + "]";
}

// KESTRUM_DEBUG=layout: the blocks the article at `index` was given, by role.
void TraceArticle(int index, const CArticle& article) {
    std::string line;
    AppendBlock(line, "lead", article.m_pLeadTitle);
    AppendBlock(line, "main", article.m_pMainTitle);
    AppendBlock(line, "sub", article.m_pSubTitle);
    AppendBlock(line, "body", article.m_pBody);
    for (const CPicBlock* pic : article.m_arrPics) line += " picture #" + std::to_string(pic->m_nID);
    DebugLine(kDebugLayout, "article %d:%s", index, line.c_str());
}

}  // namespace

// Texts become articles first, then pictures, so each text article comes before every picture
// article in the list and gets a lower index below.
void CParserFile::MakeSingleArticles() {
    for (CTextBlock* block : m_arrTextBlocks) {
        auto article = std::make_unique<CArticle>(block->m_pPageInfo);
        article->m_pBody = block;
        m_pArticles->Add(article.release());
    }
    // The articles now hold these blocks; the loose list is cleared so no block stays in both, and
    // only after the loop, which walks this list.
    m_arrTextBlocks.RemoveAll();
    for (CPicBlock* pic : m_arrPicBlocks) {
        auto article = std::make_unique<CArticle>(pic->m_pPageInfo);
        article->m_arrPics.Add(pic);
        m_pArticles->Add(article.release());
    }
    m_arrPicBlocks.RemoveAll();
    FinishArticles();
}

void CParserFile::FinishArticles() {
    // The index runs over every article in the list, including any appended before this call.
    int index = 0;
    for (CArticle* article : *m_pArticles) {
        if (DebugOn(kDebugLayout)) TraceArticle(index, *article);
        // An article without page info counts as page 0.
        const int32_t pageNo = article->m_pPageInfo ? article->m_pPageInfo->m_nPageNo : 0;
        // Page number in the high 16 bits, index in the low 16: page 3, index 5 gives 3 << 16 | 5
        // = 196613.
        article->m_nID =
            static_cast<int32_t>(static_cast<uint32_t>(pageNo) << 16 | (static_cast<uint32_t>(index) & 0xFFFF));
        article->MakeHtml();
        ++index;
    }
}

}  // namespace kestrum
