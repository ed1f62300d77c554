// The meter sites that qorhost keeps, behind a small interface so that the storage can change
// without touching the commands: SQLite (sqlite/), or a plain file where SQLite is not at hand
// (filestore/, the Windows build); host/CMakeLists.txt chooses.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qorhost {

class Database;

// A site field's value with its type kept: NULL, a whole number, a real number or UTF-8 text.
using SiteValue = std::variant<std::monostate, int64_t, double, std::string>;

// How an import decides between updating and inserting: with updateExisting, a record whose
// value of field `sourceField` equals the stored field `targetField` of existing sites updates
// those sites; otherwise (and always without updateExisting) the record is inserted.
struct SiteMatchRule {
  bool updateExisting = false;
  std::string sourceField;
  std::string targetField;
};

enum class SiteStoreResult { Inserted, Updated };

// One import: everything stored through it becomes visible together on Commit, or not at all
// when the object is destroyed without Commit (also when the process dies first).
class SiteImport {
 public:
  virtual ~SiteImport() = default;
  // Stores one record; values[i] belongs to the i-th field given to BeginImport.
  virtual SiteStoreResult Store(const std::vector<SiteValue>& values) = 0;
  virtual void Commit() = 0;
};

struct SiteTable {
  std::vector<std::string> columns;
  std::vector<std::vector<SiteValue>> rows;
  int64_t totalCount = 0;  // all stored sites, also when rows holds only the first few
};

class SiteStore {
 public:
  virtual ~SiteStore() = default;

  // The site fields this store keeps, in display order.
  virtual const std::vector<std::string>& FieldNames() const = 0;
  // Starts an import writing `fields` (each one of FieldNames(), no repeats). Raises
  // std::runtime_error naming the field when one is unknown, and when the rule names one.
  virtual std::unique_ptr<SiteImport> BeginImport(const std::vector<std::string>& fields,
                                                  const SiteMatchRule& rule) = 0;
  // The stored sites in the order they were first stored; at most `limit` rows when given.
  virtual SiteTable List(std::optional<int64_t> limit) = 0;
};

// What every store's BeginImport checks first: the fields are known to the store (storeFields),
// none repeats, and an updating rule's fields are imported and known. Raises std::runtime_error
// naming the field.
void CheckSiteImport(const std::vector<std::string>& storeFields,
                     const std::vector<std::string>& fields, const SiteMatchRule& rule);

// The sites kept in qorhost's database.
std::unique_ptr<SiteStore> MakeSiteStore(Database& database);

}  // namespace qorhost
