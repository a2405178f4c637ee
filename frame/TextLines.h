// The adaptor's line extension (ITextLines): the printed lines and character boxes of
// the loaded page's text blocks, looked up in the adaptor's index of them.
#pragma once

#include <kestrum/kestrum.h>

#include "model/PrintedLines.h"

#include <unordered_map>

namespace kestrum {

class CPageBlocks;
class CTextBlock;

class CTextLines final : public ITextLines {
public:
    // IUnknown calls go to `controlling`, the adaptor's identity; `blocks` is the
    // adaptor's index, which outlives this object.
    CTextLines(IUnknown* controlling, const CPageBlocks& blocks) : m_pControlling(controlling), m_blocks(blocks) {}
    CTextLines(const CTextLines&) = delete;
    CTextLines& operator=(const CTextLines&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetLineCount(ITextBlock* pBlock, LONG* pCount) override;
    HRESULT GetLine(ITextBlock* pBlock, LONG nLine, KESTRUM_TEXT_LINE* pLine, BSTR* pText) override;
    HRESULT GetLineChars(ITextBlock* pBlock, LONG nLine, LONG nMax, KESTRUM_TEXT_CHAR* pChars, LONG* pCount) override;

    // The page's blocks are gone or about to go.
    void ForgetPage() { m_composites.clear(); }

private:
    // The block's lines; null when the pointer is no text block of the loaded page.
    const PrintedLines* LinesOf(const ITextBlock* block);
    // Line `line` of the block, or null (with the result code in *hr) when there is none.
    const PrintedLine* LineOf(const ITextBlock* block, LONG line, HRESULT* hr);

    IUnknown* m_pControlling;
    const CPageBlocks& m_blocks;
    // A composite's lines are its parts', gathered when first asked for.
    std::unordered_map<const CTextBlock*, PrintedLines> m_composites;
};

}  // namespace kestrum
