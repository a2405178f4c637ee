/*
 * Builds a synthetic newspaper page from a seed and writes it out in two forms: as S2 data and as
 * a PostScript page with articles. PageBuilder takes every layout and text choice from one Rng
 * seeded with the page seed. Build places the masthead or running head, then the footer, then cuts
 * the space between into boxes of whole grid columns, and fills each box with a horizontal or
 * vertical story. Each PageElement records its part, story index and bounding rect. StoryPageS2
 * and StoryPagePs then walk page.elements in order, emitting photos as pictures and every other
 * element as set text.
 */
#include "tests/support/StoryPages.h"

#include "tests/support/PsPageWriter.h"
#include "tests/support/S2Writer.h"

#include <algorithm>
#include <string_view>

namespace kestrum::testing {
namespace {

// splitmix64: the same page from the same seed on every machine and library.
class Rng {
public:
    // Multiplying and adding a constant spreads the 32-bit seed over 64 bits, and seed 0 still
    // starts from a nonzero state.
    explicit Rng(uint32_t seed) : state_(uint64_t(seed) * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    uint64_t Next() {
        // The state moves by a fixed step on each call and the output is a mix of the new state.
        // The whole sequence therefore depends only on the seed and on how many draws came before.
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // When hi <= lo this returns lo without drawing, which leaves the sequence unchanged.
    // Otherwise it takes a modulo over hi - lo + 1 values, so Int(6, 16) yields one of 11 values.
    int Int(int lo, int hi) { return hi <= lo ? lo : lo + int(Next() % uint64_t(hi - lo + 1)); }  // both included
    // The top 53 bits scaled by 2^-53 give a fraction in [0, 1), so lo is reachable and hi is not.
    double Real(double lo, double hi) { return lo + (hi - lo) * double(Next() >> 11) * 0x1.0p-53; }
    // Real(0, 1) stays below 1, so Chance(1) is always true and Chance(0) is never true.
    bool Chance(double p) { return Real(0, 1) < p; }
    template <class T, size_t N>
    const T& Pick(const T (&items)[N]) {
        // N is deduced from the array type, so the pick covers exactly the listed items.
        return items[Next() % N];
    }

private:
    uint64_t state_;
};

// Size numbers and measures of a page, S2 units.
constexpr unsigned kBodySize = 5;      // body text, bylines and jump lines: 100 units
constexpr unsigned kSmallSize = 4;     // captions, running heads, footers: 86 units
constexpr int kMargin = 300;           // page edge to the grid
constexpr int kMinStoryHeight = 2300;  // titles and a few lines of text
constexpr double kPageAspect = 1.45;   // height / width of a newspaper page
constexpr int kWidestTitleChars = 16;  // a headline longer than this takes two lines

// GBK words the pages are set from.
constexpr const char* kNameplates[] = {
    "\xBD\xAD\xB3\xC7\xC8\xD5\xB1\xA8",  // 江城日报
    "\xB1\xF5\xBA\xA3\xCD\xED\xB1\xA8",  // 滨海晚报
    "\xB6\xAB\xB7\xBD\xCA\xB1\xB1\xA8",  // 东方时报
    "\xB1\xB1\xC1\xEB\xC8\xD5\xB1\xA8",  // 北岭日报
};
constexpr const char* kSections[] = {
    "\xD2\xAA\xCE\xC5", "\xB9\xFA\xC4\xDA", "\xBE\xAD\xBC\xC3",  // 要闻 国内 经济
    "\xC9\xE7\xBB\xE1", "\xCE\xC4\xBB\xAF", "\xCC\xE5\xD3\xFD",  // 社会 文化 体育
};
constexpr const char* kWeekdays[] = {
    "\xD0\xC7\xC6\xDA\xD2\xBB",  // 星期一
    "\xD0\xC7\xC6\xDA\xC8\xFD",  // 星期三
    "\xD0\xC7\xC6\xDA\xCE\xE5",  // 星期五
};
// The characters are packed with no separator, two bytes each. They are reached only through
// CharAt, by character index.
constexpr const char* kFamilyNames =
    "\xCD\xF5\xC0\xEE\xD5\xC5\xC1\xF5\xB3\xC2\xD1\xEE\xBB\xC6\xD5\xD4\xCE\xE2\xD6\xDC"
    "\xD0\xEC\xCB\xEF\xC2\xED\xD6\xEC\xBA\xFA\xB9\xF9\xBA\xCE\xB8\xDF\xC1\xD6\xC2\xDE";
constexpr const char* kGivenNames =
    "\xC3\xF7\xBB\xAA\xC7\xBF\xC0\xF6\xBE\xFC\xB7\xBC\xBE\xB2\xC0\xDA\xD1\xF3\xD1\xDE"
    "\xD3\xC2\xBD\xDC\xBE\xEA\xCC\xCE\xB3\xAC\xD0\xE3\xD3\xA2";
// The ten characters are stored in digit order, so CharAt(kDigits, d) gives digit d.
constexpr const char* kDigits =
    "\xC1\xE3\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF\xB0\xCB\xBE\xC5";             // 零一…九
constexpr const char* kReporter = "\xB1\xBE\xB1\xA8\xBC\xC7\xD5\xDF";                               // 本报记者
constexpr const char* kCorrespondent = "\xCD\xA8\xD1\xB6\xD4\xB1";                                  // 通讯员
constexpr const char* kSpace = "\xA1\xA1";                                                          // 　
constexpr const char* kComma = "\xA3\xAC";                                                          // ，
constexpr const char* kStop = "\xA1\xA3";                                                           // 。
constexpr const char* kYear = "\xB6\xFE\xC1\xE3\xB6\xFE\xCB\xC4\xC4\xEA";                           // 二零二四年
constexpr const char* kMonth = "\xD4\xC2";                                                          // 月
constexpr const char* kDay = "\xC8\xD5";                                                            // 日
constexpr const char* kEditor = "\xB1\xBE\xB0\xE6\xD4\xF0\xB1\xE0\xA3\xBA";                         // 本版责编：
constexpr const char* kDesigner = "\xC3\xC0\xB1\xE0\xA3\xBA";                                       // 美编：
constexpr const char* kProofreader = "\xD0\xA3\xB6\xD4\xA3\xBA";                                    // 校对：
constexpr const char* kContinuedOn = "\xA3\xA8\xCF\xC2\xD7\xAA\xB5\xDA";                            // （下转第
constexpr const char* kContinuedFrom = "\xA3\xA8\xC9\xCF\xBD\xD3\xB5\xDA\xD2\xBB\xB0\xE6\xA3\xA9";  // （上接第一版）
constexpr const char* kPageClose = "\xB0\xE6\xA3\xA9";                                              // 版）
constexpr const char* kPageWord = "\xB5\xDA";                                                       // 第
constexpr const char* kEdition = "\xB0\xE6";                                                        // 版

// Every character here takes two bytes, so character i starts at byte 2 * i. The caller must keep
// i below CharCount.
std::string CharAt(const char* gbk, size_t i) { return std::string(gbk + 2 * i, 2); }
// Halving the byte length counts characters correctly only because every string built in this file
// is made of two-byte characters.
size_t CharCount(std::string_view gbk) { return gbk.size() / 2; }

// `count` characters of the first level of GB2312, as running text with a comma or a
// stop every few characters when `punctuated`.
std::string Characters(Rng& rng, int count, bool punctuated) {
    std::string text;
    // Counts down to the next punctuation mark. It is reset to 6..16 after each mark.
    int untilMark = rng.Int(6, 16);
    for (int i = 0; i < count; ++i) {
        // The countdown is decremented only when punctuated, because of short-circuit evaluation.
        // A mark takes the place of a character, so the text still has exactly count characters.
        // The i + 1 < count test keeps a mark out of the last place.
        if (punctuated && --untilMark == 0 && i + 1 < count) {
            text += rng.Chance(0.7) ? kComma : kStop;
            untilMark = rng.Int(6, 16);
            continue;
        }
        // Picks one of 39 rows of 94 cells. For example, n = 100 gives lead byte 0xB0 + 1 and
        // trail byte 0xA1 + 6.
        const int n = rng.Int(0, 39 * 94 - 1);  // rows 0xB0 to 0xD6
        text += char(0xB0 + n / 94);
        text += char(0xA1 + n % 94);
    }
    return text;
}

// The modulo keeps the index within the ten digits.
std::string Digit(int d) { return CharAt(kDigits, size_t(d % 10)); }

// A family-name character followed by one or two given-name characters, so the name is two or
// three characters long.
std::string PersonName(Rng& rng) {
    std::string name = CharAt(kFamilyNames, size_t(rng.Int(0, int(CharCount(kFamilyNames)) - 1)));
    for (int i = rng.Int(1, 2); i > 0; --i)
        name += CharAt(kGivenNames, size_t(rng.Int(0, int(CharCount(kGivenNames)) - 1)));
    return name;
}

std::string Byline(Rng& rng) {
    std::string text = std::string(kReporter) + kSpace + PersonName(rng);
    // In 40% of cases a second label and a second name follow, each set off by a full-width space.
    if (rng.Chance(0.4)) text += std::string(kSpace) + kCorrespondent + kSpace + PersonName(rng);
    return text;
}

// Days stop at 28, so every month has each drawn day.
std::string DateLine(Rng& rng) {
    const int month = rng.Int(1, 12), day = rng.Int(1, 28);
    std::string text = kYear;
    // Months 10 to 12 get digit one first, then Digit(month) adds month % 10. Month 11 gives one,
    // one. Day 23 gives Digit(2) and then Digit(3).
    if (month >= 10) text += CharAt(kDigits, 1);
    text += Digit(month) + kMonth;
    if (day >= 10) text += Digit(day / 10);
    return text + Digit(day) + kDay + kSpace + rng.Pick(kWeekdays);
}

// Fills `text` up to `count` characters with running text, or cuts it there.
std::string Fitted(Rng& rng, std::string text, int count) {
    // Cutting at 2 * count bytes keeps characters whole.
    if (int(CharCount(text)) > count) return text.substr(0, size_t(count) * 2);
    // Pads with unpunctuated random characters. When the text already has exactly count
    // characters, zero are added.
    return text + Characters(rng, count - int(CharCount(text)), false);
}

int GlyphSize(unsigned sizeNumber) { return S2GlyphSize(sizeNumber); }
// A nonzero lineStep wins. Otherwise the step is 5/4 of the glyph size in integer arithmetic, so a
// 100-unit glyph steps 125.
int LineStep(const SetText& t) { return t.lineStep ? t.lineStep : GlyphSize(t.sizeNumber) * 5 / 4; }
// Lines of `sizeNumber` text (default line step) that fit in `height`.
int LinesIn(int height, unsigned sizeNumber) {
    const int size = GlyphSize(sizeNumber), step = size * 5 / 4;
    // The first line needs one glyph height and each further line needs one step. With 100 and
    // 125, a height of 350 holds 3 lines, and 349 holds 2.
    return height < size ? 0 : (height - size) / step + 1;
}
int BodyLineStep() { return GlyphSize(kBodySize) * 5 / 4; }
int LinesHeight(int lines, unsigned sizeNumber) {
    const int size = GlyphSize(sizeNumber);
    // The inverse of LinesIn with the default step: 3 body lines take 2 * 125 + 100 = 350.
    return lines <= 0 ? 0 : (lines - 1) * (size * 5 / 4) + size;
}

Rect TextRect(const SetText& t) {
    const int size = GlyphSize(t.sizeNumber), advance = t.advance ? t.advance : size;
    size_t glyphs = 0;
    for (const std::string& line : t.lines) glyphs = std::max(glyphs, CharCount(line));
    // Along the line, the extent is glyphs - 1 advances plus one glyph, so 12 body glyphs span
    // 1200. Across, it is lines - 1 steps plus one glyph.
    const int along = int(glyphs - 1) * advance + size, across = int(t.lines.size() - 1) * LineStep(t) + size;
    // Vertical lines run leftward from t.left, which is the left edge of the first, rightmost
    // column. The rect therefore ends at t.left + size and starts (lines - 1) steps to the left of
    // t.left.
    if (t.vertical) return MakeRect(t.left - across + size, t.top, t.left + size, t.top + along);
    return MakeRect(t.left, t.top, t.left + along, t.top + across);
}

// Whole columns of the grid, from top to bottom: where a story is set.
struct Box {
    int c0 = 0, c1 = 0;  // columns c0 to c1 - 1
    int y0 = 0, y1 = 0;
    int Columns() const { return c1 - c0; }
    int Height() const { return y1 - y0; }
};

struct Grid {
    int columns = 5;
    int columnChars = 12;  // body characters on a column's line
    int gutter = 120;
    // A column is exactly columnChars body glyphs wide, so a full body line fills it with no
    // slack.
    int ColumnWidth() const { return columnChars * GlyphSize(kBodySize); }
    // Columns start at kMargin and are separated by the gutter.
    int Left(int c) const { return kMargin + c * (ColumnWidth() + gutter); }
    int Right(int c) const { return Left(c) + ColumnWidth(); }
};

// A title, byline or jump line planned before it is placed.
struct Line {
    PagePart part;
    unsigned sizeNumber;
    std::vector<std::string> lines;
    int Height() const { return LinesHeight(int(lines.size()), sizeNumber); }
    int Width() const {
        size_t glyphs = 0;
        for (const std::string& line : lines) glyphs = std::max(glyphs, CharCount(line));
        // Assumes the advance equals the glyph size. That holds for titles and bylines, which
        // never set an advance.
        return int(glyphs) * GlyphSize(sizeNumber);
    }
};

class PageBuilder {
public:
    // The constructor draws from rng_ in a fixed order. Adding, removing or reordering any draw
    // here or in Build changes every page produced for a given seed.
    explicit PageBuilder(uint32_t seed) : rng_(seed) {
        page_.seed = seed;
        page_.front = rng_.Chance(0.5);
        grid_.columns = rng_.Int(4, 6);
        grid_.columnChars = rng_.Int(11, 14);
        grid_.gutter = rng_.Int(100, 160);
        storyGap_ = rng_.Int(240, 360);
        // The page is the grid span plus a margin on each side. With 5 columns of 12 body glyphs
        // and a 120 gutter, the span is 4 * 1320 + 1200 = 6480 and the width is 7080. The height
        // is then int(7080 * 1.45) = 10266.
        page_.width = 2 * kMargin + grid_.Right(grid_.columns - 1) - grid_.Left(0);
        page_.height = int(page_.width * kPageAspect);
    }

    StoryPage Build() {
        // The header must be drawn before the footer, and the footer before Partition: each
        // consumes random draws and each bounds the space the stories may use.
        const int top = (page_.front ? Masthead() : PageHeader()) + rng_.Int(150, 400);
        const int bottom = Footer();
        std::vector<Box> boxes = Partition(top, bottom);
        // The lead is the box with the largest columns × height. max_element keeps the first of
        // equal boxes, so a tie goes to the earlier box in reading order.
        const auto lead = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            return a.Columns() * a.Height() < b.Columns() * b.Height();
        });
        int vertical = -1;
        // At most one story is set vertically. Candidates must be 2 or 3 columns wide, at least
        // 3000 high, and not the lead box.
        if (rng_.Chance(0.45)) {
            std::vector<int> fits;
            // The boxes vector is not changed after the lead is found, so comparing element
            // addresses stays valid.
            for (size_t i = 0; i < boxes.size(); ++i)
                if (&boxes[i] != &*lead && boxes[i].Columns() >= 2 && boxes[i].Columns() <= 3 &&
                    boxes[i].Height() >= 3000)
                    fits.push_back(int(i));
            if (!fits.empty()) vertical = fits[size_t(rng_.Int(0, int(fits.size()) - 1))];
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            // The story index is the position in page_.stories. The entry's first member is
            // initialized with whether this story is the vertical one.
            const int story = int(page_.stories.size());
            page_.stories.push_back({int(i) == vertical});
            if (int(i) == vertical)
                VerticalStory(story, boxes[i]);
            else
                HorizontalStory(story, boxes[i], &boxes[i] == &*lead);
        }
        return std::move(page_);
    }

private:
    // The rect is computed before the text is moved into the element. The returned index is what
    // callers use to read the element's bottom or link a caption.
    int AddText(PagePart part, int story, SetText text) {
        PageElement element;
        element.part = part;
        element.story = story;
        element.rect = TextRect(text);
        element.text = std::move(text);
        page_.elements.push_back(std::move(element));
        return int(page_.elements.size()) - 1;
    }
    int AddLines(PagePart part, int story, unsigned sizeNumber, int left, int top, std::vector<std::string> lines) {
        SetText text;
        text.sizeNumber = sizeNumber;
        text.left = left;
        text.top = top;
        text.lines = std::move(lines);
        return AddText(part, story, std::move(text));
    }
    int AddPhoto(int story, const Rect& rect) {
        PageElement element;
        element.part = PagePart::kPhoto;
        element.story = story;
        element.rect = rect;
        // The counter is incremented before use, so photos are named PH1, PH2 and so on in the
        // order they are placed on the page.
        element.name = "PH" + std::to_string(++photos_);
        page_.elements.push_back(std::move(element));
        return int(page_.elements.size()) - 1;
    }
    // Callers chain placements through this: each new element starts from the bottom of the one
    // before it.
    int Bottom(int element) const { return page_.elements[size_t(element)].rect.bottom; }

    // The nameplate with the date and edition lines beside it, and sometimes an ear;
    // returns the band's bottom.
    int Masthead() {
        const unsigned size = unsigned(rng_.Int(19, 21));
        // Each nameplate entry is four two-byte characters, so four glyphs give the width used for
        // centring and for placing the ear.
        const int glyph = GlyphSize(size), top = rng_.Int(180, 260), name = 4 * glyph;
        const bool centred = rng_.Chance(0.4);
        const int left = centred ? (page_.width - name) / 2 : kMargin;
        int bottom = Bottom(AddLines(PagePart::kNameplate, -1, size, left, top, {rng_.Pick(kNameplates)}));

        const unsigned small = rng_.Chance(0.5) ? kSmallSize : kBodySize;
        std::vector<std::string> date = {DateLine(rng_), Characters(rng_, rng_.Int(6, 9), false)};
        if (rng_.Chance(0.5)) date.push_back(Characters(rng_, rng_.Int(5, 8), false));
        // The date block is right-aligned to the margin by the width of its first line only.
        const int dateWidth = int(CharCount(date[0])) * GlyphSize(small);
        // The date block starts somewhere within the nameplate's height. max(0, ...) keeps the
        // range valid when the block is taller than the nameplate.
        const int dateTop = top + rng_.Int(0, std::max(0, glyph - LinesHeight(int(date.size()), small)));
        bottom = std::max(bottom, Bottom(AddLines(PagePart::kMastheadText, -1, small, page_.width - kMargin - dateWidth,
                                                  dateTop, std::move(date))));
        if (centred) {
            std::vector<std::string> edition = {Characters(rng_, rng_.Int(7, 10), false),
                                                Characters(rng_, rng_.Int(5, 9), false)};
            bottom = std::max(
                bottom, Bottom(AddLines(PagePart::kMastheadText, -1, small, kMargin, dateTop, std::move(edition))));
        } else if (rng_.Chance(0.45)) {
            const int earLeft = left + name + rng_.Int(300, 500);
            // The ear fills the space between its left edge and the date block, less 300, at 100
            // units per body character, capped at 10 characters. With fewer than 5 characters no
            // ear is set.
            const int earChars = std::min(10, (page_.width - kMargin - dateWidth - 300 - earLeft) / 100);
            if (earChars >= 5) {
                std::vector<std::string> ear;
                for (int i = rng_.Int(3, 4); i > 0; --i) ear.push_back(Characters(rng_, earChars, true));
                bottom = std::max(
                    bottom, Bottom(AddLines(PagePart::kMastheadText, -1, kBodySize, earLeft, top, std::move(ear))));
            }
        }
        return bottom;
    }

    // An inside page's running head (page, section, date), sometimes after a section
    // label in large type; returns the band's bottom.
    int PageHeader() {
        const int top = rng_.Int(120, 200);
        int left = kMargin, bottom = top;
        const std::string section = rng_.Pick(kSections);
        int lineTop = top;
        // Half the time a large section label comes first. The running head then moves right of it
        // by two glyph widths plus 250.
        if (rng_.Chance(0.5)) {
            const unsigned size = unsigned(rng_.Int(10, 13));
            bottom = Bottom(AddLines(PagePart::kPageHeader, -1, size, left, top, {section}));
            left += 2 * GlyphSize(size) + 250;
            // Starting one small glyph above the label's bottom makes the single-line running head
            // end level with the label.
            lineTop = bottom - GlyphSize(kSmallSize);
        }
        // The page number is 2 to 9.
        const std::string folio = kPageWord + Digit(rng_.Int(2, 9)) + kEdition + kSpace + section;
        bottom = std::max(bottom, Bottom(AddLines(PagePart::kPageHeader, -1, kSmallSize, left, lineTop, {folio})));
        const std::string date = DateLine(rng_);
        // The date is right-aligned to the margin using its character count.
        const int dateLeft = page_.width - kMargin - int(CharCount(date)) * GlyphSize(kSmallSize);
        return std::max(bottom, Bottom(AddLines(PagePart::kPageHeader, -1, kSmallSize, dateLeft, lineTop, {date})));
    }

    // Editors' names and the paper's address at the foot of the page, spread across its
    // width or centred; returns where the stories end.
    int Footer() {
        // In 25% of cases there is no footer, and the stories run down to the bottom margin.
        if (!rng_.Chance(0.75)) return page_.height - kMargin;
        const unsigned size = rng_.Chance(0.5) ? kSmallSize : kSmallSize - 1;
        const int glyph = GlyphSize(size), top = page_.height - rng_.Int(250, 320);
        std::string text = kEditor + PersonName(rng_) + kSpace + kDesigner + PersonName(rng_) + kSpace + kProofreader +
                           PersonName(rng_);
        SetText line;
        line.sizeNumber = size;
        line.top = top;
        if (rng_.Chance(0.6)) {
            const int count = rng_.Int(34, 46);
            line.lines = {Fitted(rng_, text, count)};
            // Spreads count glyphs so that the first starts at kMargin and the last ends at width
            // - kMargin: (count - 1) × advance + glyph equals width - 2 × kMargin. With width
            // 7080, glyph 86 and count 41, the advance is (6480 - 86) / 40 = 159.
            line.advance = (page_.width - 2 * kMargin - glyph) / (count - 1);
            line.left = kMargin;
        } else {
            // Never more characters than the credits contain, so Fitted only cuts here and never
            // pads.
            const int count = std::min(int(CharCount(text)), rng_.Int(14, 26));
            line.lines = {Fitted(rng_, text, count)};
            line.left = (page_.width - count * glyph) / 2;
        }
        AddText(PagePart::kFooter, -1, std::move(line));
        // Stories end a random gap above the footer line.
        return top - rng_.Int(150, 260);
    }

    // Stories in rectangles of whole columns: the page cut again and again, across or
    // between columns, as an editor plans a modular page.
    std::vector<Box> Partition(int top, int bottom) {
        std::vector<Box> boxes = {{0, grid_.columns, top, bottom}};
        // The loop aims for 5 to 9 stories and stops early if no box can be cut.
        const size_t target = size_t(rng_.Int(5, 9));
        while (boxes.size() < target) {
            std::vector<size_t> splittable;
            for (size_t i = 0; i < boxes.size(); ++i)
                if (boxes[i].Columns() >= 2 || boxes[i].Height() >= 2 * kMinStoryHeight + storyGap_)
                    splittable.push_back(i);
            if (splittable.empty()) break;
            size_t at = splittable[size_t(rng_.Int(0, int(splittable.size()) - 1))];
            // In 60% of cases the largest splittable box is cut instead of a random one, which
            // keeps story sizes from spreading too far apart.
            if (rng_.Chance(0.6))
                at = *std::max_element(splittable.begin(), splittable.end(), [&](size_t a, size_t b) {
                    return boxes[a].Columns() * boxes[a].Height() < boxes[b].Columns() * boxes[b].Height();
                });
            Box box = boxes[at];
            const bool across = box.Height() >= 2 * kMinStoryHeight + storyGap_;
            const bool between = box.Columns() >= 2;
            Box second = box;
            // A box that is only tall enough is cut across. A box that allows both is cut across
            // with probability 0.45 when it has 3 or more columns, and 0.6 when it has 2.
            // Otherwise it is cut between columns, which splittability guarantees is possible.
            if (across && (!between || rng_.Chance(box.Columns() >= 3 ? 0.45 : 0.6))) {
                const int cut = box.y0 + int(box.Height() * rng_.Real(0.35, 0.65));
                // The clamp keeps both parts at least kMinStoryHeight high. For a 6000-high box
                // with a 300 gap, the cut falls within y0 + 2300 to y0 + 3400. The bounds are
                // ordered because the box passed the across test.
                const int y = std::clamp(cut, box.y0 + kMinStoryHeight, box.y1 - kMinStoryHeight - storyGap_);
                box.y1 = y;
                second.y0 = y + storyGap_;
            } else {
                // c runs from c0 + 1 to c1 - 1, so each side keeps at least one column.
                const int c = rng_.Int(box.c0 + 1, box.c1 - 1);
                box.c1 = c;
                second.c0 = c;
            }
            boxes[at] = box;
            boxes.push_back(second);
        }
        // Sorted into reading order, top first, then left. Story numbers and story 0's place
        // follow this order.
        std::sort(boxes.begin(), boxes.end(),
                  [](const Box& a, const Box& b) { return a.y0 != b.y0 ? a.y0 < b.y0 : a.c0 < b.c0; });
        return boxes;
    }

    // Titles of a story set across `width`: a lead title, the headline, a subtitle,
    // and a byline on its own line, as many as the box's height leaves room for.
    std::vector<Line> PlanTitles(const Box& box, int width, bool lead, bool& bylineAtHead) {
        std::vector<Line> titles;
        // Lead titles and subtitles, and two-line headlines, need a box at least 3200 high.
        const bool roomy = box.Height() >= 3200;
        if (roomy && rng_.Chance(0.3)) {
            const unsigned size = 8;
            titles.push_back({PagePart::kLeadTitle,
                              size,
                              {Characters(rng_, std::min(rng_.Int(8, 18), width / GlyphSize(size)), false)}});
        }
        // Single-column stories get sizes 10 to 12, the lead story 15 to 17, and the rest 12 to
        // 15.
        const unsigned size = unsigned(box.Columns() == 1 ? rng_.Int(10, 12)
                                       : lead             ? rng_.Int(15, 17)
                                                          : rng_.Int(12, 15));
        const int perLine = width / GlyphSize(size);
        // The lower bound never exceeds perLine, so a narrow title still gets at least one
        // character's range.
        int chars = rng_.Int(std::min(6, perLine), kWidestTitleChars);
        Line main{PagePart::kMainTitle, size, {}};
        // A headline too long for one line is split only in a roomy box, with each line cut to
        // perLine. For perLine 10 and chars 14, the first line takes min(10, 7..12) and the second
        // the rest, up to 10. Otherwise the headline is cut to one line.
        if (chars > perLine && roomy) {
            const int first = std::min(perLine, rng_.Int(chars / 2, chars - 2));
            main.lines = {Characters(rng_, first, false), Characters(rng_, std::min(perLine, chars - first), false)};
        } else {
            main.lines = {Characters(rng_, std::min(chars, perLine), false)};
        }
        titles.push_back(main);
        if (roomy && rng_.Chance(0.35)) {
            const unsigned sub = unsigned(rng_.Int(7, 9));
            titles.push_back({PagePart::kSubTitle,
                              sub,
                              {Characters(rng_, std::min(rng_.Int(8, 20), width / GlyphSize(sub)), false)}});
        }
        const double byline = rng_.Real(0, 1);
        // A single draw splits three ways. Below 0.45 the byline goes with the titles. From 0.45
        // to 0.7 HorizontalStory sets it as the first line of the body. At 0.7 or above there is
        // no byline.
        bylineAtHead = byline >= 0.45 && byline < 0.7;
        if (byline < 0.45) {
            const unsigned bylineSize = rng_.Chance(0.7) ? kBodySize : kSmallSize;
            std::string text = Byline(rng_);
            // A byline wider than the title width is cut to the whole characters that fit.
            if (int(CharCount(text)) * GlyphSize(bylineSize) > width)
                text = text.substr(0, size_t(width / GlyphSize(bylineSize)) * 2);
            titles.push_back({PagePart::kByline, bylineSize, {text}});
        }
        return titles;
    }

    struct PhotoBand {
        int c0 = 0, c1 = 0;       // the columns it stands in
        int top = 0, bottom = 0;  // photo and caption, without the space around them
        int gap = 100;            // the space to the text above and below
    };

    // A photo across some of the story's columns with its caption under it, above,
    // inside or below the text.
    bool PlanPhoto(int story, const Box& box, const std::vector<int>& columnTops, PhotoBand& band) {
        const int columns = box.Columns();
        // Stories of two or more columns get a photo 60% of the time, single-column stories 25%.
        if (!rng_.Chance(columns >= 2 ? 0.6 : 0.25)) return false;
        const int span = rng_.Int(1, std::min(columns, 3));
        band.c0 = box.c0 + rng_.Int(0, columns - span);
        band.c1 = band.c0 + span;
        int top = 0;
        // The band starts below the lowest top among its columns, so it never overlaps titles over
        // any of them.
        for (int c = band.c0; c < band.c1; ++c) top = std::max(top, columnTops[size_t(c - box.c0)]);
        const int room = box.y1 - top;
        const int width = grid_.Right(band.c1 - 1) - grid_.Left(band.c0);
        const unsigned captionSize = rng_.Chance(0.5) ? kSmallSize : kSmallSize - 1;
        const int captionLines = rng_.Int(1, 2), captionGap = rng_.Int(40, 80);
        const int captionHeight = LinesHeight(captionLines, captionSize);
        // 55 to 80% of the width, capped so the band uses at most 60% of the room left after 600,
        // and leaves space for the caption.
        const int height = std::min(int(width * rng_.Real(0.55, 0.8)), (room - 600) * 6 / 10 - captionHeight);
        // Returning false here still consumes draws, so later content changes even without a
        // photo.
        if (height < 600) return false;
        const int bandHeight = height + captionGap + captionHeight;
        band.gap = rng_.Int(80, 140);
        const double where = rng_.Real(0, 1);
        // Below 0.35 the photo sits at the top of its columns. From 0.35 to 0.65 it sits inside
        // the text, and otherwise at the foot of the box.
        if (where < 0.35) {
            band.top = top;
        } else {
            // Inside or below the text, the photo follows the last line above it.
            const int wanted =
                where < 0.65 ? top + int((room - bandHeight) * rng_.Real(0.3, 0.6)) : box.y1 - bandHeight;
            // The band top snaps to whole body lines, so the text above ends on a full line.
            // Example: a 600 gap gives 5 lines of height 600, and the band then starts a further
            // band.gap below them.
            const int lines = LinesIn(wanted - band.gap - top, kBodySize);
            if (lines < 2) return false;
            band.top = top + LinesHeight(lines, kBodySize) + band.gap;
        }
        band.bottom = band.top + bandHeight;

        const int photo =
            AddPhoto(story, MakeRect(grid_.Left(band.c0), band.top, grid_.Right(band.c1 - 1), band.top + height));
        // The caption's first line is a full line, or up to two characters short of one.
        const int perLine = width / GlyphSize(captionSize) - rng_.Int(0, 2);
        std::vector<std::string> lines = {Characters(rng_, perLine, true)};
        if (captionLines == 2) lines.push_back(Characters(rng_, rng_.Int(perLine / 2, perLine), true));
        // Only single-line captions are centred under the photo, 30% of the time.
        const int left = captionLines == 1 && rng_.Chance(0.3)
                             ? grid_.Left(band.c0) + (width - int(CharCount(lines[0])) * GlyphSize(captionSize)) / 2
                             : grid_.Left(band.c0);
        const int caption =
            AddLines(PagePart::kCaption, story, captionSize, left, band.top + height + captionGap, std::move(lines));
        // Links the caption to its photo by element index.
        page_.elements[size_t(caption)].photo = photo;
        return true;
    }

    // One column's text from `top` to `bottom`: one block, or two where a paragraph
    // starts a block of its own.
    void AddColumn(int story, int column, int top, int lines) {
        if (lines <= 0) return;
        // A split falls at 4 to lines - 4, so each of the two blocks has at least 4 lines. Blocks
        // of fewer than 12 lines stay whole.
        const int split = lines >= 12 && rng_.Chance(0.25) ? rng_.Int(4, lines - 4) : lines;
        for (int from = 0; from < lines;) {
            const int count = (from == 0 ? split : lines) - from;
            std::vector<std::string> text;
            for (int i = 0; i < count; ++i) text.push_back(Characters(rng_, grid_.columnChars, true));
            // Both blocks sit on the same line grid, so the second continues where the first
            // stopped, with no gap.
            AddLines(PagePart::kBody, story, kBodySize, grid_.Left(column), top + from * BodyLineStep(),
                     std::move(text));
            from += count;
        }
    }

    void HorizontalStory(int story, const Box& box, bool lead) {
        const int x0 = grid_.Left(box.c0), columns = box.Columns();
        const bool centred = rng_.Chance(0.35);
        // A headline over the first columns only, the others sometimes rising beside it.
        const int titleColumns =
            !centred && columns >= 2 && rng_.Chance(0.35) ? rng_.Int((columns + 1) / 2, columns - 1) : columns;
        const int titleWidth = grid_.Right(box.c0 + titleColumns - 1) - x0;
        bool bylineAtHead = false;
        std::vector<Line> titles = PlanTitles(box, titleWidth, lead, bylineAtHead);

        int y = box.y0;
        for (const Line& line : titles) {
            const int left = centred ? x0 + (titleWidth - line.Width()) / 2 : x0;
            // Titles stack downward with a gap of 40 to 90 after each.
            y = Bottom(AddLines(line.part, story, line.sizeNumber, left, y, line.lines)) + rng_.Int(40, 90);
        }
        const int bodyTop = y + rng_.Int(20, 90);
        const bool beside = titleColumns < columns && rng_.Chance(0.5);
        std::vector<int> tops;
        // Columns beside a narrowed headline may start at the box top instead of below the titles.
        for (int c = box.c0; c < box.c1; ++c) tops.push_back(beside && c >= box.c0 + titleColumns ? box.y0 : bodyTop);

        PhotoBand band;
        const bool photo = PlanPhoto(story, box, tops, band);
        // Stories on inside pages may start with a jump line from page one. Front-page stories may
        // end with a jump line onward.
        const bool jumpFrom = !page_.front && rng_.Chance(0.15);
        const bool jumpTo = page_.front && rng_.Chance(0.25);
        for (int c = box.c0; c < box.c1; ++c) {
            std::vector<std::pair<int, int>> segments;  // top, bottom
            const int top = tops[size_t(c - box.c0)];
            if (photo && c >= band.c0 && c < band.c1) {
                // Columns under the photo band get two segments, one above and one below it, each
                // kept band.gap away from it.
                segments.push_back({top, band.top - band.gap});
                segments.push_back({band.bottom + band.gap, box.y1});
            } else {
                segments.push_back({top, box.y1});
            }
            for (size_t s = 0; s < segments.size(); ++s) {
                int segmentTop = segments[s].first;
                int lines = LinesIn(segments[s].second - segmentTop, kBodySize);
                // A segment with fewer than two lines gets no text. The head line that would have
                // started it is skipped as well.
                if (lines < 2) continue;
                // The byline or jump line takes the first line of the first column's first
                // segment. It is cut to columnChars characters, measured in bytes.
                if (c == box.c0 && s == 0 && (bylineAtHead || jumpFrom)) {
                    const std::string head = jumpFrom ? std::string(kContinuedFrom) : Byline(rng_);
                    AddLines(jumpFrom ? PagePart::kJumpLine : PagePart::kByline, story, kBodySize, grid_.Left(c),
                             segmentTop, {head.substr(0, std::min(head.size(), size_t(grid_.columnChars) * 2))});
                    segmentTop += BodyLineStep();
                    --lines;
                }
                const bool last = c == box.c1 - 1 && s + 1 == segments.size();
                // The last segment of the last column is shortened to 45% to 100% of its lines,
                // but never below 2, so the story ends ragged.
                if (last) lines = std::max(2, int(lines * rng_.Real(0.45, 1.0)));
                // The jump line onward takes one line and is right-aligned on the line just after
                // the text.
                if (last && jumpTo) --lines;
                AddColumn(story, c, segmentTop, lines);
                if (last && jumpTo) {
                    const std::string jump = kContinuedOn + Digit(rng_.Int(2, 8)) + kPageClose;
                    const int width = int(CharCount(jump)) * GlyphSize(kBodySize);
                    AddLines(PagePart::kJumpLine, story, kBodySize, grid_.Right(c) - width,
                             segmentTop + lines * BodyLineStep(), {jump});
                }
            }
        }
    }

    // A story in vertical columns advancing leftwards: the headline at the right, a
    // subtitle and a byline column beside it, then the text in one or two tiers.
    void VerticalStory(int story, const Box& box) {
        const int x0 = grid_.Left(box.c0), x1 = grid_.Right(box.c1 - 1), height = box.Height();
        // Sets one vertical line whose right edge is at right. It returns that element's left
        // edge, so the next column can be placed a gap to its left.
        auto column = [&](PagePart part, unsigned size, int right, int top, std::string text) {
            SetText t;
            t.sizeNumber = size;
            t.left = right - GlyphSize(size);
            t.top = top;
            t.vertical = true;
            t.lines = {std::move(text)};
            return page_.elements[size_t(AddText(part, story, std::move(t)))].rect.left;
        };
        const unsigned titleSize = unsigned(rng_.Int(12, 14));
        // The title is cut to fit within 80% of the box height.
        const int titleChars = std::min(rng_.Int(6, 11), height * 8 / 10 / GlyphSize(titleSize));
        int right = column(PagePart::kMainTitle, titleSize, x1, box.y0, Characters(rng_, titleChars, false)) -
                    rng_.Int(60, 120);
        if (rng_.Chance(0.4)) {
            const unsigned size = 8;
            const int chars = std::min(rng_.Int(8, 14), height * 8 / 10 / GlyphSize(size));
            // The subtitle starts 0, 1 or 2 title glyphs down from the box top.
            right = column(PagePart::kSubTitle, size, right, box.y0 + rng_.Int(0, 2) * GlyphSize(titleSize),
                           Characters(rng_, chars, false)) -
                    rng_.Int(60, 100);
        }
        if (rng_.Chance(0.5))
            right = column(PagePart::kByline, kBodySize, right, box.y0, Byline(rng_)) - rng_.Int(80, 140);

        const int step = BodyLineStep();
        // Counts the body columns that fit between the grid's left edge and the last title column:
        // the first needs one glyph, each further one a step. With right - x0 = 1350, a 100 glyph
        // and a 125 step, (1250) / 125 + 1 = 11 columns fit.
        const int columns = (right - x0 - GlyphSize(kBodySize)) / step + 1;
        // Boxes at least 4000 high are set in two tiers half of the time.
        const int tiers = height >= 4000 && rng_.Chance(0.5) ? 2 : 1;
        const int tierGap = rng_.Int(120, 200);
        const int tierHeight = (height - (tiers - 1) * tierGap) / tiers;
        // Each column holds as many body characters as fit in one tier's height.
        const int chars = tierHeight / GlyphSize(kBodySize);
        for (int tier = 0; tier < tiers; ++tier) {
            // Wide tiers are sometimes set as two blocks, each at least 3 columns.
            const int split = columns >= 8 && rng_.Chance(0.3) ? rng_.Int(3, columns - 3) : columns;
            for (int from = 0; from < columns;) {
                const int count = (from == 0 ? split : columns) - from;
                SetText t;
                t.sizeNumber = kBodySize;
                // Each block starts one step further left for every column set before it.
                t.left = right - GlyphSize(kBodySize) - from * step;
                t.top = box.y0 + tier * (tierHeight + tierGap);
                t.vertical = true;
                for (int i = 0; i < count; ++i) t.lines.push_back(Characters(rng_, chars, true));
                AddText(PagePart::kBody, story, std::move(t));
                from += count;
            }
        }
    }

    Rng rng_;
    Grid grid_;
    // Partition and PlanPhoto use it to keep stacked stories apart.
    int storyGap_ = 300;  // between stories stacked in one column, the rule between them included
    StoryPage page_;
    int photos_ = 0;
};

}  // namespace

// Each call builds from a fresh Rng, so the result depends only on the seed.
StoryPage MakeStoryPage(uint32_t seed) { return PageBuilder(seed).Build(); }

std::string StoryPageS2(const StoryPage& page) {
    S2Writer s2;
    // Page size and all coordinates are written as 16-bit values.
    s2.ShortHeader(uint16_t(page.width), uint16_t(page.height));
    for (const PageElement& e : page.elements) {
        if (e.part == PagePart::kPhoto) {
            // A picture is written as left, top, width and height, followed by the photo's name.
            s2.Picture(uint16_t(e.rect.left), uint16_t(e.rect.top), uint16_t(e.rect.right - e.rect.left),
                       uint16_t(e.rect.bottom - e.rect.top), e.name);
            continue;
        }
        const SetText& t = e.text;
        const int size = GlyphSize(t.sizeNumber), advance = t.advance ? t.advance : size, step = LineStep(t);
        (t.vertical ? s2.Vertical() : s2.Horizontal()).SizeNumbers(t.sizeNumber, t.sizeNumber);
        for (size_t k = 0; k < t.lines.size(); ++k) {
            // A vertical line's position is its x, stepping left by the line step. A horizontal
            // line's position is its y, stepping down.
            const int line = t.vertical ? t.left - int(k) * step : t.top + int(k) * step;
            // Each line's text starts at the other coordinate, and every character uses the same
            // advance.
            s2.SetLine(int16_t(line)).Text(uint16_t(t.vertical ? t.top : t.left), uint16_t(advance), t.lines[k]);
        }
        s2.EndItem();
    }
    return s2.Data();
}

}  // namespace kestrum::testing

namespace kestrum::testing {
namespace {

constexpr int kFurnitureNumber = -1;       // the typesetting system's number for text outside any story
constexpr int kFirstCaptionNumber = 1000;  // captions are numbered as stories of their own
constexpr double kPointsPerPsUnit = 72.0 / 7420;
constexpr double kBaseline = 0.8;  // × glyph size: a glyph's top above its baseline

}  // namespace

std::string StoryPagePs(const StoryPage& page) {
    PsPageWriter ps;
    // k converts S2 units into the PostScript page's units. kPointsPerPsUnit then converts those
    // to points for the bounding box.
    const double k = kPsUnitsPerS2Unit;
    ps.boundingBox(0, 0, page.width * k * kPointsPerPsUnit, page.height * k * kPointsPerPsUnit);
    // Captions are numbered from kFirstCaptionNumber in the order they are met.
    int captions = kFirstCaptionNumber;
    for (const PageElement& e : page.elements) {
        if (e.part == PagePart::kPhoto) {
            const Rect& r = e.rect;
            // The picture is placed by its centre, not by its corner.
            ps.picture((r.left + r.right) / 2.0 * k, (r.top + r.bottom) / 2.0 * k, (r.right - r.left) * k,
                       (r.bottom - r.top) * k, "D:\\PHOTOS\\" + e.name + ".JPG");
            continue;
        }
        const SetText& t = e.text;
        // Story 0 is written as 1, the second caption met as 1001, and text outside any story as
        // kFurnitureNumber.
        const int number = e.part == PagePart::kCaption ? captions++ : e.story >= 0 ? e.story + 1 : kFurnitureNumber;
        const double size = GlyphSize(t.sizeNumber) * k,
                     advance = (t.advance ? t.advance : GlyphSize(t.sizeNumber)) * k;
        // Show lines take no negative positions: vertical columns are placed from the leftmost.
        const int originX = t.vertical ? e.rect.left : t.left;
        ps.article(number).translate(originX * k, t.top * k);
        const bool title = e.part == PagePart::kLeadTitle || e.part == PagePart::kMainTitle ||
                           e.part == PagePart::kSubTitle || e.part == PagePart::kNameplate;
        // Title parts and the nameplate go into a title block and use a different font from body
        // text.
        if (title) ps.titleBlock();
        ps.font(title ? "JBHGDH" : "JBHGSS", size);
        for (size_t line = 0; line < t.lines.size(); ++line) {
            // Every character of the line gets the same advance.
            const std::vector<double> advances(CharCount(t.lines[line]), advance);
            const double across = double(line) * LineStep(t) * k;
            if (t.vertical)
                ps.showVertical((t.left - originX) * k - across, kBaseline * size, t.lines[line], advances);
            else
                ps.show(0, across + kBaseline * size, t.lines[line], advances);
        }
        // Every text element becomes one article with a single paragraph.
        ps.paragraph().endArticle();
    }
    return ps.bytes();
}

}  // namespace kestrum::testing
