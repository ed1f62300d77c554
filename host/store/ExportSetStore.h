// The export sets that qorhost keeps, behind a small interface so that the storage can change
// without touching the commands: SQLite (sqlite/), or a plain file where SQLite is not at hand
// (filestore/, the Windows build); host/CMakeLists.txt chooses.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qorhost {

class Database;

struct ExportSetColumn {
  std::string name;
  bool enabled = false;
};

// One export set as stored. Absent values are the ones nobody set.
struct ExportSetRecord {
  int64_t id = 0;  // 0 until stored
  std::string name;
  std::optional<int64_t> pluginId;
  std::optional<std::string> folder, fileName, description;
  std::optional<bool> firstSwitch, secondSwitch;
  std::optional<int64_t> numericSetting, timeRange;
  std::optional<double> dateFrom, dateTo;  // day numbers
  std::vector<ExportSetColumn> columns;
  std::vector<std::pair<std::string, std::optional<std::string>>> params;  // by name
};

class ExportSetStore {
 public:
  virtual ~ExportSetStore() = default;
  virtual std::vector<ExportSetRecord> List() = 0;  // by name
  virtual std::optional<ExportSetRecord> Find(const std::string& name) = 0;
  // Stores the set (a new one when its id is 0) with its columns and parameters as a whole and
  // answers its id. Raises std::runtime_error for an empty name or one another set has.
  virtual int64_t Save(const ExportSetRecord& set) = 0;
  virtual void Delete(int64_t id) = 0;
};

// The export sets kept in qorhost's database.
std::unique_ptr<ExportSetStore> MakeExportSetStore(Database& database);

}  // namespace qorhost
