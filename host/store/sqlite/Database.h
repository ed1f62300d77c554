// qorhost's SQLite database: connection, statements, transactions and the versioned schema.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qorhost {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Statement;

// One open database file. Opening applies every schema migration the file has not seen yet,
// each in its own transaction, and records the schema version in table schema_version.
class Database {
 public:
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void Execute(const std::string& sql);
  Statement Prepare(const std::string& sql);
  int64_t LastInsertId() const;
  int Changes() const;
  int SchemaVersion();
  sqlite3* Handle() const { return db_; }
  const std::string& Path() const { return path_; }

  // The newest schema version this program knows.
  static int LatestSchemaVersion();

 private:
  void Migrate();
  // A table of the database when it has tables but not qorhost's schema_version.
  std::optional<std::string> ForeignTable();
  sqlite3* db_ = nullptr;
  std::string path_;
};

// A prepared statement. Bind* take 1-based parameter indexes; Step answers true while a row is
// available; column accessors take 0-based indexes. Failures name the database's file, `path`,
// which must outlive the statement (as the connection must).
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql, std::string_view path);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;

  Statement& BindNull(int index);
  Statement& BindInt(int index, int64_t value);
  Statement& BindDouble(int index, double value);
  Statement& BindText(int index, const std::string& utf8);
  // Binds the text without copying it: it must stay as it is until the statement is Reset.
  Statement& BindTextInPlace(int index, std::string_view utf8);
  int ParameterIndex(const std::string& name) const;  // 0 when absent

  bool Step();
  void Reset();  // also clears the bindings

  int ColumnCount() const;
  int ColumnType(int column) const;  // SQLITE_NULL, SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT
  std::string ColumnName(int column) const;
  bool IsNull(int column) const { return ColumnType(column) == SQLITE_NULL; }
  int64_t ColumnInt(int column) const;
  double ColumnDouble(int column) const;
  std::string ColumnText(int column) const;
  // The column's text where SQLite keeps it: valid until the next Step, Reset or column call.
  std::string_view ColumnTextView(int column) const;

 private:
  sqlite3* db_;
  std::string_view path_;
  sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless Commit was called. A process
// killed inside the transaction leaves the database as it was before it (SQLite's journal).
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  void Commit();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace qorhost
