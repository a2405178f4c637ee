// What the proof of an S2 page draws, gathered by one walk of its stream: the glyphs
// of the page's text items, each with the text it adds to its item, and the lines of
// the rule records. The picture references are the walk's own.
#pragma once

#include "platform/Rect.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kestrum {

struct S2ProofGlyph {
    Rect cell;              // S2 units: the glyph's width and height from its position
    char text[2] = {};      // the GBK or ASCII bytes the glyph adds to its item's text
    uint8_t length = 0;     // bytes of `text`
    bool vertical = false;  // set in vertical writing
    bool title = false;     // its item's mean glyph height makes the item a title
};

struct S2ProofRule {
    Point from, to;  // S2 units
};

// Pixels per S2 unit of the proof of a page of that size (S2 units): its longer side
// at KESTRUM_S2_PROOF_LONG_SIDE pixels; 0 for a page of no size.
double S2ProofScale(double width, double height);

class S2ProofRecorder {
public:
    // A glyph of the open item and the text it added (nothing for a cell without a character).
    void Glyph(const Rect& cell, std::string_view text, bool vertical);
    // The open item ends; its glyphs stay only when it became one of the page's text blocks.
    void ItemFinished(bool kept, bool title);
    void Rule(Point from, Point to);

    std::vector<S2ProofGlyph> glyphs;  // glyphs with text of the page's text blocks, in stream order
    std::vector<S2ProofRule> rules;    // in stream order

private:
    size_t itemStart_ = 0;  // the open item's first glyph in `glyphs`
};

}  // namespace kestrum
