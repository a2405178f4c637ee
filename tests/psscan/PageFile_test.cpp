// The page file's indexes: the chunks holding a marker, as a read line by line from
// the body's start finds them, and the font lines ahead of a position.
#include "platform/Mbcs.h"
#include "psscan/PageFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kestrum {
namespace {

// The chunks a line-by-line read from `origin` returns whose text holds `marker`.
std::vector<std::pair<size_t, size_t>> ReadChunksWith(const std::string& bytes, size_t origin,
                                                      std::string_view marker) {
    // The reference read: every chunk's text is cut at its first zero byte and its line feed
    // stripped before the marker search, and each hit records its start and the position after it.
    LineReader reader(bytes);
    reader.Seek(origin);
    std::vector<std::pair<size_t, size_t>> found;
    std::string_view raw;
    for (size_t start = reader.Tell(); reader.ReadLine(raw); start = reader.Tell()) {
        const std::string_view text = StripLineFeed(raw.substr(0, raw.find('\0')));
        if (MbContains(text, marker)) found.emplace_back(start, reader.Tell());
    }
    return found;
}

// Turns the index's chunks into start and end pairs, so they compare directly with the reference
// read.
std::vector<std::pair<size_t, size_t>> Listed(PageFile& file, std::string_view marker,
                                              PageFile::ChunkFilter keep = nullptr) {
    std::vector<std::pair<size_t, size_t>> listed;
    for (const PageFile::Chunk& c : file.ChunksWith(marker, keep)) listed.emplace_back(c.start, c.end);
    return listed;
}

TEST(PageFileIndex, ListsTheChunksALineByLineReadFinds) {
    // A line of three chunks (a read takes 1023 bytes at most): the first ends inside a
    // marker, which no read finds whole; the last holds one.
    const std::string longLine = std::string(1021, 'x') + " tr" + std::string(2000, 'y') + " tr\n";
    struct Case {
        const char* name;
        std::string bytes;
        size_t origin;
        std::vector<std::pair<size_t, size_t>> expected;  // worked out by hand
    };
    const std::vector<Case> cases = {
        {"lines", "a tr b\nnone\n tr\n", 0, {{0, 7}, {12, 16}}},
        {"before the body start", "a tr b\nnone\n tr\n", 7, {{12, 16}}},
        {"split by the chunking", longLine, 0, {{2046, 3028}}},
        {"behind a zero byte", std::string("ab\0 tr\n tr\n", 11), 0, {{7, 11}}},
        {"inside a two-byte character", "\xB0 tr\n tr\n", 0, {{5, 9}}},
        {"last line without a feed", "x\n5 tr", 0, {{2, 6}}},
    };
    for (const Case& c : cases) {
        PageFile file(c.bytes);
        file.SetBodyStart(c.origin);
        EXPECT_EQ(Listed(file, " tr"), c.expected) << c.name;
        // Every case is also checked against the reference read, so the index and a plain read
        // agree.
        EXPECT_EQ(Listed(file, " tr"), ReadChunksWith(c.bytes, c.origin, " tr")) << c.name;
    }
}

// The filter sees each chunk's text and its raw length: 5, 10 and 5 bytes here, so only the middle
// chunk is longer than 5, while the first and last start with a digit.
TEST(PageFileIndex, AFilterKeepsChunksByTextAndRawLength) {
    const std::string bytes = "1 tr\nlong 1 tr\n22 tr";
    PageFile file(bytes);
    file.SetBodyStart(0);
    auto longer = [](std::string_view, size_t rawLength) { return rawLength > 5; };
    auto numbered = [](std::string_view text, size_t) { return !text.empty() && text[0] >= '0' && text[0] <= '9'; };
    EXPECT_EQ(Listed(file, " tr", longer), (std::vector<std::pair<size_t, size_t>>{{5, 15}}));
    EXPECT_EQ(Listed(file, " tr", numbered), (std::vector<std::pair<size_t, size_t>>{{0, 5}, {15, 20}}));
    EXPECT_EQ(Listed(file, " tr").size(), 3u);
}

TEST(PageFileIndex, FindsTheFirstAndLastChunkOfARange) {
    const std::string bytes = "a tr\nb\nc tr\nd\ne tr\n";  // chunks at 0, 7, 14
    PageFile file(bytes);
    file.SetBodyStart(0);
    const auto& list = file.ChunksWith(" tr");
    PageFile::Chunk c;
    struct Case {
        size_t from, to;
        bool found;
        size_t start;
    };
    // LastIn gives the last chunk with from <= start < to: the range 0..14 leaves out the chunk at
    // 14 and returns 7, and 8..14 holds none.
    for (const Case& k : {Case{0, 100, true, 14}, Case{0, 14, true, 7}, Case{8, 14, false, 0}, Case{0, 0, false, 0}}) {
        EXPECT_EQ(PageFile::LastIn(list, k.from, k.to, c), k.found) << k.from << ".." << k.to;
        if (k.found) {
            EXPECT_EQ(c.start, k.start);
        }
    }
    // The first chunk past position 1 starts at 7; none lies past 15, since the last starts at 14.
    ASSERT_TRUE(file.NextWith(" tr", 1, c));
    EXPECT_EQ(c.start, 7u);
    // TextOf gives the chunk's text without its line feed.
    EXPECT_EQ(file.TextOf(c), "c tr");
    EXPECT_FALSE(file.NextWith(" tr", 15, c));
}

TEST(PageFileIndex, FontsAheadStopAtTheNextArticleHeader) {
    const std::string bytes =
        "/A findfont [900 0 0 -900 0 0] x\n"   // 0
        "/B findfont [0 2000 1500 0 0 0] x\n"  // 33: turned: width 2000, height 1500
        "/C findfont [300 0 0 -4000 0 0] x\n"  // 67
        "%%Text 1 of Article 2\n"              // 101
        "/D findfont [700 0 0 -700 0 0] x\n";  // 123
    PageFile file(bytes);
    file.SetBodyStart(0);

    // Each font's width comes from the first matrix number and its height from the size of the
    // fourth; in a turned matrix, where those are 0, they come from the second and third. Across
    // A, B and C this gives widths 900, 2000 and 300, and heights 900, 1500 and 4000.
    const PageFile::FontSpan all = file.FontsAhead(0);
    EXPECT_EQ(all.count, 3u);
    EXPECT_EQ(all.first.w, 900.0f);
    EXPECT_EQ(all.first.h, 900.0f);
    EXPECT_EQ(all.w.lo, 300.0f);
    EXPECT_EQ(all.w.hi, 2000.0f);
    EXPECT_EQ(all.h.lo, 900.0f);
    EXPECT_EQ(all.h.hi, 4000.0f);

    const PageFile::FontSpan later = file.FontsAhead(33);
    EXPECT_EQ(later.count, 2u);
    EXPECT_TRUE(later.first.rotated);
    EXPECT_EQ(later.first.w, 2000.0f);
    EXPECT_EQ(later.first.h, 1500.0f);

    // The count is 0 from a header and from the end of the bytes, while the one font after the
    // header counts from 123.
    EXPECT_EQ(file.FontsAhead(101).count, 0u);  // the header comes first
    EXPECT_EQ(file.FontsAhead(123).count, 1u);
    EXPECT_EQ(file.FontsAhead(bytes.size()).count, 0u);
}

TEST(PageFileIndex, FontsAheadCountANanApart) {
    const std::string bytes = "/A findfont [nan 0 0 -900 0 0] x\n/B findfont [500 0 0 -500 0 0] x\n";
    PageFile file(bytes);
    file.SetBodyStart(0);
    // A nan width still counts as a font and sets the nan flag, but it is kept out of the low and
    // high width, which come from 500 alone.
    const PageFile::FontSpan span = file.FontsAhead(0);
    EXPECT_EQ(span.count, 2u);
    EXPECT_TRUE(span.w.nan);
    EXPECT_TRUE(span.w.any);
    EXPECT_EQ(span.w.lo, 500.0f);
    EXPECT_EQ(span.w.hi, 500.0f);
    EXPECT_FALSE(span.h.nan);
    EXPECT_EQ(span.h.lo, 500.0f);
    EXPECT_EQ(span.h.hi, 900.0f);
}

}  // namespace
}  // namespace kestrum
