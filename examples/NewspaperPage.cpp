/*
 * Lays out a newspaper page as lists of pieces in layout units and writes it out in two forms.
 * Text arrives as UTF-8 and is converted to GBK, then split into one- or two-byte characters that
 * are half or all of the glyph size wide. Line, CentredLine and Wrapped each place a single piece,
 * while Flow sets paragraphs into lines and balances them over columns. The Add overloads only
 * store pieces, so everything must be added before PostScript() or S2() is called. PostScript()
 * scales positions by 8.76 and paints by kind of piece; S2() keeps layout units and refuses any
 * chart.
 */
#include "examples/NewspaperPage.h"

#include "tests/support/PsPageWriter.h"
#include "tests/support/S2Writer.h"

#include <algorithm>
#include <cstdint>
#include <iconv.h>
#include <stdexcept>
#include <string_view>

namespace examples {
namespace {

using kestrum::testing::PsInk;
using kestrum::testing::PsPageWriter;
using kestrum::testing::S2Writer;

// Glyph sizes of the S2 size numbers, in S2 units.
constexpr double kSizeTable[] = {48,  56,  66,  76,  86,  100, 116, 134, 152, 174, 202,
                                 232, 266, 308, 352, 410, 468, 546, 616, 704, 820, 938};
constexpr double kPsUnitsPerLayoutUnit = 8.76;  // 7000 layout units across an A4 page of 7420ths of an inch
constexpr double kPointsPerPsUnit = 72.0 / 7420;
constexpr double kBaseline = 0.8;      // sizes from the top of a PostScript glyph to its baseline
constexpr double kLineStep = 1.25;     // sizes from line to line
constexpr double kBalanceStep = 10;    // layout units the columns' common end is sought in
constexpr size_t kRunCharacters = 16;  // characters of one PostScript show line, as the system writes them
constexpr const char* kIndent = "\xA1\xA1\xA1\xA1";  // two full-width spaces start a paragraph
constexpr uint16_t kS2HorizontalRule = 0x8006, kS2VerticalRule = 0x8007;

// Any byte from 0x81 up opens a two-byte GBK character; lower bytes stand alone.
bool IsWide(unsigned char lead) { return lead >= 0x81; }

// The characters of GBK text, each one or two bytes.
std::vector<std::string> Characters(const std::string& gbk) {
    std::vector<std::string> out;
    for (size_t i = 0; i < gbk.size();) {
        // A lead byte at the very end has no second byte to take, so it stands as a one-byte
        // character.
        const size_t n = IsWide(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size() ? 2 : 1;
        out.push_back(gbk.substr(i, n));
        i += n;
    }
    return out;
}

// Two-byte characters advance the full glyph size and single bytes half of it: at size 100 a
// Chinese character is 100 wide and a digit is 50.
double Advance(const std::string& character, double size) { return character.size() == 2 ? size : size / 2; }

double Ps(double layoutUnits) { return layoutUnits * kPsUnitsPerLayoutUnit; }

// A piece's own step is used when set; otherwise lines are 1.25 glyph sizes apart.
double StepOf(const TextPiece& piece) { return piece.step > 0 ? piece.step : kLineStep * SizeOf(piece.size); }

// Paragraphs set in lines, each line marked where it ends its paragraph.
struct SetText {
    std::vector<std::string> lines;
    std::vector<bool> ends;
};

// The lines of paragraphs set `width` wide: a paragraph starts indented (unless told
// not to) and breaks wherever a line is full.
SetText SetLines(const std::vector<std::string>& paragraphs, double width, double size, bool indent = true) {
    SetText set;
    for (const std::string& paragraph : paragraphs) {
        std::string line;
        double used = 0;
        for (const std::string& c : Characters((indent ? kIndent : "") + Gbk(paragraph))) {
            // A character that would pass the width starts a new line, so a line holds everything
            // that fits exactly. At width 300 and size 100, an indented four-character paragraph
            // sets as the indent plus one character, then three characters.
            if (used + Advance(c, size) > width) {
                set.lines.push_back(line);
                set.ends.push_back(false);
                line.clear();
                used = 0;
            }
            line += c;
            used += Advance(c, size);
        }
        // A paragraph that sets no characters adds no line, which keeps ends matched to lines.
        if (line.empty()) continue;
        set.lines.push_back(line);
        set.ends.push_back(true);
    }
    return set;
}

void WritePsText(PsPageWriter& page, const TextPiece& piece) {
    const double size = Ps(SizeOf(piece.size));
    // Vertical columns are placed rightwards from the leftmost one.
    const double leftmost = piece.vertical ? piece.x - double(piece.lines.size() - 1) * StepOf(piece) : piece.x;
    page.article(piece.story).translate(Ps(leftmost), Ps(piece.y));
    if (piece.title) page.titleBlock();
    if (piece.vertical)
        page.rotatedFont(piece.font, size, size);
    else
        page.font(piece.font, size);
    // Only pieces from Flow and FlowVertical carry paragraph ends. Their indents become room and
    // their ends become paragraph marks; other text is written as it stands.
    const bool flowed = !piece.paragraphEnds.empty();
    for (size_t k = 0; k < piece.lines.size(); ++k) {
        // The system sets a paragraph's indent as room before its first line, and marks
        // where the paragraph ends; a long line goes out in runs of a few characters,
        // each shown where it starts.
        std::string_view line = piece.lines[k];
        double along = 0;
        if (flowed && line.starts_with(kIndent)) {
            line.remove_prefix(std::string_view(kIndent).size());
            // Twice the glyph size is the width of the two full-width spaces that were stripped.
            along = 2 * size;
        }
        const std::vector<std::string> characters = Characters(std::string(line));
        for (size_t first = 0; first < characters.size(); first += kRunCharacters) {
            std::string run;
            std::vector<double> advances;
            for (size_t i = first; i < std::min(characters.size(), first + kRunCharacters); ++i) {
                run += characters[i];
                // Advances are in PostScript units with the piece's tracking added; vertical
                // glyphs all advance a full size.
                advances.push_back((piece.vertical ? size : Advance(characters[i], size)) + Ps(piece.track));
            }
            if (piece.vertical)
                page.showVertical(Ps(piece.x - double(k) * StepOf(piece) - leftmost), along + kBaseline * size, run,
                                  advances);
            else
                page.show(along, double(k) * Ps(StepOf(piece)) + kBaseline * size, run, advances);
            // The next run starts where this run's advances end; a 40-character line goes out as
            // runs of 16, 16 and 8.
            for (double advance : advances) along += advance;
        }
        if (flowed && piece.paragraphEnds[k]) page.paragraph();
    }
    if (piece.title) page.paragraph();
    page.endArticle();
}

// The chart is a page of the dialect itself: a frame and its bars, in its own page units.
void WriteChart(PsPageWriter& page, const ChartPiece& chart) {
    const double width = Ps(chart.width), height = Ps(chart.height);
    PsPageWriter document;
    // The embedded page's box is given in points, while its drawing is in PostScript units.
    document.boundingBox(0, 0, width * kPointsPerPsUnit, height * kPointsPerPsUnit);
    document.frame(0.03 * width, 0.05 * height, 0.94 * width, 0.9 * height, 20, PsInk::Grey(0.3));
    // With five bars 1000 units wide, each slot is 188: bar 0 starts at 30 + 0.2 × 188 = 67.6 and
    // is 112.8 wide. A value of 0.55 on a height of 1000 gives a bar of 467.5, ending at 950, the
    // frame's lower edge.
    const double slot = 0.94 * width / double(chart.bars.size());
    for (size_t i = 0; i < chart.bars.size(); ++i) {
        const double bar = chart.bars[i] * 0.85 * height;
        document.box(0.03 * width + (double(i) + 0.2) * slot, 0.95 * height - bar, 0.6 * slot, bar,
                     PsInk::Cmyk(0.8, 0.3, 0, 0));
    }
    // The chart is clipped to its rectangle and placed by its centre.
    page.rectClip(Ps(chart.x), Ps(chart.y), width, height)
        .embeddedDocument("D:\\GRAPHICS\\" + chart.name, Ps(chart.x) + width / 2, Ps(chart.y) + height / 2, width,
                          height, document.bytes());
}

uint16_t CodeOf(const std::string& character) {
    const auto first = static_cast<unsigned char>(character[0]);
    // A two-byte character's code is its lead byte times 256 plus its trail byte; a single byte is
    // its own code.
    return character.size() == 2 ? static_cast<uint16_t>(first << 8 | static_cast<unsigned char>(character[1])) : first;
}

void WriteS2Text(S2Writer& page, const TextPiece& piece) {
    const double size = SizeOf(piece.size);
    (piece.vertical ? page.Vertical() : page.Horizontal()).SizeNumbers(piece.size, piece.size);
    for (size_t k = 0; k < piece.lines.size(); ++k) {
        const double line = piece.vertical ? piece.x - double(k) * StepOf(piece) : piece.y + double(k) * StepOf(piece);
        page.SetLine(static_cast<int16_t>(line));
        double at = piece.vertical ? piece.y : piece.x;
        for (const std::string& c : Characters(piece.lines[k])) {
            page.Glyph(static_cast<uint16_t>(at), CodeOf(c));
            at += (piece.vertical ? size : Advance(c, size)) + piece.track;
        }
    }
    page.EndItem();
    // After vertical text the writer is switched back to horizontal for what follows.
    if (piece.vertical) page.Horizontal();
}

}  // namespace

// Size numbers index kSizeTable, whose glyph sizes grow with the number.
double SizeOf(int sizeNumber) { return kSizeTable[sizeNumber]; }
// Columns are kColumnWidth wide with kGutter between them, and column 0 starts at the margin.
double ColumnLeft(int column) { return kMargin + column * (kColumnWidth + kGutter); }
// n columns span n widths plus the n - 1 gutters between them.
double ColumnsWidth(int columns) { return columns * kColumnWidth + (columns - 1) * kGutter; }

std::string Gbk(const std::string& utf8) {
    // Twice the input length leaves room, since no character that GBK can encode takes more bytes
    // in GBK than in UTF-8.
    std::string out(utf8.size() * 2, '\0');
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no GBK conversion");
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* o = out.data();
    size_t outLeft = out.size();
    // Any byte sequence that fails to convert makes iconv return -1, and the function then throws
    // with the input text.
    const bool whole = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!whole) throw std::runtime_error("not GBK text: " + utf8);
    // The buffer is cut to the bytes actually written.
    out.resize(out.size() - outLeft);
    return out;
}

size_t CharacterCount(const std::string& gbk) { return Characters(gbk).size(); }

double TextWidth(const std::string& gbk, double size) {
    double width = 0;
    // "A" plus two Chinese characters at size 100 measures 50 + 100 + 100 = 250.
    for (const std::string& c : Characters(gbk)) width += Advance(c, size);
    return width;
}

NewspaperPage& NewspaperPage::Add(TextPiece piece) {
    texts_.push_back(std::move(piece));
    return *this;
}
NewspaperPage& NewspaperPage::Add(PhotoPiece photo) {
    photos_.push_back(std::move(photo));
    return *this;
}
NewspaperPage& NewspaperPage::Add(RulePiece rule) {
    rules_.push_back(rule);
    return *this;
}
NewspaperPage& NewspaperPage::Add(BoxPiece box) {
    boxes_.push_back(box);
    return *this;
}
NewspaperPage& NewspaperPage::Add(ChartPiece chart) {
    charts_.push_back(std::move(chart));
    return *this;
}

double NewspaperPage::Line(int story, const char* font, int size, double x, double y, const std::string& utf8,
                           bool title) {
    Add(TextPiece{story, font, size, x, y, {Gbk(utf8)}, title});
    // Returns the glyph bottom, one size below y.
    return y + SizeOf(size);
}

double NewspaperPage::CentredLine(int story, const char* font, int size, double left, double width, double y,
                                  const std::string& utf8, bool title) {
    // Four full-width characters at size 100 in a box 1000 wide give x = left + (1000 - 400) / 2 =
    // left + 300.
    const double x = left + (width - TextWidth(Gbk(utf8), SizeOf(size))) / 2;
    return Line(story, font, size, x, y, utf8, title);
}

double NewspaperPage::Wrapped(int story, const char* font, int size, double x, double y, double width,
                              const std::string& utf8) {
    TextPiece piece{story, font, size, x, y, SetLines({utf8}, width, SizeOf(size), false).lines};
    // The bottom of the last line is y + (n - 1) steps + one size; three lines at size 100 from y
    // 0 end at 350.
    const double bottom = y + double(piece.lines.size() - 1) * kLineStep * SizeOf(size) + SizeOf(size);
    Add(std::move(piece));
    return bottom;
}

double NewspaperPage::Flow(int story, const std::vector<ColumnSpan>& spans, const std::vector<std::string>& paragraphs,
                           int size, const char* font) {
    const double glyph = SizeOf(size), step = kLineStep * glyph;
    // Every span receives lines set to the first span's width.
    const SetText text = SetLines(paragraphs, spans.front().width, glyph);
    const std::vector<std::string>& lines = text.lines;
    // Lines a span holds down to `bottom`.
    auto holds = [&](const ColumnSpan& span, double bottom) {
        const double end = std::min(bottom, span.bottom);
        // For top 1000, bottom 1400, glyph 100 and step 125: (1400 - 1000 - 100) / 125 = 2.4,
        // truncated to 2, plus 1 gives 3 lines. A span shorter than one glyph holds none.
        return end < span.top + glyph ? size_t{0} : size_t((end - span.top - glyph) / step) + 1;
    };
    // The columns end level: the highest common bottom that holds every line.
    double bottom = spans.front().top, lowest = spans.front().bottom;
    for (const ColumnSpan& span : spans) {
        bottom = std::min(bottom, span.top);
        lowest = std::max(lowest, span.bottom);
    }
    // bottom starts at the highest span top and rises 10 units at a time until the spans together
    // hold every line. This spreads the lines so the columns end near one level, instead of
    // filling the first column before the next.
    for (size_t held = 0;; bottom += kBalanceStep) {
        held = 0;
        for (const ColumnSpan& span : spans) held += holds(span, bottom);
        if (held >= lines.size()) break;
        // Past the lowest span bottom no further step adds room, so the error reports how many
        // lines are still left over.
        if (bottom > lowest)
            throw std::runtime_error("story " + std::to_string(story) + " overflows its columns by " +
                                     std::to_string(lines.size() - held) + " lines");
    }
    size_t next = 0;
    double end = 0;
    for (const ColumnSpan& span : spans) {
        TextPiece piece{story, font, size, span.x, span.top, {}};
        // Spans are filled in order, each up to what it holds at the balanced bottom.
        for (size_t n = holds(span, bottom); n > 0 && next < lines.size(); --n, ++next) {
            piece.lines.push_back(lines[next]);
            piece.paragraphEnds.push_back(text.ends[next]);
        }
        // Spans left without lines add no piece and leave end as it was; with no lines at all,
        // Flow returns 0.
        if (piece.lines.empty()) continue;
        end = std::max(end, span.top + double(piece.lines.size() - 1) * step + glyph);
        Add(std::move(piece));
    }
    return end;
}

void NewspaperPage::FlowVertical(int story, double right, double top, double height,
                                 const std::vector<std::string>& paragraphs, int size, const char* font) {
    SetText text = SetLines(paragraphs, height, SizeOf(size));
    // The first column's glyphs end at right, and later lines go leftwards a step each. Paragraphs
    // are set to the column height, which serves as the line length.
    TextPiece piece{story, font, size, right - SizeOf(size), top, std::move(text.lines)};
    piece.paragraphEnds = std::move(text.ends);
    piece.vertical = true;
    Add(std::move(piece));
}

std::string NewspaperPage::PostScript() const {
    PsPageWriter page;
    // 595 by 842 points is A4.
    page.boundingBox(0, 0, 595, 842);
    // Paint order decides what overlaps what: box tints and frames first, then rules, text, photos
    // and charts. A tint therefore lies under the text set on it, whatever order the pieces were
    // added in.
    for (const BoxPiece& box : boxes_) {
        if (box.tinted) page.box(Ps(box.x), Ps(box.y), Ps(box.width), Ps(box.height), PsInk::Cmyk(0.05, 0, 0.12, 0));
        page.frame(Ps(box.x), Ps(box.y), Ps(box.width), Ps(box.height), 40, PsInk::Grey(0.2));
    }
    for (const RulePiece& rule : rules_)
        page.rule({Ps(rule.x1), Ps(rule.y1)}, {Ps(rule.x2), Ps(rule.y2)}, int(Ps(rule.width)),
                  rule.red ? PsInk::Cmyk(0, 1, 1, 0) : PsInk::Grey(0));
    for (const TextPiece& piece : texts_) WritePsText(page, piece);
    for (const PhotoPiece& photo : photos_)
        page.picture(Ps(photo.x + photo.width / 2), Ps(photo.y + photo.height / 2), Ps(photo.width), Ps(photo.height),
                     "D:\\PHOTOS\\" + photo.name + ".jpg");
    for (const ChartPiece& chart : charts_) WriteChart(page, chart);
    return page.bytes();
}

std::string NewspaperPage::S2() const {
    // A chart is written only as an embedded PostScript document, so a page with any chart refuses
    // S2 output.
    if (!charts_.empty()) throw std::runtime_error("an S2 page cannot carry the embedded chart " + charts_[0].name);
    S2Writer page;
    page.ShortHeader(static_cast<uint16_t>(kPageWidth), static_cast<uint16_t>(kPageHeight));
    // Layout units go into S2 as truncated 16-bit values.
    auto u = [](double v) { return static_cast<uint16_t>(v); };
    for (const BoxPiece& box : boxes_) {
        const double r = box.x + box.width, b = box.y + box.height;
        // A box becomes four rules along its edges; its tint is not carried.
        page.Rule(kS2HorizontalRule, u(box.x), u(box.y), u(r), u(box.y))
            .Rule(kS2HorizontalRule, u(box.x), u(b), u(r), u(b))
            .Rule(kS2VerticalRule, u(box.x), u(box.y), u(box.x), u(b))
            .Rule(kS2VerticalRule, u(r), u(box.y), u(r), u(b));
    }
    for (const RulePiece& rule : rules_)
        page.Rule(rule.y1 == rule.y2 ? kS2HorizontalRule : kS2VerticalRule, u(rule.x1), u(rule.y1), u(rule.x2),
                  u(rule.y2));
    for (const TextPiece& piece : texts_) WriteS2Text(page, piece);
    for (const PhotoPiece& photo : photos_)
        page.Picture(u(photo.x), u(photo.y), u(photo.width), u(photo.height), photo.name);
    return page.Data();
}

}  // namespace examples
