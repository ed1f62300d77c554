// The meter readings that qorhost keeps, behind a small interface so that the storage can change
// without touching the commands: SQLite (sqlite/), or a plain file where SQLite is not at hand
// (filestore/, the Windows build); host/CMakeLists.txt chooses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qorhost {

class Database;

// One reading as a handheld delivers it: the site id in the host form, the meter value (none
// when the meter could not be read) and the reading date "YYYY-MM-DD" (none when there is no
// reading either). A site has at most one reading per date: a reading of a site and date that
// is stored already replaces it.
struct Reading {
  int64_t line = 0;  // where it came from, for reporting
  std::string site;
  std::optional<double> value;
  std::optional<std::string> date;
};

struct ReadingProblem {
  int64_t line;
  std::string message;
};

struct StoredReading {
  std::string site;
  std::optional<double> value;
  std::optional<std::string> date;
};

struct ReadingImport {
  std::vector<ReadingProblem> problems;
  int64_t added = 0;     // readings of a site and date that was not stored
  int64_t replaced = 0;  // readings that replaced the stored one of their site and date
};

class ReadingStore {
 public:
  virtual ~ReadingStore() = default;
  // Told the number of readings looked at so far, after each.
  using Progress = std::function<void(int64_t done)>;

  // Stores every reading in one transaction, or none of them: a reading of a site that is not
  // stored is a problem, and any problem leaves the store as it was.
  virtual ReadingImport Import(const std::vector<Reading>& readings,
                               const Progress& progress = {}) = 0;
  // Deletes the stored readings of the sites and dates of `readings` (the values do not
  // matter); answers how many were deleted.
  virtual int64_t DeleteSame(const std::vector<Reading>& readings) = 0;
  // Deletes the readings dated from `from` (inclusive) until `until` (exclusive), either end
  // open when absent; readings without a date are kept. Answers how many were deleted.
  virtual int64_t DeleteDated(const std::optional<std::string>& from,
                              const std::optional<std::string>& until) = 0;
  // The stored readings by site and date; at most `limit` when given.
  virtual std::vector<StoredReading> List(std::optional<int64_t> limit) = 0;
  virtual int64_t Count() = 0;
};

// The readings kept in qorhost's database.
std::unique_ptr<ReadingStore> MakeReadingStore(Database& database);

}  // namespace qorhost
