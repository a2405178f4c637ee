// The benchmarks' large PostScript page: about 8 MB of articles, each a title and
// three body columns of paragraphs with rules, a box and a picture; written once.
#pragma once

#include "tests/support/TempDir.h"

#include <cstddef>
#include <string>

namespace kestrum::bench {

struct LargePage {
    LargePage();
    testing::TempDir dir;
    std::string path;
    std::string bytes;
};

const LargePage& Page();

inline constexpr size_t kLargePageBytes = size_t{8} << 20;  // about 8 MB of page

// The page's bytes, made afresh: articles added until the page holds `targetBytes`.
std::string MakeLargePage(size_t targetBytes = kLargePageBytes);

}  // namespace kestrum::bench
