/*
 * Turns what a person types into a Query, and a Query into an FTS5 match expression. ParseQuery
 * folds the text and cuts it into terms at spaces outside quotes and at every quote mark. Each
 * term goes through AddTerm, which trims trailing spaces, drops empty terms and enforces the
 * length and count limits. MatchExpression requires every quoted gram of every term, and
 * MatchIsExact tells the searcher whether those grams alone prove a match.
 */
#include "publish/Query.h"

#include "publish/GramTokenizer.h"
#include "publish/Text.h"

#include <algorithm>

namespace kestrum::publish {

namespace {

// Takes the term by value because callers move their buffer in and clear it afterwards.
bool AddTerm(std::u32string term, Query& query, std::string& error) {
    while (!term.empty() && term.back() == ' ') term.pop_back();
    // An empty term, as from `""` or a run of spaces, is dropped rather than refused.
    if (term.empty()) return true;
    if (term.size() > kMaxTermLength) {
        error = "a search term is longer than " + std::to_string(kMaxTermLength) + " characters";
        return false;
    }
    // The count is checked before the push, so the seventeenth term fails the whole query.
    if (query.terms.size() == kMaxQueryTerms) {
        error = "a search has at most " + std::to_string(kMaxQueryTerms) + " terms";
        return false;
    }
    query.terms.push_back(std::move(term));
    return true;
}

// FTS5 strings escape a double quote by doubling it, so `a"b` becomes `"a""b"`.
std::string Quoted(std::string_view utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    return out + "\"";
}

}  // namespace

bool ParseQuery(std::string_view text, Query& query, std::string& error) {
    query.terms.clear();
    std::u32string term;
    bool quoted = false;
    for (char32_t c : Folded(text)) {
        // A quote ends the current term whether it opens or closes a phrase: `ab"cd"` gives "ab"
        // and "cd". An unclosed quote runs to the end of the text.
        if (c == '"') {
            if (!AddTerm(std::move(term), query, error)) return false;
            term.clear();
            quoted = !quoted;
        } else if (c == ' ' && (!quoted || term.empty() || term.back() == ' ')) {
            if (!quoted) {
                if (!AddTerm(std::move(term), query, error)) return false;
                term.clear();
            }
        } else {
            term.push_back(c);
        }
    }
    // Adds the last term, which is either unquoted or in a quote that was never closed.
    if (!AddTerm(std::move(term), query, error)) return false;
    if (query.terms.empty()) {
        error = "the search has no words";
        return false;
    }
    return true;
}

std::string MatchExpression(const Query& query) {
    std::string all;
    for (const std::u32string& term : query.terms) {
        for (const std::string& gram : QueryGrams(term)) {
            if (!all.empty()) all += " AND ";
            all += Quoted(gram);
            // Every gram of a term that IsGramPrefix accepts gets the FTS5 prefix mark, for
            // example `"g1" AND "g2"*`.
            if (IsGramPrefix(term)) all += "*";
        }
    }
    return all;
}

// When each term is a single gram, an FTS5 hit already holds every term, so the searcher can skip
// its text check.
bool MatchIsExact(const Query& query) {
    return std::all_of(query.terms.begin(), query.terms.end(),
                       [](const std::u32string& term) { return QueryGrams(term).size() == 1; });
}

}  // namespace kestrum::publish
