// The printed lines of a text block as its reader placed them: every character's box
// and text, gathered into lines by their geometry (not by paragraph ends, which a
// block's text knows but which say nothing of where the type wraps).
#pragma once

#include "platform/Rect.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

struct PrintedChar {
    Rect box;
    uint32_t textStart = 0;  // its text: bytes of PrintedLines::Text() (the reader's code page)
    uint32_t textLength = 0;
};

struct PrintedLine {
    Rect box;                // union of its characters' boxes
    int32_t baseline = 0;    // a row: the y its characters stand on; a column: the x of its centre line
    bool vertical = false;   // a column written top to bottom
    uint32_t firstChar = 0;  // its characters: Chars()[firstChar, firstChar + charCount)
    uint32_t charCount = 0;
};

class PrintedLines {
public:
    // Adds the block's next character in reading order. `baseline` is the y the
    // character stands on; a vertical character's line is found from its box instead.
    // A character with an empty box joins the line it comes in without moving it.
    void Add(const Rect& box, int32_t baseline, bool vertical, std::string_view text);
    // Makes room for `chars` characters.
    void Reserve(size_t chars);
    // Adds another block's lines after these (the parts of a joined title).
    void Append(const PrintedLines& other);

    const std::vector<PrintedLine>& Lines() const { return lines_; }
    const std::vector<PrintedChar>& Chars() const { return chars_; }
    const std::string& Text() const { return text_; }
    bool Empty() const { return chars_.empty(); }

private:
    // True when a character of this box and baseline cannot continue the last line.
    bool StartsLine(const Rect& box, int32_t baseline, bool vertical) const;

    std::vector<PrintedLine> lines_;
    std::vector<PrintedChar> chars_;
    std::string text_;
    Rect lastBox_{};           // the box of the last character that has one
    bool lineHasBox_ = false;  // the last line has a character with a box
};

}  // namespace kestrum
