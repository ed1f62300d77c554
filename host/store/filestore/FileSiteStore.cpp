// The meter-site store over the plain data file. Values are stored as an SQL database with the
// same columns would store them: the two reading columns hold real numbers (numeric texts
// become numbers), the others text (numbers become their text).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "Database.h"

namespace qorhost {

namespace {

// Returns SiteFields().size() for a name that is not a site field. BeginImport runs
// CheckSiteImport on the fields before any index is made from them.
size_t FieldIndex(const std::string& name) {
  const std::vector<std::string>& fields = SiteFields();
  return static_cast<size_t>(std::find(fields.begin(), fields.end(), name) - fields.begin());
}

bool IsRealField(const std::string& name) {
  return name == "ADC_VALF" || name == "SBH_VALF";
}

// A whole value below 1e15 in magnitude gets %.1f, so 3 becomes "3.0". Other values get %.15g, so
// 2.5 becomes "2.5" and 1e20 becomes "1e+20".
std::string NumberText(double real) {
  // Whole numbers keep a ".0", as SQL text of a real number does.
  char digits[40];
  if (std::fabs(real) < 1e15 && real == std::floor(real)) {
    std::snprintf(digits, sizeof digits, "%.1f", real);
  } else {
    std::snprintf(digits, sizeof digits, "%.15g", real);
  }
  return digits;
}

// For the two real fields, a whole number becomes a double. A text that, once trimmed of spaces
// and of one leading '+', parses completely becomes a real, so " +12.5 " becomes 12.5, while "12a"
// stays text. For the other fields, 42 becomes "42" and 2.0 becomes "2.0". NULL is kept as it is.
SiteValue StoredAs(const std::string& field, const SiteValue& value) {
  if (IsRealField(field)) {
    if (const auto* whole = std::get_if<int64_t>(&value)) return static_cast<double>(*whole);
    if (const auto* text = std::get_if<std::string>(&value)) {
      size_t begin = text->find_first_not_of(' ');
      const size_t end = text->find_last_not_of(' ');
      // An empty text, or one made only of spaces, is kept as given.
      if (begin == std::string::npos) return value;
      double real = 0;
      const char* last = text->data() + end + 1;
      if (text->at(begin) == '+') ++begin;
      const auto [stop, error] = std::from_chars(text->data() + begin, last, real);
      if (error == std::errc() && stop == last) return real;
    }
    return value;
  }
  if (const auto* whole = std::get_if<int64_t>(&value)) return std::to_string(*whole);
  if (const auto* real = std::get_if<double>(&value)) return NumberText(*real);
  return value;
}

// SQL's "=": NULL equals nothing; numbers compare by value, texts by their bytes.
bool SqlEquals(const SiteValue& a, const SiteValue& b) {
  const auto number = [](const SiteValue& v) -> std::optional<double> {
    if (const auto* whole = std::get_if<int64_t>(&v)) return static_cast<double>(*whole);
    if (const auto* real = std::get_if<double>(&v)) return *real;
    return std::nullopt;
  };
  // A whole 5 equals a real 5.0, but the text "5" does not equal the number 5, and NULL is equal
  // to nothing.
  if (const auto x = number(a), y = number(b); x && y) return *x == *y;
  const auto* textA = std::get_if<std::string>(&a);
  const auto* textB = std::get_if<std::string>(&b);
  return textA && textB && *textA == *textB;
}

// Works on a copy of the tables taken at construction. Commit replaces the database's tables with
// that copy, so changes made through the database between construction and Commit are overwritten.
class FileSiteImport : public SiteImport {
 public:
  FileSiteImport(Database& database, const std::vector<std::string>& fields,
                 const SiteMatchRule& rule)
      : database_(database), tables_(database.Data()), fields_(fields), rule_(rule) {
    for (const std::string& field : fields) columns_.push_back(FieldIndex(field));
    if (rule.updateExisting) {
      // The position of the source field among this import's fields, from which each incoming
      // row's match value is taken.
      sourceIndex_ = static_cast<size_t>(std::find(fields.begin(), fields.end(), rule.sourceField) -
                                         fields.begin());
      targetColumn_ = FieldIndex(rule.targetField);
    }
  }

  SiteStoreResult Store(const std::vector<SiteValue>& values) override {
    if (rule_.updateExisting) {
      // The match value is converted the way the target column would store it, so the text "12"
      // matches a stored real 12.0 in a real column.
      const SiteValue wanted = StoredAs(rule_.targetField, values[sourceIndex_]);
      bool updated = false;
      // Every site that matches is updated, not only the first; when none matches, the row is
      // inserted as a new site.
      for (SiteRow& site : tables_.sites) {
        if (!SqlEquals(site.values[targetColumn_], wanted)) continue;
        Assign(site, values);
        updated = true;
      }
      if (updated) return SiteStoreResult::Updated;
    }
    // A new site starts with every column NULL, and only the imported fields are then assigned.
    SiteRow& site = tables_.sites.emplace_back();
    site.id = ++tables_.lastSiteId;
    site.values.resize(SiteFields().size());
    Assign(site, values);
    return SiteStoreResult::Inserted;
  }

  // tables_ is moved out, so Commit is the last call that can be made on the import.
  void Commit() override { database_.Commit(std::move(tables_)); }

 private:
  void Assign(SiteRow& site, const std::vector<SiteValue>& values) const {
    for (size_t i = 0; i < values.size(); ++i)
      site.values[columns_[i]] = StoredAs(fields_[i], values[i]);
  }

  Database& database_;
  Tables tables_;  // the database's tables with this import's changes, stored on Commit
  std::vector<std::string> fields_;
  std::vector<size_t> columns_;
  SiteMatchRule rule_;
  size_t sourceIndex_ = 0;
  size_t targetColumn_ = 0;
};

class FileSiteStore : public SiteStore {
 public:
  explicit FileSiteStore(Database& database) : database_(database) {}

  const std::vector<std::string>& FieldNames() const override { return SiteFields(); }

  std::unique_ptr<SiteImport> BeginImport(const std::vector<std::string>& fields,
                                          const SiteMatchRule& rule) override {
    CheckSiteImport(FieldNames(), fields, rule);
    return std::make_unique<FileSiteImport>(database_, fields, rule);
  }

  SiteTable List(std::optional<int64_t> limit) override {
    const std::vector<SiteRow>& sites = database_.Data().sites;
    SiteTable table;
    table.columns = SiteFields();
    // totalCount is the number of all sites, even when `limit` returns fewer rows; a negative
    // limit returns every site.
    table.totalCount = static_cast<int64_t>(sites.size());
    const size_t count =
        limit && *limit >= 0 ? std::min(sites.size(), static_cast<size_t>(*limit)) : sites.size();
    for (size_t i = 0; i < count; ++i) table.rows.push_back(sites[i].values);
    return table;
  }

 private:
  Database& database_;
};

}  // namespace

std::unique_ptr<SiteStore> MakeSiteStore(Database& database) {
  return std::make_unique<FileSiteStore>(database);
}

}  // namespace qorhost
