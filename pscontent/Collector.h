// Where the page body's handlers hand what they read: one typed record at a time, in
// reading order. The reader's collector (textasm/BlockCollector) makes them the page's
// blocks and reads their text while the page is read on; a test can plug in its own.
#pragma once

#include "pscontent/Records.h"

#include <cstddef>
#include <cstdint>

namespace kestrum {

class PageCollector {
public:
    virtual ~PageCollector() = default;

    // A text block, complete (box, bound, sizes, kind, article). Its characters are
    // taken, the rest copied: the handler goes on filling the same record.
    virtual void Text(CBaseBlock& block) = 0;
    // A rule or box, its drawing attributes in its one character.
    virtual void RuleOrBox(CBaseBlock&& block) = 0;
    // A placed picture: m_strFileName as the page names it, its visible rectangle and
    // image frame. With an outline (m_arrPoints, taken from the current path) the
    // picture is drawn in that outline's `outlineShape`.
    virtual void Picture(CBaseBlock&& block, int32_t outlineShape) = 0;
    // An embedded document's picture: m_strImagePath its preview (or its own name).
    virtual void Document(CBaseBlock&& block) = 0;
    // Records handed over so far.
    virtual size_t Count() const = 0;
};

}  // namespace kestrum
