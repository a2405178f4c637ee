/*
 * Wraps a SQLite connection and its prepared statements so callers get booleans and error text
 * instead of result codes. A statement that failed to prepare can still be used. Each bind then
 * does nothing and each step reports failure, so a chain of calls needs only one check at the end.
 */
#include "publish/Sqlite.h"

#include "publish/GramTokenizer.h"

namespace kestrum::publish {

bool SqliteDb::Open(const std::string& file, int flags, std::string& error) {
    // Reopening first releases any earlier connection.
    Close();
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        error = "cannot open " + file + ": " + Error();
        // sqlite3_open_v2 can hand back a handle even when it fails, so the message is read from
        // that handle before it is closed.
        Close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // A writer holding the database briefly (an index run's commit) is waited for.
    sqlite3_busy_timeout(db_, 5000);
    if (!RegisterGramTokenizer(db_)) {
        error = "the SQLite library has no FTS5";
        Close();
        return false;
    }
    return true;
}

void SqliteDb::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqliteDb::Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : Error();
    sqlite3_free(message);
    return false;
}

SqliteStatement::SqliteStatement(const SqliteDb& db, const char* sql) {
    if (sqlite3_prepare_v2(db.Handle(), sql, -1, &statement_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        failed_ = true;
    }
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
    if (statement_) sqlite3_bind_int64(statement_, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the call.
    if (statement_) sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    if (statement_) sqlite3_bind_null(statement_, index);
    return *this;
}

bool SqliteStatement::Step() {
    if (!statement_) return false;
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) failed_ = true;
    return false;
}

bool SqliteStatement::Run() {
    Step();
    // Read before Reset, which clears the flag.
    bool ok = !failed_;
    Reset();
    return ok;
}

void SqliteStatement::Reset() {
    if (statement_) {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
        failed_ = false;
    }
}

std::string SqliteStatement::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    // The byte count is asked for after the text so that it matches the form returned; a NULL
    // column gives an empty string.
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement_, column)) : "";
}

}  // namespace kestrum::publish
