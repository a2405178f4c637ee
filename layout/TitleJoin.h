// Title joining of a PostScript page: the lines of one title, set one under another,
// become one title block.
#pragma once

#include "model/BlockLists.h"

#include <cstdint>

namespace kestrum {

// Joins the lines of multi-line titles among `texts`: 1 for a page without blocks,
// E_FAIL without titles, else 0.
int32_t JoinTitleLines(CTextBlockArray& texts, const CPicBlockArray& pics);

}  // namespace kestrum
