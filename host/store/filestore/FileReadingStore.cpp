// The reading store over the plain data file.
#include <algorithm>
#include <map>
#include <utility>

#include "Database.h"
#include "store/ReadingStore.h"

namespace qorhost {

namespace {

// The first stored site whose SITE is `site`, or 0.
int64_t SiteIdOf(const Tables& tables, const std::string& site) {
  // Scans the sites in stored order, so among sites with the same SITE the earliest-stored one is
  // chosen. A site whose first value is not a text never matches.
  for (const SiteRow& row : tables.sites) {
    const auto* text = std::get_if<std::string>(&row.values[0]);
    if (text && *text == site) return row.id;
  }
  return 0;
}

// Each change copies the database's tables, edits the copy and passes it to Database::Commit, so
// the stored data is left as it was until that call.
class FileReadingStore : public ReadingStore {
 public:
  explicit FileReadingStore(Database& database) : database_(database) {}

  template <class Doomed>
  int64_t DeleteIf(const Doomed& doomed) {
    // The copy is handed to `doomed`, so the predicate can look up sites while rows are being
    // tested.
    Tables tables = database_.Data();
    const auto kept = std::remove_if(tables.readings.begin(), tables.readings.end(),
                                     [&](const ReadingRow& row) { return doomed(tables, row); });
    // remove_if moves the surviving readings to the front in their old order, so the length of the
    // tail is the number deleted. Nothing is committed when that number is 0.
    const auto deleted = static_cast<int64_t>(tables.readings.end() - kept);
    tables.readings.erase(kept, tables.readings.end());
    if (deleted > 0) database_.Commit(std::move(tables));
    return deleted;
  }

  // A reading with the same site and date as one already stored, including both having no date,
  // replaces that reading's value. When a reading names an unknown site, the remaining readings
  // are still checked, so every bad line is reported, but nothing at all is committed.
  ReadingImport Import(const std::vector<Reading>& readings, const Progress& progress) override {
    Tables tables = database_.Data();
    ReadingImport result;
    int64_t done = 0;
    std::map<std::pair<int64_t, std::optional<std::string>>, size_t> stored;
    // When stored readings already share a site and date, the later position wins.
    for (size_t i = 0; i < tables.readings.size(); ++i)
      stored[{tables.readings[i].siteId, tables.readings[i].date}] = i;
    for (const Reading& reading : readings) {
      // Called before each reading with the count done so far: 0, 1, ..., n-1.
      if (progress) progress(done++);
      const int64_t siteId = SiteIdOf(tables, reading.site);
      if (siteId == 0) {
        result.problems.push_back({reading.line, "unknown site '" + reading.site + "'"});
        continue;
      }
      // emplace keeps an existing entry. For a known key `fresh` is false and `at` points to the
      // stored row. For a new key the recorded position is the index that the push_back below will
      // fill, so a second reading for the same key in this batch replaces the first one and counts
      // as replaced.
      const auto [at, fresh] =
          stored.emplace(std::pair(siteId, reading.date), tables.readings.size());
      if (!fresh) {
        tables.readings[at->second].value = reading.value;
        ++result.replaced;
      } else {
        tables.readings.push_back({++tables.lastReadingId, siteId, reading.value, reading.date});
        ++result.added;
      }
    }
    if (result.problems.empty()) database_.Commit(std::move(tables));
    return result;
  }

  int64_t DeleteSame(const std::vector<Reading>& readings) override {
    return DeleteIf([&](const Tables& tables, const ReadingRow& row) {
      return std::any_of(readings.begin(), readings.end(), [&](const Reading& reading) {
        // The site is looked up again for each pair of stored and given readings, so the cost
        // grows with readings × given readings × sites.
        return row.date == reading.date && row.siteId == SiteIdOf(tables, reading.site);
      });
    });
  }

  int64_t DeleteDated(const std::optional<std::string>& from,
                      const std::optional<std::string>& until) override {
    return DeleteIf([&](const Tables&, const ReadingRow& row) {
      // Readings without a date are never deleted. `from` is inclusive and `until` exclusive, and
      // dates compare as texts, byte by byte.
      return row.date && (!from || *row.date >= *from) && (!until || *row.date < *until);
    });
  }

  // By site (in the order sites were stored), date and the order readings were stored.
  std::vector<StoredReading> List(std::optional<int64_t> limit) override {
    const Tables& tables = database_.Data();
    std::vector<StoredReading> rows;
    for (const SiteRow& site : tables.sites) {
      std::vector<const ReadingRow*> ofSite;
      for (const ReadingRow& reading : tables.readings) {
        if (reading.siteId == site.id) ofSite.push_back(&reading);
      }
      // stable_sort keeps stored order among equal dates, and a missing date sorts before any
      // date.
      std::stable_sort(ofSite.begin(), ofSite.end(),
                       [](const ReadingRow* a, const ReadingRow* b) { return a->date < b->date; });
      const auto* name = std::get_if<std::string>(&site.values[0]);
      for (const ReadingRow* reading : ofSite) {
        // A negative limit means no limit. With limit 3, a first site with two readings and a
        // second with two, the result is both of the first site's readings and the second site's
        // earliest one.
        if (limit && *limit >= 0 && static_cast<int64_t>(rows.size()) >= *limit) return rows;
        // A site whose SITE is not a text is listed with an empty name. Readings whose site id
        // matches no site are never listed.
        rows.push_back({name ? *name : std::string(), reading->value, reading->date});
      }
    }
    return rows;
  }

  // Counts every stored reading, including any that List skips because no site has its site id.
  int64_t Count() override { return static_cast<int64_t>(database_.Data().readings.size()); }

 private:
  Database& database_;
};

}  // namespace

std::unique_ptr<ReadingStore> MakeReadingStore(Database& database) {
  return std::make_unique<FileReadingStore>(database);
}

}  // namespace qorhost
