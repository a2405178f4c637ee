// The tables of a package's search index (DIR/search.sqlite).
//
// editions  one row per manifest, with what its files looked like when it was read
// pages     its canvases in order
// passages  one row per article on a page (or block outside articles); the row id is
//           the edition's id times kPassagesPerEdition plus the passage's number, so an
//           edition's passages are one range of ids and come out in the package's order
// lines     every line of a passage: where it lies in the passage's text and its box
// passage_text  the full-text table over the passages' title and body text
// title_text    the titles alone, so that a search finds title hits first without
//               going through every body that holds its words
// The full-text tables record which passages hold a gram and in which column, not where
// (detail=column): positions made the index a fifth larger, and a search checks the
// passages a long term gives against their text anyway. Without the columns too
// (detail=none), SQLite merges a prefix's gram lists one at a time: a one- or
// two-character search took twice as long. Segments are merged sixteen at a time, not
// SQLite's four: merging the same entries again and again took a third of indexing.
#pragma once

#include <cstdint>

namespace kestrum::publish {

inline constexpr const char* kIndexFileName = "search.sqlite";
inline constexpr int kIndexSchemaVersion = 3;
inline constexpr int64_t kPassagesPerEdition = int64_t(1) << 24;

inline constexpr const char* kIndexSchema = R"sql(
CREATE TABLE editions(id INTEGER PRIMARY KEY, folder TEXT NOT NULL, manifest TEXT NOT NULL UNIQUE,
                      label TEXT NOT NULL, date TEXT NOT NULL, fingerprint TEXT NOT NULL);
CREATE TABLE pages(id INTEGER PRIMARY KEY, edition INTEGER NOT NULL, ordinal INTEGER NOT NULL, name TEXT NOT NULL,
                   label TEXT NOT NULL, canvas TEXT NOT NULL, image TEXT NOT NULL, alto TEXT NOT NULL,
                   width INTEGER NOT NULL, height INTEGER NOT NULL);
CREATE INDEX pages_of_edition ON pages(edition, ordinal);
CREATE TABLE passages(id INTEGER PRIMARY KEY, page INTEGER NOT NULL, article INTEGER NOT NULL, title TEXT NOT NULL);
CREATE TABLE lines(passage INTEGER NOT NULL, part INTEGER NOT NULL, start INTEGER NOT NULL, length INTEGER NOT NULL,
                   hyphenated INTEGER NOT NULL, block TEXT NOT NULL, line TEXT NOT NULL,
                   x INTEGER NOT NULL, y INTEGER NOT NULL, w INTEGER NOT NULL, h INTEGER NOT NULL,
                   PRIMARY KEY(passage, part, start)) WITHOUT ROWID;
CREATE VIRTUAL TABLE passage_text USING fts5(title, body, tokenize = 'kestrum_grams', columnsize = 0, detail = column);
CREATE VIRTUAL TABLE title_text USING fts5(title, tokenize = 'kestrum_grams', columnsize = 0, detail = column);
INSERT INTO passage_text(passage_text, rank) VALUES('automerge', 16);
INSERT INTO passage_text(passage_text, rank) VALUES('crisismerge', 64);
)sql";

}  // namespace kestrum::publish
