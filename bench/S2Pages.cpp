/*
 * Generates three S2 pages through the test S2 writer: a large page grown to a million stream
 * words, a dense page of about a million glyphs stacked near one spot, and a news-like page of six
 * columns. TenKinds and ManyKinds supply the two-byte character text. S2Page builds the large page
 * once and keeps it on disk for the rest of the process.
 */
#include "bench/S2Pages.h"

#include "tests/support/S2Writer.h"

#include <vector>

namespace kestrum::bench {

namespace {

using testing::S2Writer;

constexpr size_t kLargePageWords = 1000000;
constexpr size_t kDensePageGlyphs = 1000000;

// Twenty characters of the ten the large PostScript page is written with.
std::string TenKinds() {
    static const char* kChars = "\xB0\xA1\xB0\xA2\xB0\xA3\xB0\xA4\xB0\xA5\xB0\xA6\xB0\xA7\xB0\xA8\xB0\xA9\xB0\xAA";
    // Joins the ten-code string to itself, giving twenty two-byte codes.
    return std::string(kChars) + kChars;
}

// `count` characters of the first five hundred of GB2312, from `seed` on.
std::string ManyKinds(int count, int seed) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        // A stride of 7 modulo 500 reaches every value before repeating, as in the PostScript
        // page's text.
        const int n = (seed + i * 7) % 500;
        s += static_cast<char>(0xB0 + n / 94);
        s += static_cast<char>(0xA1 + n % 94);
    }
    return s;
}

}  // namespace

// Members are initialised in declaration order, not in this list's order, so bytes and dir must be
// declared before path for the write to see them.
LargeS2Page::LargeS2Page() : bytes(MakeLargeS2Page()), path(dir.Write("large.s2", bytes)) {}

const LargeS2Page& S2Page() {
    static LargeS2Page page;
    return page;
}

std::string MakeLargeS2Page() {
    const std::string line = TenKinds();
    S2Writer page;
    page.ShortHeader(30000, 30000);
    // WordCount is checked only between articles, so the page ends a little over a million words;
    // the articles cycle over 16 positions, four tops by four lefts.
    for (int article = 0; page.WordCount() < kLargePageWords; ++article) {
        const int16_t top = int16_t(1000 + (article % 4) * 7000);
        const uint16_t left = uint16_t(1000 + (article / 4 % 4) * 7000);
        page.TextBlock(left, top, 12, {line});
        for (int column = 0; column < 3; ++column) {
            std::vector<std::string> lines(40, line);
            page.TextBlock(uint16_t(left + column * 2100), int16_t(top + 400), 4, lines, 110);
        }
        page.Picture(left, uint16_t(top + 5000), 1500, 1000, "P" + std::to_string(article % 1000));
        page.Rule(0x8006, left, uint16_t(top + 6000), uint16_t(left + 6000), uint16_t(top + 6000), {0xFFFF, 0});
    }
    return page.Data();
}

std::string MakeDenseS2Page() {
    const std::string line = TenKinds();
    const std::vector<std::string> column(40, line);
    S2Writer page;
    page.ShortHeader(10000, 14000);
    size_t glyphs = 0;
    for (int article = 0; glyphs < kDensePageGlyphs; ++article) {
        // As on the PostScript page, every article lies within a few pixels of the same place.
        const int16_t top = int16_t(500 + article % 11 * 12);
        const uint16_t left = uint16_t(300 + article % 7 * 12);
        page.TextBlock(left, top, 12, {line.substr(0, 24)});
        for (int c = 0; c < 3; ++c) page.TextBlock(uint16_t(left + c * 3100), int16_t(top + 400), 5, column, 115);
        page.Rule(0x8006, left, uint16_t(top + 5100), uint16_t(left + 9000), uint16_t(top + 5100), {0xFFFF, 0});
        // Twelve title characters plus three columns of 40 lines of twenty characters make 2412
        // glyphs an article, so 415 articles take the count past a million.
        glyphs += 12 + 3 * 40 * 20;
    }
    return page.Data();
}

std::string MakeNewsS2Page() {
    S2Writer page;
    page.ShortHeader(10000, 14000);
    page.TextBlock(600, 600, 14, {ManyKinds(16, 3)});                                                // 352 units
    page.TextBlock(600, 1100, 9, {ManyKinds(20, 40)}).TextBlock(600, 1350, 9, {ManyKinds(20, 90)});  // 174
    page.Rule(0x8006, 600, 1650, 9400, 1650, {0xFFFF, 0});
    for (int c = 0; c < 6; ++c) {
        std::vector<std::string> lines;
        // Six columns of 60 lines of 12 characters give 4320 glyphs, plus 56 in the three
        // headlines.
        for (int l = 0; l < 60; ++l) lines.push_back(ManyKinds(12, c * 997 + l * 31));
        page.TextBlock(uint16_t(600 + c * 1480), 1800, 5, lines, 125);
        // Rules separate neighbouring columns only, so six columns get five rules.
        if (c > 0) page.Rule(0x8006, uint16_t(560 + c * 1480), 1800, uint16_t(560 + c * 1480), 9300, {0xFFFF, 0});
    }
    page.Picture(600, 9500, 4000, 3000, "PHOTO1").Picture(5000, 9500, 4400, 3000, "PHOTO2");
    return page.Data();
}

}  // namespace kestrum::bench
