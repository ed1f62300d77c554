#include "store/ReadingStore.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The site id of each reading of an import: the first site stored with its SITE. For many
// readings beside the sites stored, the readings in the order of their SITE are matched with one
// walk of the sites' index, which costs less than a search per reading; for few, each is
// searched.
class SiteIds {
 public:
  SiteIds(Database& database, const std::vector<Reading>& readings)
      : findSite_(database.Prepare("SELECT MIN(id) FROM sites WHERE SITE = ?")) {
    Statement last = database.Prepare("SELECT MAX(id) FROM sites");
    const int64_t sites = last.Step() && !last.IsNull(0) ? last.ColumnInt(0) : 0;
    if (readings.size() < 4096 || static_cast<int64_t>(readings.size()) * 8 < sites) return;

    std::vector<size_t> order(readings.size());
    std::iota(order.begin(), order.end(), size_t{0});
    const auto bySite = [&](size_t a, size_t b) { return readings[a].site < readings[b].site; };
    // Readings mostly come in the order their sites were imported, often already sorted.
    if (!std::is_sorted(order.begin(), order.end(), bySite))
      std::stable_sort(order.begin(), order.end(), bySite);
    ids_.assign(readings.size(), std::nullopt);
    // SQLite's BINARY collation orders texts as std::string does: bytes as unsigned, then length.
    Statement all = database.Prepare(
        "SELECT SITE, MIN(id) FROM sites WHERE SITE IS NOT NULL GROUP BY SITE ORDER BY SITE");
    size_t next = 0;
    while (next < order.size() && all.Step()) {
      if (all.ColumnType(0) != SQLITE_TEXT) continue;
      const std::string_view site = all.ColumnTextView(0);
      while (next < order.size() && readings[order[next]].site < site) ++next;
      const int64_t id = all.ColumnInt(1);
      for (; next < order.size() && readings[order[next]].site == site; ++next)
        ids_[order[next]] = id;
    }
    matched_ = true;
  }

  // The site id of `readings[index]`, nothing for a site not stored.
  std::optional<int64_t> Find(const std::vector<Reading>& readings, size_t index) {
    if (matched_) return ids_[index];
    findSite_.BindTextInPlace(1, readings[index].site);
    std::optional<int64_t> id;
    if (findSite_.Step() && !findSite_.IsNull(0)) id = findSite_.ColumnInt(0);
    findSite_.Reset();
    return id;
  }

 private:
  Statement findSite_;
  bool matched_ = false;
  std::vector<std::optional<int64_t>> ids_;
};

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
    SiteIds siteIds(database_, readings);
    Statement findReading = database_.Prepare(kFindReading);
    Statement insert = database_.Prepare(
        "INSERT INTO readings (site_id, VALF, DT_RDT_DATE) VALUES (?, ?, ?)"
        " ON CONFLICT DO NOTHING");
    Statement replace = database_.Prepare("UPDATE readings SET VALF = ? WHERE id = ?");
    ReadingImport result;
    int64_t done = 0;
    for (size_t index = 0; index < readings.size(); ++index) {
      const Reading& reading = readings[index];
      if (progress) progress(done++);
      const std::optional<int64_t> site = siteIds.Find(readings, index);
      if (!site) {
        result.problems.push_back({reading.line, "unknown site '" + reading.site + "'"});
        continue;
      }
      // A site has one reading per date (a unique index): the reading goes in unless the site
      // has one of that date, which it then replaces. Most readings are new, and the insert's
      // own check of the index spares them a search of their own.
      const int64_t siteId = *site;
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
