/*
 * Builds or updates a package's search index. UpdateIndex decides whether the existing index can
 * be updated in place. If it cannot, a fresh file is built under a temporary name, synced, and
 * renamed over the index only when the whole run succeeds. Update compares each manifest's
 * fingerprint of file sizes and times with the stored one. It rewrites an edition in its own
 * transaction only when they differ, reusing the edition's id so its passages keep the same id
 * range, and removes editions no longer listed at the end. IndexWriter holds the prepared inserts
 * and writes each page while the next page's ALTO is read on another thread.
 */
#include "publish/Indexer.h"

#include "publish/IndexSchema.h"
#include "publish/Package.h"
#include "publish/PackagePaths.h"
#include "publish/Passages.h"
#include "publish/Sqlite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <future>
#include <map>
#include <set>

namespace kestrum::publish {

namespace {

// An editions row as Update needs it: the id to reuse and the fingerprint to compare.
struct IndexedEdition {
    int64_t id;
    std::string fingerprint;
};

// What an edition's files look like: their sizes and modification times, hashed
// (FNV-1a). A resumed archive run rewrites exactly the files of the editions it changed.
std::string Fingerprint(const std::filesystem::path& root, const PackageEdition& edition, const std::string& mets) {
    // This is the FNV-1a 64-bit offset basis, and mix multiplies by its prime. The 0xFF after each
    // field keeps neighbouring fields apart, so "ab"+"c" and "a"+"bc" hash differently.
    uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&](std::string_view bytes) {
        for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
        hash = (hash ^ 0xFF) * 0x100000001b3ull;  // a separator no text byte equals in UTF-8
    };
    auto file = [&](const std::string& path) {
        mix(path);
        struct stat st;
        // A missing file hashes as "missing", so a file that later appears changes the
        // fingerprint.
        if (stat((root / path).c_str(), &st) != 0) return mix("missing");
        mix(std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
            std::to_string(st.st_mtim.tv_nsec));
    };
    // The manifest, the METS file and each page's ALTO are hashed in that order. Page images are
    // not hashed, so a changed image alone leaves the fingerprint as it was.
    file(edition.manifest);
    file(mets);
    for (const PackagePage& page : edition.pages) {
        if (!page.alto.empty()) file(page.alto);
    }
    // Sixteen hex digits plus the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

std::string MetsOf(const PackageEdition& edition) {
    // An edition without a folder has its METS file at the package root.
    return edition.folder.empty() ? "mets.xml" : edition.folder + "/mets.xml";
}

// A page's passages, read from its ALTO file, or why it is not indexed.
struct PageText {
    std::vector<Passage> passages;
    std::string skipped;
};

// Runs on a worker thread started by IndexWriter::Write and reports only through its return value.
// A page without ALTO yields no passages and no reason; a missing or unreadable file yields a skip
// message instead.
PageText ReadPageText(const std::filesystem::path& root, const std::string& manifest, const PackagePage& page,
                      const std::vector<MetsArticle>& articles) {
    PageText out;
    if (page.alto.empty()) return out;
    auto alto = PackageFile(root, page.alto);
    if (!alto) {
        out.skipped = "page " + page.name + " of " + manifest + " (" + page.alto + " is not a file of the package)";
        return out;
    }
    std::vector<AltoBlock> blocks;
    std::string error;
    if (!ReadAlto(*alto, blocks, error)) {
        out.skipped = "page " + page.name + " of " + manifest + " (" + error + ")";
        return out;
    }
    out.passages = PagePassages(page.alto, blocks, articles);
    return out;
}

class IndexWriter {
public:
    IndexWriter(SqliteDb& db, const Package& package, IndexRun& run)
        : db_(db),
          package_(package),
          run_(run),
          insertEdition_(db,
                         "INSERT INTO editions(id, folder, manifest, label, date, fingerprint) VALUES(?,?,?,?,?,?)"),
          insertPage_(db,
                      "INSERT INTO pages(edition, ordinal, name, label, canvas, image, alto, width, height) "
                      "VALUES(?,?,?,?,?,?,?,?,?)"),
          insertPassage_(db, "INSERT INTO passages(id, page, article, title) VALUES(?,?,?,?)"),
          insertText_(db, "INSERT INTO passage_text(rowid, title, body) VALUES(?,?,?)"),
          insertTitle_(db, "INSERT INTO title_text(rowid, title) VALUES(?,?)"),
          insertLine_(db,
                      "INSERT INTO lines(passage, part, start, length, hyphenated, block, line, x, y, w, h) "
                      "VALUES(?,?,?,?,?,?,?,?,?,?,?)") {}

    bool Prepared() const {
        return insertEdition_.Prepared() && insertPage_.Prepared() && insertPassage_.Prepared() &&
               insertText_.Prepared() && insertTitle_.Prepared() && insertLine_.Prepared();
    }

    // Removes an edition and everything indexed of it.
    bool Remove(int64_t id, std::string& error) {
        // Passages, their text and their lines are found by the id range from
        // id*kPassagesPerEdition (?1) up to but not including (id+1)*kPassagesPerEdition (?2).
        // Pages and the edition row are found by ?3. For id 2 the range is 33554432 to 50331648.
        // Each statement is given all three values.
        static const char* const kRemove[] = {
            "DELETE FROM passage_text WHERE rowid >= ?1 AND rowid < ?2",
            "DELETE FROM title_text WHERE rowid >= ?1 AND rowid < ?2",
            "DELETE FROM lines WHERE passage >= ?1 AND passage < ?2",
            "DELETE FROM passages WHERE id >= ?1 AND id < ?2",
            "DELETE FROM pages WHERE edition = ?3",
            "DELETE FROM editions WHERE id = ?3",
        };
        for (const char* sql : kRemove) {
            SqliteStatement remove(db_, sql);
            // A failing statement stops the removal at that point and reports the database's
            // error.
            if (!remove.Bind(1, id * kPassagesPerEdition).Bind(2, (id + 1) * kPassagesPerEdition).Bind(3, id).Run()) {
                error = "cannot update the index: " + db_.Error();
                return false;
            }
        }
        return true;
    }

    // Update calls this inside a transaction it has begun. Passage ids start at the edition's base
    // id and count up in page order, then in passage order within a page.
    bool Write(int64_t id, const PackageEdition& edition, const std::string& fingerprint, std::string& error) {
        insertEdition_.Bind(1, id).Bind(2, edition.folder).Bind(3, edition.manifest).Bind(4, edition.label);
        insertEdition_.Bind(5, edition.date).Bind(6, fingerprint);
        if (!insertEdition_.Run()) return Failed(error);

        std::vector<MetsArticle> articles;
        std::string mets = MetsOf(edition), metsError;
        // A missing METS file leaves articles empty without a note. One that cannot be read is
        // recorded as skipped, and the edition is still indexed.
        if (auto file = PackageFile(package_.Root(), mets)) {
            if (!ReadMetsArticles(*file, mets, articles, metsError)) {
                run_.skipped.push_back("the articles of " + edition.manifest + " (" + metsError + ")");
            }
        }
        // The next page is read while this one is written: reading the ALTO takes about
        // as long as writing what it holds.
        auto read = [&](size_t ordinal) {
            // std::async with launch::async starts ReadPageText on a thread of its own. If Write
            // returns early, destroying next waits for the pending read, which still uses
            // articles; articles is declared before next, so it outlives that wait.
            return std::async(std::launch::async, ReadPageText, std::cref(package_.Root()), std::cref(edition.manifest),
                              std::cref(edition.pages[ordinal]), std::cref(articles));
        };
        std::future<PageText> next;
        if (!edition.pages.empty()) next = read(0);
        int64_t passageId = id * kPassagesPerEdition;
        for (size_t ordinal = 0; ordinal < edition.pages.size(); ++ordinal) {
            // The page's text is taken before the next read starts, so at most one read runs
            // alongside the writing.
            PageText text = next.get();
            if (ordinal + 1 < edition.pages.size()) next = read(ordinal + 1);
            const PackagePage& page = edition.pages[ordinal];
            // Ordinals are stored counting from 1.
            insertPage_.Bind(1, id).Bind(2, static_cast<int64_t>(ordinal + 1)).Bind(3, page.name).Bind(4, page.label);
            insertPage_.Bind(5, page.canvas)
                .Bind(6, page.image)
                .Bind(7, page.alto)
                .Bind(8, page.width)
                .Bind(9, page.height);
            if (!insertPage_.Run()) return Failed(error);
            // The page's new rowid links the passages written next to it.
            int64_t pageId = sqlite3_last_insert_rowid(db_.Handle());
            ++run_.pages;
            if (!text.skipped.empty()) run_.skipped.push_back(std::move(text.skipped));
            for (const Passage& passage : text.passages) {
                // A passage id of base + kPassagesPerEdition - 1 or more is refused, so at most
                // kPassagesPerEdition - 1 passages fit in an edition.
                if (passageId + 1 >= (id + 1) * kPassagesPerEdition) {
                    error = edition.manifest + " has more passages than an edition may hold";
                    return false;
                }
                if (!WritePassage(passageId++, pageId, passage)) return Failed(error);
            }
        }
        return true;
    }

private:
    // Each passage gets a passages row and a passage_text row with the same rowid. It gets a
    // title_text row only when its title text is not empty. It also gets one lines row per line;
    // text[0] is the title column and text[1] the body.
    bool WritePassage(int64_t id, int64_t page, const Passage& passage) {
        if (!insertPassage_.Bind(1, id).Bind(2, page).Bind(3, passage.article).Bind(4, passage.title).Run())
            return false;
        if (!insertText_.Bind(1, id).Bind(2, passage.text[0]).Bind(3, passage.text[1]).Run()) return false;
        if (!passage.text[0].empty() && !insertTitle_.Bind(1, id).Bind(2, passage.text[0]).Run()) return false;
        for (const PassageLine& line : passage.lines) {
            insertLine_.Bind(1, id).Bind(2, static_cast<int64_t>(line.part)).Bind(3, line.start).Bind(4, line.length);
            insertLine_.Bind(5, line.hyphenated ? 1 : 0).Bind(6, line.block).Bind(7, line.line);
            insertLine_.Bind(8, line.box.x).Bind(9, line.box.y).Bind(10, line.box.w).Bind(11, line.box.h);
            if (!insertLine_.Run()) return false;
        }
        // The run's counts grow only after all of a passage's rows are written.
        ++run_.passages;
        run_.lines += passage.lines.size();
        return true;
    }

    bool Failed(std::string& error) {
        error = "cannot write the index: " + db_.Error();
        return false;
    }

    SqliteDb& db_;
    const Package& package_;
    IndexRun& run_;
    SqliteStatement insertEdition_, insertPage_, insertPassage_, insertText_, insertTitle_, insertLine_;
};

// An index this version reads and writes; anything else (none, another version, not a
// database) is built anew.
bool IsCurrentIndex(const std::filesystem::path& file) {
    // Any failure to find, open or read the file counts as not current, so UpdateIndex then builds
    // a new file instead of updating this one.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored)) return false;
    SqliteDb db;
    std::string error;
    if (!db.Open(file.string(), SQLITE_OPEN_READONLY, error)) return false;
    SqliteStatement version(db, "PRAGMA user_version");
    return version.Step() && version.Int(0) == kIndexSchemaVersion;
}

bool Transaction(SqliteDb& db, const char* sql, std::string& error) {
    if (db.Exec(sql, error)) return true;
    error = "cannot write the index: " + error;
    return false;
}

// Writes an index's pages to the disk before it is renamed in.
bool Synced(const std::filesystem::path& file) {
    // The file is reopened after SQLite has closed it, and fsync flushes it so the renamed file
    // holds all its data.
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

bool Update(SqliteDb& db, const Package& package, bool fresh, IndexRun& run, std::string& error,
            const std::atomic<bool>* stop) {
    if (fresh) {
        // The new file is renamed in only when whole, so it needs no journal of its own.
        std::string schema = std::string("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;") + kIndexSchema +
                             "PRAGMA user_version = " + std::to_string(kIndexSchemaVersion) + ";";
        if (!db.Exec(schema.c_str(), error)) {
            error = "cannot make the index: " + error;
            return false;
        }
    }
    std::map<std::string, IndexedEdition> indexed;
    // New ids continue after the largest stored id, so no id taken in this run clashes with a
    // stored edition.
    int64_t nextId = 1;
    SqliteStatement editions(db, "SELECT id, manifest, fingerprint FROM editions");
    while (editions.Step()) {
        // indexed maps each manifest to its stored id and fingerprint.
        indexed[editions.Text(1)] = {editions.Int(0), editions.Text(2)};
        nextId = std::max(nextId, editions.Int(0) + 1);
    }
    IndexWriter writer(db, package, run);
    // Failed() tells a SELECT that stopped on an error apart from one that ran out of rows.
    if (editions.Failed() || !writer.Prepared()) {
        error = "cannot read the index: " + db.Error();
        return false;
    }
    std::set<std::string> seen;
    for (const std::string& manifest : package.Manifests()) {
        if (stop && stop->load()) {
            error = "stopped";
            return false;
        }
        // A manifest listed twice is indexed once.
        if (!seen.insert(manifest).second) continue;
        ++run.editions;
        PackageEdition edition;
        std::string reason;
        if (!package.ReadEdition(manifest, edition, reason)) {
            run.skipped.push_back("edition " + manifest + " (" + reason + ")");
            seen.erase(manifest);  // its old entries go: they would point at what cannot be read
            continue;
        }
        std::string fingerprint = Fingerprint(package.Root(), edition, MetsOf(edition));
        auto old = indexed.find(manifest);
        // An unchanged edition is left as it is, with no transaction.
        if (old != indexed.end() && old->second.fingerprint == fingerprint) {
            ++run.unchanged;
            continue;
        }
        // A changed edition keeps its old id, and its old rows are removed by id range before the
        // new ones are written. A new edition takes the next id.
        int64_t id = old != indexed.end() ? old->second.id : nextId++;
        // Each edition is written in its own transaction. A failure issues a ROLLBACK and ends the
        // run, and editions committed before it stay in the file.
        if (!Transaction(db, "BEGIN", error)) return false;
        if ((old != indexed.end() && !writer.Remove(id, error)) || !writer.Write(id, edition, fingerprint, error)) {
            std::string ignored;
            db.Exec("ROLLBACK", ignored);
            return false;
        }
        if (!Transaction(db, "COMMIT", error)) return false;
        ++(old != indexed.end() ? run.changed : run.added);
    }
    // Stored editions missing from seen are removed together in one transaction. Manifests that
    // could not be read were erased from seen, so their old rows go too.
    if (!Transaction(db, "BEGIN", error)) return false;
    for (const auto& [manifest, edition] : indexed) {
        if (seen.count(manifest)) continue;
        if (!writer.Remove(edition.id, error)) return false;
        ++run.removed;
    }
    return Transaction(db, "COMMIT", error);
}

}  // namespace

bool UpdateIndex(const std::filesystem::path& root, IndexRun& run, std::string& error, const std::atomic<bool>* stop) {
    // run is reset so its counts describe this call alone.
    run = IndexRun{};
    Package package(root);
    if (!package.ReadCollection(error)) return false;
    std::filesystem::path index = root / kIndexFileName;
    const bool fresh = !IsCurrentIndex(index);
    // When no current index exists, the new one is built under a hidden name that carries the
    // process id, so runs in different processes use different temporary files.
    std::filesystem::path target =
        fresh ? root / ("." + std::string(kIndexFileName) + ".tmp-" + std::to_string(getpid())) : index;
    bool ok;
    {
        SqliteDb db;
        ok = db.Open(target.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, error) &&
             Update(db, package, fresh, run, error, stop);
    }
    // An index updated in place is done here; each of its transactions was already committed.
    if (!fresh) return ok;
    // rename replaces the old index in one step, so readers see either the old file or the whole
    // new one.
    if (ok && Synced(target) && std::rename(target.c_str(), index.c_str()) == 0) return true;
    // A failed build already holds its reason in error; only a failed sync or rename gets this
    // message. Either way the temporary file is removed.
    if (ok) error = "cannot write " + index.string();
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
    return false;
}

}  // namespace kestrum::publish
