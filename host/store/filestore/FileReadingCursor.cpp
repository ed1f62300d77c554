// The readings dataset's rows over the plain data file, whose tables are in memory: the rows are
// selected when the cursor is made and refer to the tables' own rows.
#include <algorithm>
#include <vector>

#include "Database.h"
#include "store/ReadingCursor.h"
#include "store/TimeRange.h"

namespace qorhost {

namespace {

// A reading without a date lies in no span with a beginning or an end.
bool InSpan(const ReadingRow& reading, const ReadingSpan& span) {
  return (!span.from || (reading.date && *reading.date >= *span.from)) &&
         (!span.until || (reading.date && *reading.date < *span.until));
}

// Readings of one site by date (those without one first), then in the order they were stored.
bool ReadEarlier(const ReadingRow* a, const ReadingRow* b) {
  return a->date != b->date ? a->date < b->date : a->id < b->id;
}

class FileReadingCursor : public ReadingCursor {
 public:
  FileReadingCursor(const Tables& tables, const ReadingSpan& span) {
    for (const SiteRow& site : tables.sites) {
      std::vector<const ReadingRow*> ofSite;
      for (const ReadingRow& reading : tables.readings) {
        if (reading.siteId == site.id && (span.latestOnly || InSpan(reading, span)))
          ofSite.push_back(&reading);
      }
      std::sort(ofSite.begin(), ofSite.end(), ReadEarlier);
      if (span.latestOnly && !ofSite.empty()) ofSite.erase(ofSite.begin(), ofSite.end() - 1);
      for (const ReadingRow* reading : ofSite) rows_.push_back({&site, reading});
    }
  }

  int32_t Count() override { return static_cast<int32_t>(rows_.size()); }

  bool Start() override {
    position_ = 0;
    return position_ < rows_.size();
  }

  bool Next() override {
    if (position_ < rows_.size()) ++position_;
    return position_ < rows_.size();
  }

  CursorValue Value(int column) const override {
    const Row& row = rows_[position_];
    CursorValue value;
    if (column == kValueColumn) {
      if (row.reading->value) {
        value.kind = CursorValue::Kind::Real;
        value.real = *row.reading->value;
      }
    } else if (column == kDateColumn) {
      if (row.reading->date) {
        value.kind = CursorValue::Kind::Text;
        value.text = *row.reading->date;
      }
    } else {
      // The first nine site fields (SiteFields()) are the cursor's first nine columns.
      const SiteValue& site = row.site->values[static_cast<size_t>(column)];
      if (const auto* whole = std::get_if<int64_t>(&site)) {
        value.kind = CursorValue::Kind::Whole;
        value.whole = *whole;
      } else if (const auto* real = std::get_if<double>(&site)) {
        value.kind = CursorValue::Kind::Real;
        value.real = *real;
      } else if (const auto* text = std::get_if<std::string>(&site)) {
        value.kind = CursorValue::Kind::Text;
        value.text = *text;
      }
    }
    return value;
  }

 private:
  struct Row {
    const SiteRow* site;
    const ReadingRow* reading;
  };

  std::vector<Row> rows_;
  size_t position_ = 0;
};

}  // namespace

std::unique_ptr<ReadingCursor> MakeReadingCursor(Database& database, const ReadingSpan& span) {
  return std::make_unique<FileReadingCursor>(database.Data(), span);
}

}  // namespace qorhost
