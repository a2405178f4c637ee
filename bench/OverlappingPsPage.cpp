/*
 * Writes a PostScript page of 1000 heavily overlapping articles, and wraps any page in a prolog
 * that lets a real interpreter run it. Character and Text produce two-byte codes that cycle
 * through 500 values. Points converts page units to points with the same factor as the prolog's
 * scale. MakeOverlappingPage stacks the articles in layers over 80 places.
 */
#include "bench/OverlappingPsPage.h"

#include "tests/support/PsPageWriter.h"

#include <vector>

namespace kestrum::bench {

namespace {

using testing::PsPageWriter;

constexpr int kArticles = 1000;
constexpr int kColumns = 4, kRows = 20;
constexpr int kLines = 50, kLineChars = 20, kTitleChars = 9;
constexpr double kTitleSize = 2000, kBodySize = 920;  // page units
constexpr double kMargin = 1000;
constexpr double kPlaceWidth = 18500;   // one article place: a line of 20 characters and a little
constexpr double kPlaceHeight = 48500;  // the title and 50 lines
// 2*1000 + 4*18500 gives 76000 units of width, and 2*1000 + 20*48500 gives 972000 of height.
constexpr double kPageWidth = 2 * kMargin + kColumns * kPlaceWidth;
constexpr double kPageHeight = 2 * kMargin + kRows * kPlaceHeight;
constexpr int kKinds = 500;  // distinct characters, from the first rows of GB2312

// n is taken modulo 500 and split into a first byte of 0xB0 + n/94 and a second of 0xA1 + n%94;
// for example, n = 95 gives 0xB1 0xA2.
std::string Character(int n) {
    n %= kKinds;
    return {static_cast<char>(0xB0 + n / 94), static_cast<char>(0xA1 + n % 94)};
}

std::string Text(int count, int seed) {
    std::string s;
    // A stride of 7 shares no factor with 500, so the codes walk through all 500 values before
    // repeating.
    for (int i = 0; i < count; ++i) s += Character(seed + i * 7);
    return s;
}

double Points(double pageUnits) { return pageUnits * 72 / 7420; }

}  // namespace

std::string MakeOverlappingPage() {
    PsPageWriter page;
    page.boundingBox(0, 0, Points(kPageWidth), Points(kPageHeight));
    const std::vector<double> title(kTitleChars, kTitleSize), body(kLineChars, kBodySize);
    for (int a = 0; a < kArticles; ++a) {
        // Article 85 takes place 5 in layer 1; with 1000 articles, places 0 to 39 carry 13 layers
        // and the rest carry 12.
        const int place = a % (kColumns * kRows), layer = a / (kColumns * kRows);
        // Articles on one place lie a pixel or so apart, not exactly on top of each other.
        page.article(a + 1).translate(kMargin + place % kColumns * kPlaceWidth + layer * 61,
                                      kMargin + place / kColumns * kPlaceHeight + layer * 37);
        page.font("JBHGHT", kTitleSize).show(0, kTitleSize, Text(kTitleChars, a * 131), title).paragraph();
        page.font("JBHGSS", kBodySize);
        for (int line = 0; line < kLines; ++line) {
            page.textColour(0, 0, 0, 1)
                .show(0, kTitleSize + 300 + (line + 1) * kBodySize, Text(kLineChars, a * 131 + line * 17), body);
            if (line % 10 == 9) page.paragraph();
        }
        page.endArticle();
    }
    return page.bytes();
}

std::string RunnablePostScript(const std::string& page) {
    const std::string width = PsPageWriter::Number(Points(kPageWidth));
    const std::string height = PsPageWriter::Number(Points(kPageHeight));
    // The translate and the negative y scale put the origin at the top with y growing downwards,
    // in the same units that Points divides by.
    return "%!PS\n"
           "<< /PageSize [" +
           width + " " + height +
           "] >> setpagedevice\n"
           "0 " +
           height +
           " translate 72 7420 div dup neg scale\n"
           "/JBHGSS /GBK-EUC-H [/STSong-Light /CIDFont findresource] composefont pop\n"
           "/JBHGHT /GBK-EUC-H [/STHeiti-Regular /CIDFont findresource] composefont pop\n"
           "/m { moveto } bind def /l { lineto } bind def /st { stroke } bind def\n"
           "/sc { setcmykcolor } bind def /sg { setgray } bind def\n"
           "/slc { setlinecap } bind def /slw { setlinewidth } bind def\n"
           "/fxs { xshow } bind def\n" +
           page;
}

}  // namespace kestrum::bench
