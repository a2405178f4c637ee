/*
 * Answers the line extension for the adaptor: each call maps the host's ITextBlock pointer to a
 * block through the adaptor's CPageBlocks index. It caches the last block's lines, either stored
 * in the block or gathered into m_worked, and the UTF-16 text of one line of it. GetLine and
 * GetLineChars both call LineOf, which sets the current block and checks the line number, then
 * TextOf, which reuses the text when the same line is asked for again. ForgetPage drops both
 * caches; LinesOf calls it whenever the block changes.
 */
#include "frame/TextLines.h"

#include "frame/PageBlocks.h"
#include "model/Boundary.h"
#include "model/TextBlock.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

// IUnknown goes to the controlling object, so this object keeps no count of its own.
HRESULT CTextLines::QueryInterface(REFIID riid, void** ppv) { return m_pControlling->QueryInterface(riid, ppv); }
ULONG CTextLines::AddRef() { return m_pControlling->AddRef(); }
ULONG CTextLines::Release() { return m_pControlling->Release(); }

void CTextLines::ForgetPage() {
    m_pCurrent = nullptr;
    m_pCurrentLines = nullptr;
    m_worked = PrintedLines();
    m_nTextLine = -1;
}

const CTextLines::LineText& CTextLines::TextOf(LONG index) {
    // The cache is keyed by line number alone; that holds because switching blocks calls
    // ForgetPage, which sets m_nTextLine to -1.
    if (index == m_nTextLine) return m_text;
    // If building the text throws midway, the partial text is not later taken for line `index`.
    m_nTextLine = -1;  // until it is whole
    const PrintedLine& line = m_pCurrentLines->Lines()[static_cast<size_t>(index)];
    m_text.text.clear();
    m_text.starts.clear();
    m_text.starts.reserve(line.charCount + 1);
    for (uint32_t i = 0; i < line.charCount; ++i) {
        const PrintedChar& c = m_pCurrentLines->Chars()[line.firstChar + i];
        // Example: three characters whose text widens to 1, 2 and 1 UTF-16 units give starts {0,
        // 1, 3, 4}.
        m_text.starts.push_back(static_cast<LONG>(m_text.text.size()));
        // Each character has its own byte range in the whole text.
        m_text.text += NarrowToWide(std::string_view(m_pCurrentLines->Text()).substr(c.textStart, c.textLength));
    }
    m_text.starts.push_back(static_cast<LONG>(m_text.text.size()));
    m_nTextLine = index;
    return m_text;
}

const PrintedLines* CTextLines::LinesOf(const ITextBlock* block) {
    const CTextBlock* found = m_blocks.FindText(block);
    if (!found) return nullptr;
    // The same block again reuses its lines without working them out anew.
    if (found == m_pCurrent) return m_pCurrentLines;
    // Switching blocks empties m_worked and the line text before the new block's lines are taken.
    ForgetPage();
    const PrintedLines* lines = found->StoredLines();
    if (!lines) {
        // A block without stored lines has them appended to m_worked, which ForgetPage has just
        // emptied.
        found->AppendPrintedLines(m_worked);
        lines = &m_worked;
    }
    m_pCurrent = found;
    m_pCurrentLines = lines;
    return lines;
}

const PrintedLine* CTextLines::LineOf(const ITextBlock* block, LONG line, HRESULT* hr) {
    const PrintedLines* lines = LinesOf(block);
    // An unknown block and a line number out of range both give E_INVALIDARG.
    if (!lines || line < 0 || static_cast<size_t>(line) >= lines->Lines().size()) {
        *hr = E_INVALIDARG;
        return nullptr;
    }
    return &lines->Lines()[static_cast<size_t>(line)];
}

HRESULT CTextLines::GetLineCount(ITextBlock* pBlock, LONG* pCount) {
    if (!pBlock || !pCount) return E_POINTER;
    return Guarded([&] {
        const PrintedLines* lines = LinesOf(pBlock);
        if (!lines) return E_INVALIDARG;
        *pCount = static_cast<LONG>(lines->Lines().size());
        return S_OK;
    });
}

HRESULT CTextLines::GetLine(ITextBlock* pBlock, LONG nLine, KESTRUM_TEXT_LINE* pLine, BSTR* pText) {
    if (!pBlock || !pLine) return E_POINTER;
    return Guarded(
        [&] {
            HRESULT hr = S_OK;
            const PrintedLine* line = LineOf(pBlock, nLine, &hr);
            if (!line) return hr;
            // LineOf has set m_pCurrentLines to this block's lines and checked nLine, which TextOf
            // relies on.
            const LineText& text = TextOf(nLine);
            if (pText) {
                BSTR made = SysAllocStringLen(text.text.data(), static_cast<UINT>(text.text.size()));
                // On this failure neither *pText nor *pLine is written.
                if (!made) return E_OUTOFMEMORY;
                *pText = made;
            }
            pLine->rcLine = line->box;
            pLine->nBaseline = line->baseline;
            pLine->nDirection = line->vertical ? KESTRUM_LINE_TTB : KESTRUM_LINE_LTR;
            // nChars counts characters while nTextLength counts UTF-16 units, so the two can
            // differ.
            pLine->nChars = static_cast<LONG>(line->charCount);
            pLine->nTextLength = static_cast<LONG>(text.text.size());
            return S_OK;
        },
        E_OUTOFMEMORY);
}

HRESULT CTextLines::GetLineChars(ITextBlock* pBlock, LONG nLine, LONG nMax, KESTRUM_TEXT_CHAR* pChars, LONG* pCount) {
    // A null pChars is allowed only with nMax 0; then nothing is written and *pCount is 0.
    if (!pBlock || !pCount || (!pChars && nMax > 0)) return E_POINTER;
    if (nMax < 0) return E_INVALIDARG;
    return Guarded(
        [&] {
            HRESULT hr = S_OK;
            const PrintedLine* line = LineOf(pBlock, nLine, &hr);
            if (!line) return hr;
            const PrintedLines& lines = *m_pCurrentLines;
            const LineText& text = TextOf(nLine);
            // Example: with nMax 10 a line of 4 characters writes 4 entries; with nMax 2 only the
            // first 2 are written and *pCount is 2.
            const LONG count = std::min(nMax, static_cast<LONG>(line->charCount));
            for (LONG i = 0; i < count; ++i) {
                pChars[i].rcChar = lines.Chars()[line->firstChar + static_cast<uint32_t>(i)].box;
                pChars[i].nTextStart = text.starts[static_cast<size_t>(i)];
                // Each length is the difference of successive starts, which is why starts holds an
                // end entry.
                pChars[i].nTextLength = text.starts[static_cast<size_t>(i) + 1] - text.starts[static_cast<size_t>(i)];
            }
            *pCount = count;
            return S_OK;
        },
        E_OUTOFMEMORY);
}

}  // namespace kestrum
