// The benchmarks' S2 pages, written once by the fixture writer.
#pragma once

#include "tests/support/TempDir.h"

#include <string>

namespace kestrum::bench {

// The large S2 page (MakeLargeS2Page), written once to a file for the benchmarks.
struct LargeS2Page {
    LargeS2Page();
    testing::TempDir dir;
    std::string bytes;
    std::string path;
};
const LargeS2Page& S2Page();

// A dense news page of one million stream words: articles of a title line and three
// columns of forty lines, a picture record and a rule between them, on 30 000 x 30 000 units.
std::string MakeLargeS2Page();

// The large PostScript page's counterpart for the proof: about a million glyphs of
// the same ten characters at 100 units (17 pixels in the proof), titles at 266, in
// articles of a title and three columns of forty lines, all within a few pixels of the
// same place on a 10 000 x 14 000 page, as the PostScript page's are.
std::string MakeDenseS2Page();

// A real news page's load: a title, two subtitles, six columns of sixty lines of body
// text (about 4 300 glyphs of five hundred kinds), two pictures without files and rules.
std::string MakeNewsS2Page();

}  // namespace kestrum::bench
