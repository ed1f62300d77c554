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
    // One statement finds the site and stores the reading; it stores nothing for an unknown site.
    Statement insert = database_.Prepare(
        "INSERT INTO readings (site_id, VALF, DT_RDT_DATE)"
        " SELECT MIN(id), ?2, ?3 FROM sites WHERE SITE = ?1 HAVING MIN(id) IS NOT NULL");
    std::vector<ReadingProblem> problems;
    for (const Reading& reading : readings) {
      insert.BindTextInPlace(1, reading.site);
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
      if (database_.Changes() == 0)
        problems.push_back({reading.line, "unknown site '" + reading.site + "'"});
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
