// The index's tokenizer, "kestrum_grams": every folded character of a text is indexed
// as the three characters starting at it (fewer at the end of the text). Any substring
// is then found through the index: one or two characters as the prefix of a gram,
// three or more as the phrase of their overlapping grams. One token a character keeps
// indexing cheap; a gram for each of the lengths 1-3 cost three times as much.
// This is what makes a two-character word in the middle of a Chinese sentence
// findable, which a word tokenizer misses.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

namespace kestrum::publish {

inline constexpr const char* kGramTokenizer = "kestrum_grams";

// Registers the tokenizer on a connection; false when the SQLite has no FTS5.
bool RegisterGramTokenizer(sqlite3* db);

// True when a term is looked up as the prefix of the grams, not as a gram of its own.
bool IsGramPrefix(std::u32string_view foldedTerm);

// The tokens a query term becomes, in order, UTF-8: its gram when it has one to three
// characters, else its three-character grams.
std::vector<std::string> QueryGrams(std::u32string_view foldedTerm);

}  // namespace kestrum::publish
