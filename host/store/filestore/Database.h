// qorhost's database where no SQLite is at hand (the Windows build): the tables of meter sites,
// readings and export sets, held in memory and kept in one plain UTF-8 text file (TableText.h).
// Every commit rewrites the file as a whole through a flushed temporary file that replaces it,
// so a process that ends half-way leaves the previous data. While a Database is open it holds a
// lock on "<file>.lock", so commands that run at the same time take their turns.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "OsCalls.h"
#include "store/ExportSetStore.h"
#include "store/SiteStore.h"

namespace qorhost {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A stored meter site: its id, in the order sites were first stored, and one value per site
// field (SiteFields()).
struct SiteRow {
  int64_t id = 0;
  std::vector<SiteValue> values;
};

struct ReadingRow {
  int64_t id = 0;
  int64_t siteId = 0;
  std::optional<double> value;
  std::optional<std::string> date;  // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"
};

struct Tables {
  std::vector<SiteRow> sites;               // by id
  std::vector<ReadingRow> readings;         // by id
  std::vector<ExportSetRecord> exportSets;  // by id
  int64_t lastSiteId = 0;
  int64_t lastReadingId = 0;
  int64_t lastExportSetId = 0;
};

// The site fields that the sites table keeps, in display order.
const std::vector<std::string>& SiteFields();

class Database {
 public:
  // Opens the file at path and reads its tables; a missing file holds none. ":memory:" keeps
  // the tables in memory only. Raises DatabaseError when the file cannot be read or locked.
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& Path() const { return path_; }
  const Tables& Data() const { return tables_; }

  // Makes `tables` the stored data. Raises DatabaseError, with file and data unchanged, when
  // the file cannot be written.
  void Commit(Tables tables);

 private:
  std::string path_;
  Tables tables_;
  rtl::OsHandle lock_ = rtl::kInvalidOsHandle;
};

}  // namespace qorhost
