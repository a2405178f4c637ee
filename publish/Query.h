// What a person types into a search: words separated by spaces, each found anywhere
// in an article (all of them must be there); "a quoted phrase" is one term, spaces and
// all. Terms are found as substrings, so a word of Chinese needs no spaces around it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrum::publish {

struct Query {
    std::vector<std::u32string> terms;  // folded, spaces collapsed
};

inline constexpr size_t kMaxQueryTerms = 16;
inline constexpr size_t kMaxTermLength = 200;  // characters

// False, with the reason, for a query without terms or past the limits above.
bool ParseQuery(std::string_view text, Query& query, std::string& error);

// The FTS5 expression of the query: every gram of every term quoted, all required; a
// term shorter than a gram as the prefix of one. The index keeps no positions, so the
// grams of a long term are found in any order: the passages it gives are candidates,
// to be checked against their text.
std::string MatchExpression(const Query& query);
// Whether every passage MatchExpression gives holds every term: no term is longer than
// a gram.
bool MatchIsExact(const Query& query);

}  // namespace kestrum::publish
