#include "model/PrintedLines.h"

#include <cstdlib>

namespace kestrum {

namespace {

// × the character's size across the line: a baseline (or column centre) further than
// this from the line's is another line; superscripts and mixed sizes stay within it.
constexpr double kLineJump = 0.5;
// × the character's size along the line: a character that starts this much before the
// last one starts has wrapped to a new line (kerning overlaps far less).
constexpr double kStepBack = 0.5;

int32_t CentreX(const Rect& r) { return static_cast<int32_t>((int64_t{r.left} + r.right) / 2); }

}  // namespace

bool PrintedLines::StartsLine(const Rect& box, int32_t baseline, bool vertical) const {
    if (lines_.empty()) return true;
    const PrintedLine& line = lines_.back();
    if (line.vertical != vertical) return true;
    if (IsRectEmpty(box) || !lineHasBox_) return false;
    const int64_t width = int64_t{box.right} - box.left;
    const int64_t height = int64_t{box.bottom} - box.top;
    if (vertical) {
        return std::llabs(int64_t{CentreX(box)} - line.baseline) > kLineJump * width ||
               box.top < lastBox_.top - kStepBack * height;
    }
    return std::llabs(int64_t{baseline} - line.baseline) > kLineJump * height ||
           box.left < lastBox_.left - kStepBack * width;
}

void PrintedLines::Reserve(size_t chars) {
    chars_.reserve(chars);
    text_.reserve(chars);
}

void PrintedLines::Add(const Rect& box, int32_t baseline, bool vertical, std::string_view text) {
    if (StartsLine(box, baseline, vertical)) {
        PrintedLine line;
        line.vertical = vertical;
        line.firstChar = static_cast<uint32_t>(chars_.size());
        lines_.push_back(line);
        lineHasBox_ = false;
    }
    PrintedLine& line = lines_.back();
    if (!IsRectEmpty(box)) {
        if (!lineHasBox_) {
            line.box = box;
            line.baseline = vertical ? CentreX(box) : baseline;
            lineHasBox_ = true;
        } else {
            line.box = UnionRect(line.box, box);
        }
        lastBox_ = box;
    }
    chars_.push_back(PrintedChar{box, static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(text.size())});
    text_ += text;
    ++line.charCount;
}

void PrintedLines::Append(const PrintedLines& other) {
    const auto charBase = static_cast<uint32_t>(chars_.size());
    const auto textBase = static_cast<uint32_t>(text_.size());
    for (PrintedLine line : other.lines_) {
        line.firstChar += charBase;
        lines_.push_back(line);
    }
    for (PrintedChar c : other.chars_) {
        c.textStart += textBase;
        chars_.push_back(c);
    }
    text_ += other.text_;
    lastBox_ = other.lastBox_;
    lineHasBox_ = other.lineHasBox_;
}

}  // namespace kestrum
