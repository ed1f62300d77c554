#include "store/ReadingStore.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// Readings are inserted this many to a statement: fewer statements to run, each small enough
// that SQLite's per-statement work stays low.
constexpr size_t kBatchRows = 64;

// "INSERT OR IGNORE" of `rows` readings. A site has one reading per date (a unique index): a
// reading goes in unless the site has one of that date. OR IGNORE, where no other constraint can
// fail (foreign key checks are off, the site id is never null), spares the statement a journal
// of its own for undoing a failure halfway.
std::string InsertOf(size_t rows) {
  std::string sql = "INSERT OR IGNORE INTO readings (site_id, VALF, DT_RDT_DATE) VALUES ";
  for (size_t row = 0; row < rows; ++row) sql += row == 0 ? "(?, ?, ?)" : ", (?, ?, ?)";
  return sql;
}

// The readings of an import on their way into the table, stored a batch at a time.
struct Batch {
  struct Row {
    const Reading* reading;
    int64_t siteId;
  };

  Batch(Database& database, int64_t lastId)
      : database_(database),
        insert_(database.Prepare(InsertOf(kBatchRows))),
        findReading_(database.Prepare(kFindReading)),
        replace_(database.Prepare("UPDATE readings SET VALF = ? WHERE id = ?")),
        lastId_(lastId) {
    rows.reserve(kBatchRows);
  }

  // Inserts the rows; a reading whose site has one of its date already (stored before, or
  // earlier in the batch) replaces that one's value instead, in the readings' order.
  void Store(ReadingImport& result) {
    if (rows.empty()) return;
    std::optional<Statement> shorter;
    Statement& insert = rows.size() == kBatchRows
                            ? insert_
                            : shorter.emplace(database_.Prepare(InsertOf(rows.size())));
    int index = 1;
    for (const Row& row : rows) {
      insert.BindInt(index++, row.siteId);
      BindValue(insert, index++, row.reading->value);
      if (row.reading->date)
        insert.BindTextInPlace(index++, *row.reading->date);
      else
        insert.BindNull(index++);
    }
    insert.Step();
    insert.Reset();
    const auto added = static_cast<size_t>(database_.Changes());
    result.added += static_cast<int64_t>(added);
    const int64_t before = lastId_;
    if (added > 0) lastId_ = database_.LastInsertId();
    if (added < rows.size()) ReplaceIgnored(before, result);
    rows.clear();
  }

  std::vector<Row> rows;

 private:
  // The rows the insert ignored: those whose site and date were stored before the batch (an id
  // up to `before`) or earlier in it.
  void ReplaceIgnored(int64_t before, ReadingImport& result) {
    std::vector<std::pair<int64_t, std::string_view>> seen;
    for (const Row& row : rows) {
      const Reading& reading = *row.reading;
      const std::pair<int64_t, std::string_view> key(
          row.siteId, reading.date ? std::string_view(*reading.date) : std::string_view());
      const std::optional<int64_t> stored = FindReading(findReading_, row.siteId, reading.date);
      if (!stored) throw DatabaseError("a reading of site '" + reading.site + "' was not stored");
      if (*stored <= before || std::find(seen.begin(), seen.end(), key) != seen.end()) {
        BindValue(replace_, 1, reading.value);
        replace_.BindInt(2, *stored);
        replace_.Step();
        replace_.Reset();
        ++result.replaced;
      }
      seen.push_back(key);
    }
  }

  Database& database_;
  Statement insert_, findReading_, replace_;
  int64_t lastId_;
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
    SiteIds siteIds(database_, readings);
    Statement last = database_.Prepare("SELECT MAX(id) FROM readings");
    Batch batch{database_, last.Step() && !last.IsNull(0) ? last.ColumnInt(0) : 0};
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
      batch.rows.push_back({&reading, *site});
      if (batch.rows.size() == kBatchRows) batch.Store(result);
    }
    batch.Store(result);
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
