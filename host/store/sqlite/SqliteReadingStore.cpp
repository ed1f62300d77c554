#include "store/ReadingStore.h"

#include "Database.h"

namespace qorhost {

namespace {

// Foreign key checks off while the object lives; made outside a transaction, where SQLite
// ignores the setting.
class ForeignKeyChecksOff {
 public:
  explicit ForeignKeyChecksOff(Database& database) : database_(database) {
    database_.Execute("PRAGMA foreign_keys = OFF");
  }
  ~ForeignKeyChecksOff() {
    try {
      database_.Execute("PRAGMA foreign_keys = ON");
    } catch (...) {
    }
  }
  ForeignKeyChecksOff(const ForeignKeyChecksOff&) = delete;
  ForeignKeyChecksOff& operator=(const ForeignKeyChecksOff&) = delete;

 private:
  Database& database_;
};

// A site has one reading per date; a reading without a date counts as one more date.
const char* const kFindReading =
    "SELECT id FROM readings WHERE site_id = ? AND COALESCE(DT_RDT_DATE, '') = ?";

std::optional<int64_t> FindReading(Statement& find, int64_t siteId,
                                   const std::optional<std::string>& date) {
  find.BindInt(1, siteId);
  find.BindText(2, date.value_or(""));
  std::optional<int64_t> id;
  if (find.Step()) id = find.ColumnInt(0);
  find.Reset();
  return id;
}

void BindValue(Statement& statement, int index, const std::optional<double>& value) {
  if (value)
    statement.BindDouble(index, *value);
  else
    statement.BindNull(index);
}

class SqliteReadingStore : public ReadingStore {
 public:
  explicit SqliteReadingStore(Database& database) : database_(database) {}

  ReadingImport Import(const std::vector<Reading>& readings, const Progress& progress) override {
    // Each reading takes its site id from the site it found, so the check of that id would only
    // repeat the search. Declared before the transaction, so that it ends after it.
    const ForeignKeyChecksOff noChecks(database_);
    // The indexes of a large table take more pages than SQLite keeps by default: without room
    // for them it writes pages out of its cache and reads them back again and again.
    database_.Execute("PRAGMA cache_size = -65536");
    Transaction transaction(database_);
    // Statements of one row each rather than INSERT ... SELECT: a statement that may insert rows
    // keeps a journal of its own, which costs more than the extra statements.
    Statement findSite = database_.Prepare("SELECT MIN(id) FROM sites WHERE SITE = ?");
    Statement findReading = database_.Prepare(kFindReading);
    Statement insert = database_.Prepare(
        "INSERT INTO readings (site_id, VALF, DT_RDT_DATE) VALUES (?, ?, ?)"
        " ON CONFLICT DO NOTHING");
    Statement replace = database_.Prepare("UPDATE readings SET VALF = ? WHERE id = ?");
    ReadingImport result;
    int64_t done = 0;
    for (const Reading& reading : readings) {
      if (progress) progress(done++);
      findSite.BindTextInPlace(1, reading.site);
      const bool known = findSite.Step() && !findSite.IsNull(0);
      const int64_t siteId = known ? findSite.ColumnInt(0) : 0;
      findSite.Reset();
      if (!known) {
        result.problems.push_back({reading.line, "unknown site '" + reading.site + "'"});
        continue;
      }
      // A site has one reading per date (a unique index): the reading goes in unless the site
      // has one of that date, which it then replaces. Most readings are new, and the insert's
      // own check of the index spares them a search of their own.
      insert.BindInt(1, siteId);
      BindValue(insert, 2, reading.value);
      if (reading.date)
        insert.BindTextInPlace(3, *reading.date);
      else
        insert.BindNull(3);
      insert.Step();
      insert.Reset();
      if (database_.Changes() == 1) {
        ++result.added;
        continue;
      }
      const std::optional<int64_t> stored = FindReading(findReading, siteId, reading.date);
      if (!stored) throw DatabaseError("a reading of site '" + reading.site + "' was not stored");
      BindValue(replace, 1, reading.value);
      replace.BindInt(2, *stored);
      replace.Step();
      replace.Reset();
      ++result.replaced;
    }
    if (result.problems.empty()) transaction.Commit();
    return result;
  }

  int64_t DeleteSame(const std::vector<Reading>& readings) override {
    Transaction transaction(database_);
    Statement remove = database_.Prepare(
        "DELETE FROM readings WHERE site_id IN (SELECT id FROM sites WHERE SITE = ?)"
        " AND COALESCE(DT_RDT_DATE, '') = ?");
    int64_t deleted = 0;
    for (const Reading& reading : readings) {
      remove.BindText(1, reading.site);
      remove.BindText(2, reading.date.value_or(""));
      remove.Step();
      deleted += database_.Changes();
      remove.Reset();
    }
    transaction.Commit();
    return deleted;
  }

  int64_t DeleteDated(const std::optional<std::string>& from,
                      const std::optional<std::string>& until) override {
    Statement remove = database_.Prepare(
        "DELETE FROM readings WHERE DT_RDT_DATE IS NOT NULL"
        " AND (?1 IS NULL OR DT_RDT_DATE >= ?1) AND (?2 IS NULL OR DT_RDT_DATE < ?2)");
    if (from) remove.BindText(1, *from);
    if (until) remove.BindText(2, *until);
    remove.Step();
    return database_.Changes();
  }

  std::vector<StoredReading> List(std::optional<int64_t> limit) override {
    Statement query = database_.Prepare(
        "SELECT s.SITE, r.VALF, r.DT_RDT_DATE FROM readings r JOIN sites s ON s.id = r.site_id"
        " ORDER BY s.id, r.DT_RDT_DATE, r.id LIMIT ?");
    query.BindInt(1, limit.value_or(-1));
    std::vector<StoredReading> rows;
    while (query.Step()) {
      StoredReading row{query.ColumnText(0), std::nullopt, std::nullopt};
      if (!query.IsNull(1)) row.value = query.ColumnDouble(1);
      if (!query.IsNull(2)) row.date = query.ColumnText(2);
      rows.push_back(std::move(row));
    }
    return rows;
  }

  int64_t Count() override {
    Statement query = database_.Prepare("SELECT COUNT(*) FROM readings");
    return query.Step() ? query.ColumnInt(0) : 0;
  }

 private:
  Database& database_;
};

}  // namespace

std::unique_ptr<ReadingStore> MakeReadingStore(Database& database) {
  return std::make_unique<SqliteReadingStore>(database);
}

}  // namespace qorhost
