#include "store/SiteStore.h"

#include <algorithm>
#include <stdexcept>

#include "Database.h"
#include "TextFingerprints.h"

namespace qorhost {

namespace {

// The columns of table `sites` that hold site fields, in display order.
const std::vector<std::string>& SiteColumns() {
  static const std::vector<std::string> columns = {
      "SITE",    "SBH_SERIALNO", "STREET",   "STREETNO1", "STREETNO2",   "CSTNAME",
      "SITELCT", "ADC_VALF",     "SBH_VALF", "SBH_UNT",   "AMR_SERIALNO"};
  return columns;
}

// The text is bound where it lies: `value` must outlive the statement's next Reset.
void Bind(Statement& statement, int index, const SiteValue& value) {
  if (const auto* text = std::get_if<std::string>(&value))
    statement.BindTextInPlace(index, *text);
  else if (const auto* real = std::get_if<double>(&value))
    statement.BindDouble(index, *real);
  else if (const auto* whole = std::get_if<int64_t>(&value))
    statement.BindInt(index, *whole);
  else
    statement.BindNull(index);
}

SiteValue ColumnValue(const Statement& statement, int column) {
  switch (statement.ColumnType(column)) {
    case SQLITE_INTEGER:
      return statement.ColumnInt(column);
    case SQLITE_FLOAT:
      return statement.ColumnDouble(column);
    case SQLITE_NULL:
      return std::monostate{};
    default:
      return statement.ColumnText(column);
  }
}

std::string Join(const std::vector<std::string>& items, const std::string& itemSuffix) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += ", ";
    joined += item + itemSuffix;
  }
  return joined;
}

// Whether column `name` of table sites compares text byte for byte as stored: TEXT affinity (the
// schema gives no column a collation of its own).
bool IsPlainTextColumn(Database& database, const std::string& name) {
  Statement query =
      database.Prepare("SELECT type = 'TEXT' FROM pragma_table_info('sites') WHERE name = ?");
  query.BindText(1, name);
  return query.Step() && query.ColumnInt(0) == 1;
}

bool IsEmpty(Database& database) {
  Statement query = database.Prepare("SELECT NOT EXISTS (SELECT 1 FROM sites)");
  return query.Step() && query.ColumnInt(0) == 1;
}

// Stores records by the rule. Updating needs a search of the stored sites for every record; when
// the import began with no sites and the rule compares text, the search runs only for a record
// whose value may equal a target value this import stored, which the fingerprints tell.
class SqliteSiteImport : public SiteImport {
 public:
  SqliteSiteImport(Database& database, const std::vector<std::string>& fields,
                   const SiteMatchRule& rule)
      : transaction_(database),
        database_(database),
        insert_(database.Prepare("INSERT INTO sites (" + Join(fields, "") + ") VALUES (" +
                                 Join(std::vector<std::string>(fields.size(), "?"), "") + ")")) {
    if (!rule.updateExisting) return;
    const auto source = std::find(fields.begin(), fields.end(), rule.sourceField);
    sourceIndex_ = static_cast<size_t>(source - fields.begin());
    const auto target = std::find(fields.begin(), fields.end(), rule.targetField);
    if (target != fields.end()) targetIndex_ = static_cast<size_t>(target - fields.begin());
    searchAlways_ = !IsEmpty(database) || !IsPlainTextColumn(database, rule.targetField);
    update_.emplace(database.Prepare("UPDATE sites SET " + Join(fields, " = ?") + " WHERE " +
                                     rule.targetField + " = ?"));
  }

  SiteStoreResult Store(const std::vector<SiteValue>& values) override {
    if (update_ && MayMatch(values[sourceIndex_])) {
      for (size_t i = 0; i < values.size(); ++i) Bind(*update_, static_cast<int>(i + 1), values[i]);
      Bind(*update_, static_cast<int>(values.size() + 1), values[sourceIndex_]);
      update_->Step();
      update_->Reset();
      if (database_.Changes() > 0) {
        RememberTarget(values);
        return SiteStoreResult::Updated;
      }
    }
    for (size_t i = 0; i < values.size(); ++i) Bind(insert_, static_cast<int>(i + 1), values[i]);
    insert_.Step();
    insert_.Reset();
    if (update_) RememberTarget(values);
    return SiteStoreResult::Inserted;
  }

  void Commit() override { transaction_.Commit(); }

 private:
  // False only when no stored site can have this value in the target field. Where the rule
  // compares a field with itself, the value is noted as a target at once, as the record is
  // stored next with it there (a record that fails to store ends the import).
  bool MayMatch(const SiteValue& value) {
    if (searchAlways_) return true;
    if (std::holds_alternative<std::monostate>(value)) return false;  // NULL equals nothing
    const auto* text = std::get_if<std::string>(&value);
    if (!text) return true;
    return SameField() ? targets_.AddAndTellIfSeen(*text) : targets_.MayContain(*text);
  }

  // Notes the target value of a site just stored. A number stored into a text column is kept as
  // SQLite's text of it, which the fingerprints cannot predict: from then on every record searches.
  void RememberTarget(const std::vector<SiteValue>& values) {
    if (searchAlways_ || !targetIndex_) return;
    const SiteValue& value = values[*targetIndex_];
    if (const auto* text = std::get_if<std::string>(&value)) {
      if (!SameField()) targets_.Add(*text);
    } else if (!std::holds_alternative<std::monostate>(value)) {
      searchAlways_ = true;
    }
  }

  bool SameField() const { return targetIndex_ == sourceIndex_; }

  // Declared first, so that it ends (rolled back unless committed) after the statements are gone.
  Transaction transaction_;
  Database& database_;
  Statement insert_;
  std::optional<Statement> update_;
  size_t sourceIndex_ = 0;
  std::optional<size_t> targetIndex_;  // none when the import leaves the target field NULL
  bool searchAlways_ = true;
  TextFingerprints targets_;
};

class SqliteSiteStore : public SiteStore {
 public:
  explicit SqliteSiteStore(Database& database) : database_(database) {}

  const std::vector<std::string>& FieldNames() const override { return SiteColumns(); }

  std::unique_ptr<SiteImport> BeginImport(const std::vector<std::string>& fields,
                                          const SiteMatchRule& rule) override {
    CheckSiteImport(FieldNames(), fields, rule);
    return std::make_unique<SqliteSiteImport>(database_, fields, rule);
  }

  SiteTable List(std::optional<int64_t> limit) override {
    SiteTable table;
    table.columns = SiteColumns();
    Statement count = database_.Prepare("SELECT COUNT(*) FROM sites");
    if (count.Step()) table.totalCount = count.ColumnInt(0);
    Statement select =
        database_.Prepare("SELECT " + Join(table.columns, "") + " FROM sites ORDER BY id LIMIT ?");
    select.BindInt(1, limit.value_or(-1));  // a negative limit is no limit
    while (select.Step()) {
      std::vector<SiteValue>& row = table.rows.emplace_back();
      for (int column = 0; column < select.ColumnCount(); ++column)
        row.push_back(ColumnValue(select, column));
    }
    return table;
  }

 private:
  Database& database_;
};

}  // namespace

std::unique_ptr<SiteStore> MakeSiteStore(Database& database) {
  return std::make_unique<SqliteSiteStore>(database);
}

}  // namespace qorhost
