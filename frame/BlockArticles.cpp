/*
 * Answers a block's article number by finding the block in the adaptor's page index and reading
 * its m_nArticle field; both getters share one template. IUnknown calls go to the controlling
 * object.
 */
#include "frame/BlockArticles.h"

#include "frame/PageBlocks.h"
#include "model/PicBlock.h"
#include "model/TextBlock.h"

namespace kestrum {

namespace {

template <class Block>
HRESULT ArticleOf(const Block* found, bool given, LONG* pArticle) {
    // A null block or a null out pointer gives E_POINTER, and a block not found in the index gives
    // E_INVALIDARG; *pArticle is written only on success.
    if (!given || !pArticle) return E_POINTER;
    if (!found) return E_INVALIDARG;
    *pArticle = found->m_nArticle;
    return S_OK;
}

}  // namespace

HRESULT CBlockArticles::QueryInterface(REFIID riid, void** ppv) { return m_pControlling->QueryInterface(riid, ppv); }
ULONG CBlockArticles::AddRef() { return m_pControlling->AddRef(); }
ULONG CBlockArticles::Release() { return m_pControlling->Release(); }

HRESULT CBlockArticles::GetTextBlockArticle(ITextBlock* pBlock, LONG* pArticle) {
    return ArticleOf(m_blocks.FindText(pBlock), pBlock != nullptr, pArticle);
}

HRESULT CBlockArticles::GetPicBlockArticle(IPicBlock* pBlock, LONG* pArticle) {
    return ArticleOf(m_blocks.FindPicture(pBlock), pBlock != nullptr, pArticle);
}

}  // namespace kestrum
