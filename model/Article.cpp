/*
 * Serves one article to the host: its title and body blocks by role, its pictures, and its body's
 * HTML wrapped in a fixed document template. Each list call builds a fresh list, runs inside
 * Guarded so nothing throws across the interface, and hands the list out only when it holds
 * something. GetHtml answers only after MakeHtml has set m_bHtml. The destructor deletes the four
 * role blocks through a temporary CTextBlockArray, so DeleteAll also reaches their parts.
 */
#include "model/Article.h"

#include "model/Boundary.h"
#include "model/PageInfo.h"
#include "model/PicBlock.h"
#include "model/TextBlock.h"

#include <memory>

namespace kestrum {

namespace {

// The highest part number; GetTextBlocks refuses anything above it before building a list.
constexpr ULONG kLastPart = KESTRUM_PART_BODY;

// The article's HTML document around one fragment (the template "<html> <body> %s </body> </html>").
std::string HtmlDocument(const std::string& fragment) { return "<html> <body> " + fragment + " </body> </html>"; }

// An article's lists go out only when they hold something.
template <class List>
HRESULT HandOutUnlessEmpty(std::unique_ptr<List> list, IBlockList** ppList) {
    // The empty list is freed here by the unique_ptr, and the host sees a null list with E_FAIL.
    if (list->IsEmpty()) {
        *ppList = nullptr;
        return E_FAIL;
    }
    // release passes ownership on to HandOutList; the unique_ptr no longer frees it.
    return HandOutList(list.release(), ppList);
}

}  // namespace

CArticle::CArticle(CPageInfo* pPageInfo) : m_pPageInfo(pPageInfo) {}

CArticle::~CArticle() {
    // Null roles are skipped, so an article with only a body deletes just that block.
    CTextBlockArray texts;
    for (CTextBlock* block : {m_pMainTitle, m_pSubTitle, m_pLeadTitle, m_pBody})
        if (block) texts.Add(block);
    texts.DeleteAll();
    m_arrPics.DeleteAll();
}

HRESULT CArticle::ReservedProp1(void*) { return E_FAIL; }
HRESULT CArticle::ReservedProp2(LONG, LONG) { return E_FAIL; }

LONG CArticle::GetPageNo() { return m_pPageInfo ? m_pPageInfo->GetPageNo() : 0; }

HRESULT CArticle::GetTextBlocks(IBlockList** ppList, ULONG nPart) {
    if (!ppList) return E_POINTER;
    // *ppList is left untouched on this path.
    if (nPart > kLastPart) return E_FAIL;
    return Guarded([&] {
        auto list = std::make_unique<CTextBlockArray>();
        auto add = [&](CTextBlock* block) {
            if (block) list->Add(block);
        };
        switch (nPart) {
        case KESTRUM_PART_ALL:
            // The list order is lead, main, sub title, then body, which differs from the field
            // order; absent roles are left out, and if all are absent the call fails.
            for (CTextBlock* block : {m_pLeadTitle, m_pMainTitle, m_pSubTitle, m_pBody}) add(block);
            break;
        case KESTRUM_PART_MAIN_TITLE:
            add(m_pMainTitle);
            break;
        case KESTRUM_PART_LEAD_TITLE:
            add(m_pLeadTitle);
            break;
        case KESTRUM_PART_SUB_TITLE:
            add(m_pSubTitle);
            break;
        case KESTRUM_PART_BODY:
            add(m_pBody);
            break;
        }
        return HandOutUnlessEmpty(std::move(list), ppList);
    });
}

HRESULT CArticle::GetPicBlocks(IBlockList** ppList) {
    if (!ppList) return E_POINTER;
    return Guarded([&] {
        auto list = std::make_unique<CPicBlockArray>();
        list->Append(m_arrPics);
        return HandOutUnlessEmpty(std::move(list), ppList);
    });
}

HRESULT CArticle::GetHtml(BSTR* pHtml) {
    if (!pHtml) return E_POINTER;
    // m_bHtml starts false and only MakeHtml sets it, so before MakeHtml this fails even when the
    // body has HTML.
    if (!m_bHtml || !m_pBody) return E_FAIL;
    return Guarded([&] { return StoreBstr(pHtml, HtmlDocument(m_pBody->m_strHtml)); });
}

LONG CArticle::GetID() { return m_nID; }

int CArticle::MakeHtml() {
    // True only for a body with a non-empty fragment.
    m_bHtml = m_pBody && !m_pBody->m_strHtml.empty();
    for (CPicBlock* pic : m_arrPics) {
        if (!pic || !pic->m_pCaption || pic->m_pCaption->m_strHtml.empty()) continue;
        // Each caption's fragment is replaced in place, so CPicBlock::GetHtml hands out a whole
        // document afterwards; captions with no HTML keep their empty string.
        pic->m_pCaption->m_strHtml = HtmlDocument(pic->m_pCaption->m_strHtml);
    }
    return 1;
}

}  // namespace kestrum
