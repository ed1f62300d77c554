/*
 * Keeps named export sets in SQLite as one row in export_sets, plus ordered columns in
 * export_set_columns and named params in export_set_params, both keyed by the set's id. Save
 * writes the main row and then replaces all child rows inside one transaction. Read rebuilds a set
 * from one row of kSetColumns plus two queries for its children. Delete issues only the parent
 * delete; the child tables are declared ON DELETE CASCADE.
 */
#include "store/ExportSetStore.h"

#include <stdexcept>

#include "Database.h"

namespace qorhost {

namespace {

// The order here fixes the column indexes 0 to 11 that Read uses.
const char* const kSetColumns =
    "id, name, plugin_id, folder, file_name, description, first_switch, second_switch,"
    " numeric_setting, time_range, date_from, date_to";

// An empty optional binds NULL. Because of if constexpr, only the branch for T is compiled, so an
// int64_t or bool goes to BindInt and a bool is stored as 0 or 1.
template <class T>
void BindOptional(Statement& statement, int index, const std::optional<T>& value) {
  if (!value) {
    statement.BindNull(index);
  } else if constexpr (std::is_same_v<T, std::string>) {
    statement.BindText(index, *value);
  } else if constexpr (std::is_same_v<T, double>) {
    statement.BindDouble(index, *value);
  } else {
    statement.BindInt(index, static_cast<int64_t>(*value));
  }
}

std::optional<std::string> OptionalText(const Statement& s, int column) {
  return s.IsNull(column) ? std::nullopt : std::optional<std::string>(s.ColumnText(column));
}
std::optional<int64_t> OptionalInt(const Statement& s, int column) {
  return s.IsNull(column) ? std::nullopt : std::optional<int64_t>(s.ColumnInt(column));
}
std::optional<double> OptionalDouble(const Statement& s, int column) {
  return s.IsNull(column) ? std::nullopt : std::optional<double>(s.ColumnDouble(column));
}
// Any nonzero integer reads as true, so a stored 2 comes back as true.
std::optional<bool> OptionalBool(const Statement& s, int column) {
  return s.IsNull(column) ? std::nullopt : std::optional<bool>(s.ColumnInt(column) != 0);
}

class SqliteExportSetStore : public ExportSetStore {
 public:
  explicit SqliteExportSetStore(Database& database) : database_(database) {}

  // Each Read runs two more queries, so N sets cost 2N+1 queries.
  std::vector<ExportSetRecord> List() override {
    Statement query =
        database_.Prepare(std::string("SELECT ") + kSetColumns + " FROM export_sets ORDER BY name");
    std::vector<ExportSetRecord> sets;
    while (query.Step()) sets.push_back(Read(query));
    return sets;
  }

  // name is UNIQUE in the schema, so one Step is enough.
  std::optional<ExportSetRecord> Find(const std::string& name) override {
    Statement query = database_.Prepare(std::string("SELECT ") + kSetColumns +
                                        " FROM export_sets WHERE name = ?");
    query.BindText(1, name);
    if (!query.Step()) return std::nullopt;
    return Read(query);
  }

  // An id of 0 means a new set. The name check excludes the set's own id, so renaming a set to its
  // current name passes. It turns a clash into a readable message rather than a UNIQUE constraint
  // failure.
  int64_t Save(const ExportSetRecord& set) override {
    if (set.name.empty()) throw std::runtime_error("An export set needs a name");
    Statement other = database_.Prepare("SELECT id FROM export_sets WHERE name = ? AND id <> ?");
    other.BindText(1, set.name).BindInt(2, set.id);
    if (other.Step())
      throw std::runtime_error("An export set named '" + set.name + "' already exists");

    // Any throw from here on leaves Commit uncalled, so the destructor rolls back the main row
    // together with its children.
    Transaction transaction(database_);
    Statement write = database_.Prepare(
        set.id == 0
            ? "INSERT INTO export_sets (name, plugin_id, folder, file_name, description,"
              " first_switch, second_switch, numeric_setting, time_range, date_from, date_to)"
              " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
            : "UPDATE export_sets SET name = ?, plugin_id = ?, folder = ?, file_name = ?,"
              " description = ?, first_switch = ?, second_switch = ?, numeric_setting = ?,"
              " time_range = ?, date_from = ?, date_to = ? WHERE id = ?");
    write.BindText(1, set.name);
    BindOptional(write, 2, set.pluginId);
    BindOptional(write, 3, set.folder);
    BindOptional(write, 4, set.fileName);
    BindOptional(write, 5, set.description);
    BindOptional(write, 6, set.firstSwitch);
    BindOptional(write, 7, set.secondSwitch);
    BindOptional(write, 8, set.numericSetting);
    BindOptional(write, 9, set.timeRange);
    BindOptional(write, 10, set.dateFrom);
    BindOptional(write, 11, set.dateTo);
    if (set.id != 0) write.BindInt(12, set.id);
    write.Step();
    // Both LastInsertId and Changes must be read right after this Step, before WriteColumns
    // inserts rows that would replace them. After an UPDATE, 0 changes means no row has that id.
    const int64_t id = set.id != 0 ? set.id : database_.LastInsertId();
    if (set.id != 0 && database_.Changes() == 0)
      throw std::runtime_error("Export set '" + set.name + "' no longer exists");

    WriteColumns(id, set.columns);
    WriteParams(id, set.params);
    transaction.Commit();
    return id;
  }

  // Runs without a transaction; an unknown id deletes nothing and raises no error.
  void Delete(int64_t id) override {
    Statement remove = database_.Prepare("DELETE FROM export_sets WHERE id = ?");
    remove.BindInt(1, id);
    remove.Step();
  }

 private:
  // Expects the current row of a query selecting kSetColumns.
  ExportSetRecord Read(const Statement& row) {
    ExportSetRecord set;
    set.id = row.ColumnInt(0);
    set.name = row.ColumnText(1);
    set.pluginId = OptionalInt(row, 2);
    set.folder = OptionalText(row, 3);
    set.fileName = OptionalText(row, 4);
    set.description = OptionalText(row, 5);
    set.firstSwitch = OptionalBool(row, 6);
    set.secondSwitch = OptionalBool(row, 7);
    set.numericSetting = OptionalInt(row, 8);
    set.timeRange = OptionalInt(row, 9);
    set.dateFrom = OptionalDouble(row, 10);
    set.dateTo = OptionalDouble(row, 11);

    Statement columns = database_.Prepare(
        "SELECT name, enabled FROM export_set_columns WHERE set_id = ? ORDER BY position");
    columns.BindInt(1, set.id);
    while (columns.Step())
      set.columns.push_back({columns.ColumnText(0), columns.ColumnInt(1) != 0});

    Statement params = database_.Prepare(
        "SELECT name, value FROM export_set_params WHERE set_id = ? ORDER BY name");
    params.BindInt(1, set.id);
    while (params.Step()) set.params.emplace_back(params.ColumnText(0), OptionalText(params, 1));
    return set;
  }

  // Replaces the columns wholesale. Positions come from the vector index, so the order is kept:
  // three columns are stored at 0, 1, 2. Reset also clears the bindings, so every parameter is
  // bound again for each row.
  void WriteColumns(int64_t id, const std::vector<ExportSetColumn>& columns) {
    Statement clear = database_.Prepare("DELETE FROM export_set_columns WHERE set_id = ?");
    clear.BindInt(1, id);
    clear.Step();
    Statement insert = database_.Prepare(
        "INSERT INTO export_set_columns (set_id, position, name, enabled) VALUES (?, ?, ?, ?)");
    for (size_t i = 0; i < columns.size(); ++i) {
      insert.BindInt(1, id).BindInt(2, static_cast<int64_t>(i));
      insert.BindText(3, columns[i].name).BindInt(4, columns[i].enabled ? 1 : 0);
      insert.Step();
      insert.Reset();
    }
  }

  // With INSERT OR REPLACE, a repeated name keeps its last value, so ("a","1") then ("a","2")
  // stores a=2. Read returns params sorted by name, not in input order.
  void WriteParams(int64_t id,
                   const std::vector<std::pair<std::string, std::optional<std::string>>>& params) {
    Statement clear = database_.Prepare("DELETE FROM export_set_params WHERE set_id = ?");
    clear.BindInt(1, id);
    clear.Step();
    Statement insert = database_.Prepare(
        "INSERT OR REPLACE INTO export_set_params (set_id, name, value) VALUES (?, ?, ?)");
    for (const auto& [name, value] : params) {
      insert.BindInt(1, id).BindText(2, name);
      BindOptional(insert, 3, value);
      insert.Step();
      insert.Reset();
    }
  }

  Database& database_;
};

}  // namespace

// The store holds a reference, so the database must outlive it.
std::unique_ptr<ExportSetStore> MakeExportSetStore(Database& database) {
  return std::make_unique<SqliteExportSetStore>(database);
}

}  // namespace qorhost
