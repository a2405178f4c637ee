// The adaptor's article-number extension (IBlockArticles): it answers for the blocks
// of the loaded page, looked up in the adaptor's index of them.
#pragma once

#include <kestrum/kestrum.h>

namespace kestrum {

class CPageBlocks;

class CBlockArticles final : public IBlockArticles {
public:
    // IUnknown calls go to `controlling`, the adaptor's identity; `blocks` is the
    // adaptor's index, which outlives this object.
    CBlockArticles(IUnknown* controlling, const CPageBlocks& blocks) : m_pControlling(controlling), m_blocks(blocks) {}
    CBlockArticles(const CBlockArticles&) = delete;
    CBlockArticles& operator=(const CBlockArticles&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTextBlockArticle(ITextBlock* pBlock, LONG* pArticle) override;
    HRESULT GetPicBlockArticle(IPicBlock* pBlock, LONG* pArticle) override;

private:
    IUnknown* m_pControlling;
    const CPageBlocks& m_blocks;
};

}  // namespace kestrum
