// The export-set store over the plain data file.
#include <algorithm>
#include <stdexcept>

#include "Database.h"

namespace qorhost {

namespace {

// Reads work on the database's current tables. Writes change a copy and commit it, so when Commit
// raises, the stored sets stay as they were.
class FileExportSetStore : public ExportSetStore {
 public:
  explicit FileExportSetStore(Database& database) : database_(database) {}

  // By name, compared byte by byte; parameters by name.
  std::vector<ExportSetRecord> List() override {
    std::vector<ExportSetRecord> sets = database_.Data().exportSets;
    // stable_sort keeps sets with equal names in their stored order.
    std::stable_sort(
        sets.begin(), sets.end(),
        [](const ExportSetRecord& a, const ExportSetRecord& b) { return a.name < b.name; });
    for (ExportSetRecord& set : sets) SortParams(set);
    return sets;
  }

  std::optional<ExportSetRecord> Find(const std::string& name) override {
    for (const ExportSetRecord& set : database_.Data().exportSets) {
      if (set.name != name) continue;
      ExportSetRecord found = set;
      SortParams(found);
      return found;
    }
    return std::nullopt;
  }

  int64_t Save(const ExportSetRecord& set) override {
    if (set.name.empty()) throw std::runtime_error("An export set needs a name");
    Tables tables = database_.Data();
    // Names are unique across sets; a set saved again under its own id may keep its name.
    for (const ExportSetRecord& other : tables.exportSets) {
      if (other.name == set.name && other.id != set.id)
        throw std::runtime_error("An export set named '" + set.name + "' already exists");
    }
    ExportSetRecord stored = set;
    // Id 0 marks a new set, which takes the next value of lastExportSetId. Delete never lowers
    // that counter, so ids are not handed out twice.
    if (stored.id == 0) {
      stored.id = ++tables.lastExportSetId;
      tables.exportSets.push_back(std::move(stored));
    } else {
      const auto existing =
          std::find_if(tables.exportSets.begin(), tables.exportSets.end(),
                       [&](const ExportSetRecord& other) { return other.id == set.id; });
      if (existing == tables.exportSets.end())
        throw std::runtime_error("Export set '" + set.name + "' no longer exists");
      *existing = std::move(stored);
    }
    // stored has been moved from, so the id is taken from set or from the counter just raised.
    const int64_t id = set.id != 0 ? set.id : tables.lastExportSetId;
    database_.Commit(std::move(tables));
    return id;
  }

  void Delete(int64_t id) override {
    Tables tables = database_.Data();
    // An unknown id still commits, writing the same sets again.
    std::erase_if(tables.exportSets, [&](const ExportSetRecord& set) { return set.id == id; });
    database_.Commit(std::move(tables));
  }

 private:
  // Parameters sort by name alone; stable_sort keeps repeated names in their stored order.
  static void SortParams(ExportSetRecord& set) {
    std::stable_sort(set.params.begin(), set.params.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  Database& database_;
};

}  // namespace

std::unique_ptr<ExportSetStore> MakeExportSetStore(Database& database) {
  return std::make_unique<FileExportSetStore>(database);
}

}  // namespace qorhost
