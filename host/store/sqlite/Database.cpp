/*
 * Wraps a SQLite connection. Database opens or creates the file, turns on foreign keys and brings
 * the schema up to the newest migration. Statement owns one prepared statement, and any failing
 * prepare, bind or step becomes a DatabaseError that names the file. Transaction opens with BEGIN
 * IMMEDIATE and rolls back in its destructor unless Commit succeeded. Migrations run in order,
 * each one in its own transaction together with its schema_version row.
 */
#include "Database.h"

#include <cstdio>

#include <utility>

#include "OsCalls.h"
#include "Schema.h"

namespace qorhost {

namespace {

// SQLite's reason; for a failure of the file itself also the system's ("disk I/O error (File
// too large)").
std::string Reason(sqlite3* db) {
  // A null handle gets a fixed reason instead of being passed to sqlite3_errmsg.
  if (!db) return "out of memory";
  std::string reason = sqlite3_errmsg(db);
  // Masking with 0xFF reduces an extended result code to its primary one, so for example every
  // extended I/O error code counts as SQLITE_IOERR.
  const int code = sqlite3_errcode(db) & 0xFF;
  const int systemError = sqlite3_system_errno(db);
  if ((code == SQLITE_IOERR || code == SQLITE_FULL) && systemError != 0)
    reason += " (" + rtl::StringToUtf8(rtl::Os().errorMessage(systemError)) + ")";
  return reason;
}

// The reason with the file it concerns: a command may fail on a database the user named long
// ago (QORHOST_DB) or on the default one.
[[noreturn]] void Fail(sqlite3* db, std::string_view path) {
  throw DatabaseError("Database \"" + std::string(path) + "\": " + Reason(db));
}

// Settings that must be made before SQLite's first use: no statistics of its allocations, which
// would take a mutex on every one.
void ConfigureSqliteOnce() {
  // A function-local static is initialised only once, and thread-safely, so sqlite3_config runs a
  // single time before the first connection is opened, as SQLite requires.
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)configured;
}

}  // namespace

Database::Database(const std::string& path) : path_(path) {
  ConfigureSqliteOnce();
  // One thread uses a connection, so SQLite need not serialise the calls on it.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  // sqlite3_open_v2 usually hands back a handle even when it fails; that handle is closed below,
  // and closing a null handle does nothing.
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // The system's reason ("Is a directory") says more than SQLite's "unable to open".
    const int systemError = db_ ? sqlite3_system_errno(db_) : 0;
    std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    if (systemError != 0) reason = rtl::StringToUtf8(rtl::Os().errorMessage(systemError));
    const std::string message = "Cannot open database \"" + path + "\": " + reason;
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError(message);
  }
  try {
    // A lock held by another connection is waited on for up to 5000 ms before a call fails as
    // busy.
    sqlite3_busy_timeout(db_, 5000);
    Execute("PRAGMA foreign_keys = ON");
    Migrate();
  } catch (...) {
    // A constructor that fails runs no destructor: the connection is closed here.
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

Database::~Database() {
  sqlite3_close(db_);
}

void Database::Execute(const std::string& sql) {
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db_, path_);
}

Statement Database::Prepare(const std::string& sql) {
  return Statement(db_, sql, path_);
}

int64_t Database::LastInsertId() const {
  return sqlite3_last_insert_rowid(db_);
}

int Database::Changes() const {
  return sqlite3_changes(db_);
}

int Database::SchemaVersion() {
  // MAX over no rows is NULL, so COALESCE turns an empty table into version 0.
  Statement s = Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version");
  return s.Step() ? static_cast<int>(s.ColumnInt(0)) : 0;
}

std::optional<std::string> Database::ForeignTable() {
  // The ordering puts schema_version first whenever it exists, and ForeignTable then answers
  // nullopt. Otherwise the alphabetically first table is returned. SQLite's own sqlite_ tables are
  // skipped, and the ESCAPE makes "_" match only an underscore. For example, {readings,
  // schema_version} gives nullopt and {accounts} gives "accounts".
  Statement tables = Prepare(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE "
      "'\\'"
      " ORDER BY name = 'schema_version' DESC, name LIMIT 1");
  if (!tables.Step() || tables.ColumnText(0) == "schema_version") return std::nullopt;
  return tables.ColumnText(0);
}

int Database::LatestSchemaVersion() {
  return static_cast<int>(SchemaMigrations().size());
}

void Database::Migrate() {
  // Every database qorhost made has schema_version; tables without it belong to another program,
  // whose database must not receive qorhost's tables.
  if (const std::optional<std::string> table = ForeignTable())
    throw DatabaseError("Database \"" + path_ + "\" is not qorhost's: it holds tables of another " +
                        "program, such as " + *table);
  // A new, empty database gets the table here and so reads as version 0.
  Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  const std::vector<Migration>& migrations = SchemaMigrations();
  int current = SchemaVersion();
  if (current > LatestSchemaVersion())
    throw DatabaseError("Database \"" + path_ + "\" has schema version " + std::to_string(current) +
                        ", newer than this program knows (" +
                        std::to_string(LatestSchemaVersion()) + ")");
  // Version n runs migrations[n - 1]. From version 2 with 4 migrations, migrations[2] and
  // migrations[3] run, each recorded separately.
  for (int version = current + 1; version <= LatestSchemaVersion(); ++version) {
    Transaction transaction(*this);
    const Migration& migration = migrations[static_cast<size_t>(version - 1)];
    // The difference in total changes counts the rows that this migration's SQL changed; that
    // number replaces "{}" in the report.
    const int64_t changesBefore = sqlite3_total_changes64(db_);
    Execute(migration.sql);
    const int64_t changed = sqlite3_total_changes64(db_) - changesBefore;
    if (!migration.report.empty() && changed > 0) {
      std::string report = migration.report;
      report.replace(report.find("{}"), 2, std::to_string(changed));
      std::fprintf(stderr, "qorhost: database %s upgraded: %s\n", path_.c_str(), report.c_str());
    }
    Statement record = Prepare("INSERT INTO schema_version (version) VALUES (?)");
    record.BindInt(1, version);
    record.Step();
    // If anything before this throws, the Transaction destructor rolls back, so a migration and
    // its version row are stored together or not at all.
    transaction.Commit();
  }
}

Statement::Statement(sqlite3* db, const std::string& sql, std::string_view path)
    : db_(db), path_(path) {
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
      SQLITE_OK)
    Fail(db, path_);
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

// The moved-from statement holds null, and finalizing null does nothing, so only one object
// finalizes the statement.
Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), path_(other.path_), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::BindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail(db_, path_);
  return *this;
}

Statement& Statement::BindInt(int index, int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail(db_, path_);
  return *this;
}

Statement& Statement::BindDouble(int index, double value) {
  if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) Fail(db_, path_);
  return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the text, so the string may go away as soon as this returns.
Statement& Statement::BindText(int index, const std::string& utf8) {
  if (sqlite3_bind_text(stmt_, index, utf8.data(), static_cast<int>(utf8.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK)
    Fail(db_, path_);
  return *this;
}

// SQLITE_STATIC does not copy; the text must outlive the binding, that is, stay alive until the
// next rebind, Reset or destruction.
Statement& Statement::BindTextInPlace(int index, std::string_view utf8) {
  if (sqlite3_bind_text(stmt_, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_STATIC) !=
      SQLITE_OK)
    Fail(db_, path_);
  return *this;
}

// Returns 0 when no parameter has this name; the name includes its prefix character.
int Statement::ParameterIndex(const std::string& name) const {
  return sqlite3_bind_parameter_index(stmt_, name.c_str());
}

// True for each row and false once the statement is done; any other result throws.
bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(db_, path_);
}

// Keeps the compiled statement for reuse and sets all of its parameters back to NULL.
void Statement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int Statement::ColumnCount() const {
  return sqlite3_column_count(stmt_);
}
int Statement::ColumnType(int column) const {
  return sqlite3_column_type(stmt_, column);
}
std::string Statement::ColumnName(int column) const {
  return sqlite3_column_name(stmt_, column);
}
int64_t Statement::ColumnInt(int column) const {
  return sqlite3_column_int64(stmt_, column);
}
double Statement::ColumnDouble(int column) const {
  return sqlite3_column_double(stmt_, column);
}

std::string Statement::ColumnText(int column) const {
  return std::string(ColumnTextView(column));
}

// A NULL column gives an empty view. The bytes are read after the text, the order SQLite requires.
// The view stays valid only until the next step, reset or type conversion of that column.
std::string_view Statement::ColumnTextView(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  return text ? std::string_view(reinterpret_cast<const char*>(text),
                                 static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
              : std::string_view();
}

Transaction::Transaction(Database& db) : db_(db) {
  // IMMEDIATE takes the write lock at the start, so a busy wait happens here rather than at a
  // later write inside the transaction.
  db_.Execute("BEGIN IMMEDIATE");
}

// Errors of the rollback are swallowed, since a destructor that runs during unwinding must not
// throw.
Transaction::~Transaction() {
  if (!done_) {
    try {
      db_.Execute("ROLLBACK");
    } catch (...) {
    }
  }
}

// done_ is set only after COMMIT succeeds; if COMMIT throws, the destructor still tries to roll
// back.
void Transaction::Commit() {
  db_.Execute("COMMIT");
  done_ = true;
}

}  // namespace qorhost
