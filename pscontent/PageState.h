// The cross-line state of reading one PostScript page: what a line leaves for the
// lines after it. The driver and every body handler are handed it; nothing else
// carries anything from line to line. (One article's own working state is its
// ArticleState.)
#pragma once

#include "pscontent/Records.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrum {

struct PsPageState {
    // The last line no handler consumed: a picture's placement, a rule's or an
    // embedded document's colour and clip are read from it.
    std::string m_strPrevLine;
    // The character being filled; a rule or box carries its colour and line width in it.
    St_WordInfo m_curWord;
    // The current path: the outline (and its shape) of the next filled box or clipped picture.
    CBaseBlock m_curBlock;
    int32_t m_nTitleMaxChars = 60;   // a title run has fewer characters than this
    int32_t m_nTitleMinSize = 1750;  // ... and a font size of at least this (page units)
    size_t m_nBodyCharsHint = 0;     // characters of the last article's closing block: room for the next
    int m_nArticleDepth = 0;         // article readings under way, the outermost included

    // What one file leaves for the next: the path and the last line.
    void ForgetLines() {
        m_curBlock = CBaseBlock();
        m_strPrevLine.clear();
    }
};

}  // namespace kestrum
