// A newspaper page as its make-up sets it: text blocks of the stories, photos, rules
// and boxes, placed on one grid, and written out both as a PostScript page of the
// typesetting system's dialect and as an S2 page. Positions are layout units, which
// are the S2 page's own (a page 7000 wide); the PostScript page is A4.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace examples {

constexpr double kPageWidth = 7000;  // layout units
constexpr double kPageHeight = 9900;
constexpr double kMargin = 280;
constexpr double kGutter = 130;  // wider than a body character and a fifth: no column reads as a photo's side caption
constexpr int kColumns = 5;
constexpr double kColumnWidth = (kPageWidth - 2 * kMargin - (kColumns - 1) * kGutter) / kColumns;

// S2 size numbers the pages use, and what they set. An S2 page's items of glyphs up
// to 110 units high are its body text, taller ones its titles.
enum SizeNumber : int {
    kFooterSize = 3,      // 76 units
    kSmallSize = 4,       // 86: captions, dates, jump lines
    kBodySize = 5,        // 100: body text and bylines
    kLeadSize = 7,        // 134: lead titles
    kSubSize = 8,         // 152: subtitles
    kColumnHeadSize = 9,  // 174: titles of one-column stories
    kHeadSize = 10,       // 202: titles of smaller stories
    kBigHeadSize = 12,    // 266
    kTopHeadSize = 14,    // 352: the front page's main headline
    kNameplateSize = 17,  // 546
};

double SizeOf(int sizeNumber);     // layout units
double ColumnLeft(int column);     // the left edge of a grid column
double ColumnsWidth(int columns);  // the width of that many columns with their gutters

// GBK text of UTF-8 text; the pages carry GBK, as the typesetting systems do.
std::string Gbk(const std::string& utf8);
// The width of GBK text set at `size`: a Chinese character one size, an ASCII one half.
double TextWidth(const std::string& gbk, double size);
size_t CharacterCount(const std::string& gbk);

struct TextPiece {
    int story = -1;  // the story number the PostScript page gives it; -1 outside any story
    std::string font;
    int size = kBodySize;
    double x = 0, y = 0;             // top left of the first line (vertical: of the rightmost column)
    std::vector<std::string> lines;  // GBK; columns for vertical text, rightmost first
    bool title = false;
    bool vertical = false;
    double step = 0;                       // layout units between lines or columns; 0: 1.25 sizes
    double track = 0;                      // extra layout units after each character (spaced-out lines)
    std::vector<bool> paragraphEnds = {};  // flowed text: per line, whether it ends its paragraph
};

struct PhotoPiece {
    double x = 0, y = 0, width = 0, height = 0;
    std::string name;  // the picture file's base name; up to 8 ASCII letters
};

struct RulePiece {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 10;
    bool red = false;
};

struct BoxPiece {
    double x = 0, y = 0, width = 0, height = 0;
    bool tinted = false;  // a light fill under the frame
};

// A bar chart placed as an embedded EPS document, as make-up programs place their
// graphics; only a PostScript page can carry one.
struct ChartPiece {
    double x = 0, y = 0, width = 0, height = 0;
    std::string name;          // the document's file name
    std::vector<double> bars;  // bar heights as fractions of the chart's height
};

// Where body text flows: one column from `top` down to `bottom`.
struct ColumnSpan {
    double x = 0, top = 0, bottom = 0, width = kColumnWidth;
};

class NewspaperPage {
public:
    NewspaperPage& Add(TextPiece piece);
    NewspaperPage& Add(PhotoPiece photo);
    NewspaperPage& Add(RulePiece rule);
    NewspaperPage& Add(BoxPiece box);
    NewspaperPage& Add(ChartPiece chart);

    // A single line of UTF-8 text; returns the y below it.
    double Line(int story, const char* font, int size, double x, double y, const std::string& utf8, bool title = false);
    // The same, centred over [left, left + width].
    double CentredLine(int story, const char* font, int size, double left, double width, double y,
                       const std::string& utf8, bool title = false);
    // UTF-8 text broken into lines `width` wide, one block; returns the y below it.
    double Wrapped(int story, const char* font, int size, double x, double y, double width, const std::string& utf8);
    // Paragraphs of UTF-8 text set in the spans in turn, each span one block, the spans
    // filled down to one common level (no span below its own bottom); a paragraph starts
    // indented by two characters. Returns the y below the lowest line. Text that does not
    // fit is an error in the page's make-up and throws.
    double Flow(int story, const std::vector<ColumnSpan>& spans, const std::vector<std::string>& paragraphs,
                int size = kBodySize, const char* font = "JBHGBS");
    // Vertical text in columns leftwards from the column at `right` - size, `height` high.
    void FlowVertical(int story, double right, double top, double height, const std::vector<std::string>& paragraphs,
                      int size = kBodySize, const char* font = "JBHGBS");

    std::string PostScript() const;
    // Throws for a page that carries a chart.
    std::string S2() const;
    const std::vector<PhotoPiece>& Photos() const { return photos_; }

private:
    std::vector<TextPiece> texts_;
    std::vector<PhotoPiece> photos_;
    std::vector<RulePiece> rules_;
    std::vector<BoxPiece> boxes_;
    std::vector<ChartPiece> charts_;
};

}  // namespace examples
