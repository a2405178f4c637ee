// A page's text as the index holds it: one passage per article on the page, its
// headlines in the title and its other blocks in the body, and one passage for each
// block outside every article. Lines are joined into running text (no space between
// two Chinese characters, none after a hyphen), so that a phrase broken over two lines
// is still found; each line keeps its place in that text and its box.
#pragma once

#include "publish/AltoText.h"
#include "publish/MetsArticles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrum::publish {

enum class Part : int { Title = 0, Body = 1 };

struct PassageLine {
    Part part = Part::Body;
    uint32_t start = 0;   // characters into the part's text
    uint32_t length = 0;  // characters
    bool hyphenated = false;
    std::string block;  // ALTO IDs
    std::string line;
    Box box;
};

struct Passage {
    int article = 0;      // the article's number in its edition from 1, 0 outside articles
    std::string title;    // the article's title: its label, else its headlines, else ""
    std::string text[2];  // by Part
    std::vector<PassageLine> lines;
};

// The passages of the page whose ALTO file is `altoFile` (a package path).
std::vector<Passage> PagePassages(const std::string& altoFile, const std::vector<AltoBlock>& blocks,
                                  const std::vector<MetsArticle>& articles);

// Where a line's text lies in `text`, with its hyphen when it had one.
std::string LineText(const std::u32string& partText, const PassageLine& line);

}  // namespace kestrum::publish
