// The text of a page as its ALTO file holds it: blocks of lines, each line's text and
// box in the page image's pixels.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrum::publish {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;  // pixels, y growing downwards
};

struct AltoLine {
    std::string id;
    std::string text;         // the words, one space between them, no hyphen at the end
    bool hyphenated = false;  // the last word goes on on the next line
    Box box;
};

struct AltoBlock {
    std::string id;
    std::vector<AltoLine> lines;  // only lines with text
};

// The text blocks in document order. False, with the reason, for a file that is not
// ALTO or whose measurement unit is not pixels.
bool ReadAlto(const std::filesystem::path& file, std::vector<AltoBlock>& blocks, std::string& error);

}  // namespace kestrum::publish
