// A thin hold on SQLite: a connection and prepared statements that close themselves,
// and errors as text.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrum::publish {

class SqliteDb {
public:
    SqliteDb() = default;
    ~SqliteDb() { Close(); }
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // `flags` as sqlite3_open_v2 takes them; the gram tokenizer is registered.
    bool Open(const std::string& file, int flags, std::string& error);
    void Close();
    bool Exec(const char* sql, std::string& error);
    sqlite3* Handle() const { return db_; }
    std::string Error() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

private:
    sqlite3* db_ = nullptr;
};

class SqliteStatement {
public:
    SqliteStatement(const SqliteDb& db, const char* sql);
    ~SqliteStatement() { sqlite3_finalize(statement_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool Prepared() const { return statement_ != nullptr; }
    SqliteStatement& Bind(int index, int64_t value);
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& BindNull(int index);
    // The next row: true while there is one; false at the end and on an error (see Failed).
    bool Step();
    bool Failed() const { return failed_; }
    // Steps a statement that returns no rows; false on an error.
    bool Run();
    void Reset();

    int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    std::string Text(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
    bool failed_ = false;
};

}  // namespace kestrum::publish
