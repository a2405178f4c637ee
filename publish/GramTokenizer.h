// The index's tokenizer, "kestrum_grams": every folded character of a text is indexed
// with the one, two and three characters starting at it, all at the character's
// position. Any substring is then found through the index: one or two characters as
// one token, three or more as the phrase of their overlapping three-character grams.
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

// The tokens a query term becomes, in order, UTF-8: its gram when it has one to three
// characters, else its three-character grams.
std::vector<std::string> QueryGrams(std::u32string_view foldedTerm);

}  // namespace kestrum::publish
