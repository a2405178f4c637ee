// A few words around a hit, for a list of results: the text around the first
// occurrence, with every occurrence inside it marked.
#pragma once

#include "publish/Searcher.h"

#include <string>
#include <utility>
#include <vector>

namespace kestrum::publish {

struct Snippet {
    std::string text;                              // UTF-8, "…" where it cuts the text
    std::vector<std::pair<size_t, size_t>> marks;  // start and length, in characters of `text`
};

inline constexpr size_t kSnippetBefore = 24;  // characters shown before the first occurrence
inline constexpr size_t kSnippetAfter = 48;   // and after its start

Snippet MakeSnippet(const PassageHit& hit);
// The snippet's text with each mark between `open` and `close`.
std::string MarkedText(const Snippet& snippet, std::string_view open, std::string_view close);

}  // namespace kestrum::publish
