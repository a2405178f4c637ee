/*
 * Answers queries from the read-only SQLite index, using statements prepared once per Searcher and
 * reused. Search limits rowids to one edition's range and collects passage ids from title_text and
 * then passage_text, up to one past the requested page. It confirms each id against its stored
 * text when the grams cannot prove the match. Describe then loads each kept passage's text, place
 * and lines, and finds where the terms lie. Every statement is Reset after each use so the next
 * call can bind it again. statements_ stays null until Open succeeds.
 */
#include "publish/Searcher.h"

#include "publish/IndexSchema.h"
#include "publish/Text.h"

#include <algorithm>
#include <limits>

namespace kestrum::publish {

namespace {

// Folds code point by code point, so the result has exactly the length of the stored text. The
// offsets found in it then line up with the PassageLine starts.
std::u32string FoldedText(const std::u32string& text) {
    std::u32string out = text;
    for (char32_t& c : out) c = FoldCodePoint(c);
    return out;
}

// The lines an occurrence falls on: those of its part overlapping it.
std::vector<size_t> LinesOf(const Occurrence& occurrence, const std::vector<PassageLine>& lines) {
    std::vector<size_t> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const PassageLine& line = lines[i];
        if (line.part == occurrence.part && line.start < occurrence.start + occurrence.length &&
            occurrence.start < line.start + line.length) {
            out.push_back(i);
        }
    }
    return out;
}

}  // namespace

// The titles and passages queries take a MATCH expression and a rowid range [?2, ?3). Their ORDER
// BY rowid keeps the results in package order, which Search relies on.
struct Searcher::Statements {
    explicit Statements(const SqliteDb& db)
        : titles(db,
                 "SELECT rowid FROM title_text WHERE title_text MATCH ?1 AND rowid >= ?2 AND rowid < ?3 "
                 "ORDER BY rowid"),
          passages(
              db,
              "SELECT rowid, title, body FROM passage_text WHERE passage_text MATCH ?1 AND rowid >= ?2 AND rowid < ?3 "
              "ORDER BY rowid"),
          text(db, "SELECT title, body FROM passage_text WHERE rowid = ?1"),
          describe(db,
                   "SELECT p.article, p.title, g.name, g.label, g.canvas, e.folder, e.label, e.date, e.manifest "
                   "FROM passages p JOIN pages g ON g.id = p.page JOIN editions e ON e.id = g.edition WHERE p.id = ?1"),
          lines(db,
                "SELECT part, start, length, hyphenated, block, line, x, y, w, h FROM lines WHERE passage = ?1 "
                "ORDER BY part, start"),
          edition(db, "SELECT id FROM editions WHERE manifest = ?1") {}

    // Construction does not fail on a bad statement, so Open checks all six here.
    bool Prepared() const {
        return titles.Prepared() && passages.Prepared() && text.Prepared() && describe.Prepared() && lines.Prepared() &&
               edition.Prepared();
    }

    SqliteStatement titles, passages, text, describe, lines, edition;
};

Searcher::Searcher() = default;
Searcher::~Searcher() = default;

bool Searcher::Open(const std::filesystem::path& root, std::string& error) {
    // Clearing the statements first means a failed reopen leaves no statements bound to an earlier
    // index.
    statements_.reset();
    std::filesystem::path file = root / kIndexFileName;
    std::error_code ignored;
    // The file is checked before SQLite opens it, so a missing index gets an error that names the
    // command that builds it.
    if (!std::filesystem::is_regular_file(file, ignored)) {
        error = root.string() + " has no search index: run kestrum index " + root.string();
        return false;
    }
    if (!db_.Open(file.string(), SQLITE_OPEN_READONLY, error)) return false;
    SqliteStatement version(db_, "PRAGMA user_version");
    // The schema version is checked before any statement is prepared, so an index of another
    // version is reported as such rather than as bad SQL.
    if (!version.Step() || version.Int(0) != kIndexSchemaVersion) {
        error = file.string() + " is not a search index of this version: run kestrum index " + root.string();
        return false;
    }
    statements_ = std::make_unique<Statements>(db_);
    if (!statements_->Prepared()) {
        error = file.string() + " is not a search index: " + db_.Error();
        // Dropped on failure so that Search reports that no index is open.
        statements_.reset();
        return false;
    }
    return true;
}

bool Searcher::HasEdition(const std::string& manifest) {
    // Dereferences statements_, so it needs a successful Open first.
    SqliteStatement& edition = statements_->edition;
    bool found = edition.Bind(1, manifest).Step();
    edition.Reset();
    return found;
}

bool Searcher::Describe(int64_t passage, const Query& query, PassageHit& hit) {
    Statements& s = *statements_;
    // The text and describe statements are each Reset even when their step fails, so they are
    // ready for the next passage.
    bool ok = s.text.Bind(1, passage).Step();
    if (ok) {
        hit.text[0] = DecodeUtf8(s.text.Text(0));
        hit.text[1] = DecodeUtf8(s.text.Text(1));
    }
    s.text.Reset();
    // The describe query runs only if the text was found, and any failure of either returns false
    // before the lines are read.
    ok = ok && s.describe.Bind(1, passage).Step();
    if (ok) {
        hit.article = static_cast<int>(s.describe.Int(0));
        hit.title = s.describe.Text(1);
        hit.page = s.describe.Text(2);
        hit.pageLabel = s.describe.Text(3);
        hit.canvas = s.describe.Text(4);
        hit.edition = s.describe.Text(5);
        hit.editionLabel = s.describe.Text(6);
        hit.date = s.describe.Text(7);
        hit.manifest = s.describe.Text(8);
    }
    s.describe.Reset();
    if (!ok) return false;
    s.lines.Bind(1, passage);
    while (s.lines.Step()) {
        PassageLine line;
        // Part 0 is read as Title and any other value as Body, matching Part's numbering.
        line.part = s.lines.Int(0) == 0 ? Part::Title : Part::Body;
        line.start = static_cast<uint32_t>(s.lines.Int(1));
        line.length = static_cast<uint32_t>(s.lines.Int(2));
        line.hyphenated = s.lines.Int(3) != 0;
        line.block = s.lines.Text(4);
        line.line = s.lines.Text(5);
        line.box = {static_cast<int>(s.lines.Int(6)), static_cast<int>(s.lines.Int(7)),
                    static_cast<int>(s.lines.Int(8)), static_cast<int>(s.lines.Int(9))};
        hit.lines.push_back(std::move(line));
    }
    // A passage with no lines still succeeds. Only a failing lines query makes Describe return
    // false at this point.
    ok = !s.lines.Failed();
    s.lines.Reset();
    const std::u32string folded[2] = {FoldedText(hit.text[0]), FoldedText(hit.text[1])};
    // inTitle looks at the title alone. An article whose terms are split between title and body is
    // not inTitle.
    hit.inTitle = HoldsEveryTerm(query, folded[0]);
    hit.occurrences = FindOccurrences(query, folded);
    // Each occurrence is matched only against the lines of its own part, using the offsets of the
    // folded text.
    for (Occurrence& occurrence : hit.occurrences) occurrence.lines = LinesOf(occurrence, hit.lines);
    return ok;
}

// failed is only ever set, never cleared, so the caller starts it at false and can share it across
// a loop.
bool Searcher::Confirmed(int64_t passage, const Query& query, Part part, bool& failed) {
    SqliteStatement& text = statements_->text;
    bool holds = false;
    if (text.Bind(1, passage).Step()) {
        const std::u32string title = Folded(text.Text(0));
        holds =
            part == Part::Title ? HoldsEveryTerm(query, title) : HoldsEveryTerm(query, {title, Folded(text.Text(1))});
    } else {
        failed = true;
    }
    text.Reset();
    return holds;
}

bool Searcher::Search(const Query& query, const SearchScope& scope, std::vector<PassageHit>& hits, bool& more,
                      std::string& error) {
    hits.clear();
    more = false;
    if (!statements_) {
        error = "no search index is open";
        return false;
    }
    Statements& s = *statements_;
    // Without a manifest the range covers every rowid.
    int64_t from = 0, to = std::numeric_limits<int64_t>::max();
    if (scope.manifest) {
        bool known = s.edition.Bind(1, *scope.manifest).Step();
        if (known) {
            // An edition's passages have rowids in [id × kPassagesPerEdition, (id + 1) ×
            // kPassagesPerEdition), so one edition is a single rowid range.
            from = s.edition.Int(0) * kPassagesPerEdition;
            to = from + kPassagesPerEdition;
        }
        s.edition.Reset();
        // An unknown manifest is a successful search with no hits, not an error.
        if (!known) return true;
    }
    const std::string match = MatchExpression(query);
    // With offset 50 and limit 50, ids are collected up to 101. The 101st only shows that more
    // hits follow.
    const size_t wanted = scope.offset + scope.limit + 1;  // one more tells whether more follow

    // Title hits, from the titles' own index, then the others, passing over those the
    // titles gave.
    const bool exact = MatchIsExact(query);
    std::vector<int64_t> ids;
    bool failed = false;
    s.titles.Bind(1, match).Bind(2, from).Bind(3, to);
    // Collecting stops at wanted, on a read failure or when the titles run out.
    while (!failed && ids.size() < wanted && s.titles.Step()) {
        const int64_t id = s.titles.Int(0);
        if (exact || Confirmed(id, query, Part::Title, failed)) ids.push_back(id);
    }
    failed = failed || s.titles.Failed();
    s.titles.Reset();
    // The title ids come in ascending rowid order, because confirmation only drops ids. This keeps
    // the first titleHits entries sorted for binary_search.
    const size_t titleHits = ids.size();

    if (!failed && ids.size() < wanted) {
        s.passages.Bind(1, match).Bind(2, from).Bind(3, to);
        while (!failed && ids.size() < wanted && s.passages.Step()) {
            const int64_t id = s.passages.Int(0);
            // Skips passages already counted as title hits, so no passage appears twice. Only the
            // title block is searched, because the ids appended after it are not in order with it.
            if (std::binary_search(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(titleHits), id)) continue;
            if (exact || Confirmed(id, query, Part::Body, failed)) ids.push_back(id);
        }
        failed = failed || s.passages.Failed();
        s.passages.Reset();
    }
    if (failed) {
        error = "the search failed: " + db_.Error();
        return false;
    }
    // More hits exist when more than offset + limit were collected.
    more = ids.size() > scope.offset + scope.limit;
    // Only the requested page is described. The ids before the offset were needed only to count.
    for (size_t i = scope.offset; i < ids.size() && i < scope.offset + scope.limit; ++i) {
        PassageHit hit;
        if (!Describe(ids[i], query, hit)) {
            error = "the index lacks passage " + std::to_string(ids[i]) + ": run kestrum index again";
            return false;
        }
        hits.push_back(std::move(hit));
    }
    return true;
}

bool HoldsEveryTerm(const Query& query, const std::u32string& folded) {
    return std::all_of(query.terms.begin(), query.terms.end(),
                       [&](const std::u32string& term) { return folded.find(term) != std::u32string::npos; });
}

bool HoldsEveryTerm(const Query& query, const std::u32string (&folded)[2]) {
    return std::all_of(query.terms.begin(), query.terms.end(), [&](const std::u32string& term) {
        return folded[0].find(term) != std::u32string::npos || folded[1].find(term) != std::u32string::npos;
    });
}

std::vector<Occurrence> FindOccurrences(const Query& query, const std::u32string (&folded)[2]) {
    std::vector<Occurrence> out;
    for (Part part : {Part::Title, Part::Body}) {
        const std::u32string& text = folded[static_cast<int>(part)];
        std::vector<Occurrence> found;
        for (const std::u32string& term : query.terms) {
            // Each search resumes after the end of the last hit, so "aa" in "aaaa" is found at 0
            // and 2 but not at 1. Different terms may still overlap.
            for (size_t at = text.find(term); at != std::u32string::npos; at = text.find(term, at + term.size())) {
                found.push_back({part, static_cast<uint32_t>(at), static_cast<uint32_t>(term.size()), {}});
                if (found.size() == kMaxOccurrences) break;
            }
        }
        // Sorting by start within each part, with the title done first, gives the order
        // PassageHit::occurrences promises.
        std::sort(found.begin(), found.end(),
                  [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
        for (Occurrence& occurrence : found) {
            // The cap on the output is enforced here, across both parts together.
            if (out.size() == kMaxOccurrences) return out;
            out.push_back(std::move(occurrence));
        }
    }
    return out;
}

}  // namespace kestrum::publish
