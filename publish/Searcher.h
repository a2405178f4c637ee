// Searches a package's index: passages that hold every term, those with every term in
// their title first, then the others, each group in the package's order (editions as
// the collection lists them, pages, articles). Each hit comes with where its terms lie
// in its text and which lines, with their boxes, they fall on.
#pragma once

#include "publish/Passages.h"
#include "publish/Query.h"
#include "publish/Sqlite.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrum::publish {

struct Occurrence {
    Part part = Part::Body;
    uint32_t start = 0;  // characters into the part's text
    uint32_t length = 0;
    std::vector<size_t> lines;  // the lines it falls on: indices into PassageHit::lines
};

struct PassageHit {
    bool inTitle = false;  // every term is in the title
    std::string edition;   // the edition's folder
    std::string editionLabel;
    std::string date;
    std::string manifest;  // package path
    std::string page;      // the page's name
    std::string pageLabel;
    std::string canvas;  // the canvas id below the package's base URL
    int article = 0;     // 0 outside articles
    std::string title;
    std::u32string text[2];  // by Part
    std::vector<PassageLine> lines;
    std::vector<Occurrence> occurrences;  // title first, in text order
};

struct SearchScope {
    std::optional<std::string> manifest;  // one edition, by its manifest's package path
    size_t offset = 0;
    size_t limit = 20;
};

// Occurrences kept of one passage: enough to show and highlight, bounded for a
// one-character search in a long article.
inline constexpr size_t kMaxOccurrences = 500;

class Searcher {
public:
    Searcher();
    ~Searcher();
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    // Opens DIR/search.sqlite for reading; false with the reason when there is none.
    bool Open(const std::filesystem::path& root, std::string& error);

    // Whether the index holds the edition of this manifest.
    bool HasEdition(const std::string& manifest);

    // The hits in [offset, offset + limit); `more` when hits follow.
    bool Search(const Query& query, const SearchScope& scope, std::vector<PassageHit>& hits, bool& more,
                std::string& error);

private:
    struct Statements;
    bool Describe(int64_t passage, const Query& query, PassageHit& hit);
    // Whether a passage the index gave holds every term, in its title or anywhere in it;
    // `failed` set when its text cannot be read.
    bool Confirmed(int64_t passage, const Query& query, Part part, bool& failed);

    SqliteDb db_;
    std::unique_ptr<Statements> statements_;
};

// Every occurrence of every term in the two texts (folded), title first, in text order,
// at most kMaxOccurrences; `lines` left empty.
std::vector<Occurrence> FindOccurrences(const Query& query, const std::u32string (&folded)[2]);
// Whether every term is in `folded`.
bool HoldsEveryTerm(const Query& query, const std::u32string& folded);
// Whether every term is in one of the two texts (folded), as a passage's title or body.
bool HoldsEveryTerm(const Query& query, const std::u32string (&folded)[2]);

}  // namespace kestrum::publish
