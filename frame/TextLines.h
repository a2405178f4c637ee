// The adaptor's line extension (ITextLines): the printed lines and character boxes of
// the loaded page's text blocks, looked up in the adaptor's index of them.
#pragma once

#include <kestrum/kestrum.h>

#include "model/PrintedLines.h"

#include <string>
#include <vector>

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
    void ForgetPage();

private:
    // The UTF-16 text of a line's characters, and where each character's text starts in it.
    struct LineText {
        std::u16string text;
        std::vector<LONG> starts;  // one per character, and the end
    };

    // The block's lines; null when the pointer is no text block of the loaded page.
    const PrintedLines* LinesOf(const ITextBlock* block);
    // Line `line` of the block, or null (with the result code in *hr) when there is none.
    const PrintedLine* LineOf(const ITextBlock* block, LONG line, HRESULT* hr);
    // The text of line `line` of the current block, which LineOf found: a host asks for
    // a line and then for its characters, and both need it.
    const LineText& TextOf(LONG line);

    IUnknown* m_pControlling;
    const CPageBlocks& m_blocks;
    // The block last asked for and its lines: a host reads a block's lines one after
    // another, and a page's lines held at once would cost as much as its characters.
    // A block's stored lines are used in place; others (a composite's, gathered from its
    // parts, or a reader's worked out from its characters) are held in m_worked.
    const CTextBlock* m_pCurrent = nullptr;
    const PrintedLines* m_pCurrentLines = nullptr;
    PrintedLines m_worked;
    LONG m_nTextLine = -1;  // the line of the current block m_text holds, -1 for none
    LineText m_text;
};

}  // namespace kestrum
