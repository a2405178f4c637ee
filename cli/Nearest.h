// The word a mistyped one was most likely meant to be, for "did you mean" hints.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Two edits (a letter added, dropped, changed or two swapped) catch the usual slips
// ("--fromat", "dumb") without pointing a word at an unrelated one.
constexpr size_t kMaxTypoEdits = 2;

// Edits from one word to the other: inserts, deletions, substitutions and swaps of
// neighbouring letters, each one edit.
size_t EditDistance(const std::string& a, const std::string& b);

// The candidate fewest edits from `word`, the first of equals; none when even that one
// is more than kMaxTypoEdits away.
std::optional<std::string> Nearest(const std::string& word, const std::vector<std::string>& candidates);
