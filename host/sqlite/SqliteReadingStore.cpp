#include "ReadingStore.h"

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

class SqliteReadingStore : public ReadingStore {
 public:
  explicit SqliteReadingStore(Database& database) : database_(database) {}

  std::vector<ReadingProblem> Import(const std::vector<Reading>& readings) override {
    // Each reading takes its site id from the site it found, so the check of that id would only
    // repeat the search. Declared before the transaction, so that it ends after it.
    const ForeignKeyChecksOff noChecks(database_);
    Transaction transaction(database_);
    // Two statements rather than one INSERT ... SELECT: a statement that may insert several rows
    // keeps a journal of its own, which costs more than the second statement.
    Statement findSite = database_.Prepare("SELECT MIN(id) FROM sites WHERE SITE = ?");
    Statement insert =
        database_.Prepare("INSERT INTO readings (site_id, VALF, DT_RDT_DATE) VALUES (?, ?, ?)");
    std::vector<ReadingProblem> problems;
    for (const Reading& reading : readings) {
      findSite.BindTextInPlace(1, reading.site);
      const bool known = findSite.Step() && !findSite.IsNull(0);
      const int64_t siteId = known ? findSite.ColumnInt(0) : 0;
      findSite.Reset();
      if (!known) {
        problems.push_back({reading.line, "unknown site '" + reading.site + "'"});
        continue;
      }
      insert.BindInt(1, siteId);
      if (reading.value)
        insert.BindDouble(2, *reading.value);
      else
        insert.BindNull(2);
      if (reading.date)
        insert.BindTextInPlace(3, *reading.date);
      else
        insert.BindNull(3);
      insert.Step();
      insert.Reset();
    }
    if (problems.empty()) transaction.Commit();
    return problems;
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
