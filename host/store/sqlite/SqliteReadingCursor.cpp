// The readings dataset's rows over SQLite: one query, stepped as the dataset moves, so that the
// rows are never loaded whole.
#include <optional>
#include <string>

#include "Database.h"
#include "store/ReadingCursor.h"
#include "store/TimeRange.h"

namespace qorhost {

namespace {

const char* const kSelect =
    "SELECT s.SITE, s.SBH_SERIALNO, s.STREET, s.STREETNO1, s.STREETNO2, s.CSTNAME, s.SITELCT,"
    " s.ADC_VALF, s.SBH_VALF, r.VALF, r.DT_RDT_DATE";

// The FROM and WHERE part of the query for a span; its parameters are bound by BindSpan.
std::string Source(const ReadingSpan& span) {
  if (span.latestOnly) {
    return " FROM sites s JOIN readings r ON r.id = (SELECT l.id FROM readings l"
           " WHERE l.site_id = s.id ORDER BY l.DT_RDT_DATE DESC, l.id DESC LIMIT 1)";
  }
  std::string source = " FROM sites s JOIN readings r ON r.site_id = s.id WHERE 1";
  if (span.from) source += " AND r.DT_RDT_DATE >= :from";
  if (span.until) source += " AND r.DT_RDT_DATE < :until";
  return source;
}

void BindSpan(Statement& statement, const ReadingSpan& span) {
  if (int index = statement.ParameterIndex(":from")) statement.BindText(index, *span.from);
  if (int index = statement.ParameterIndex(":until")) statement.BindText(index, *span.until);
}

// The number of records of Source(span): for the latest reading of each site, the sites with a
// reading, which needs no search for the latest one. Every reading's site exists (the schema's
// foreign key, enforced on every connection), so the count is read from the readings' index
// alone.
std::string CountQuery(const ReadingSpan& span) {
  if (span.latestOnly) return "SELECT COUNT(DISTINCT site_id) FROM readings";
  return "SELECT COUNT(*)" + Source(span);
}

class SqliteReadingCursor : public ReadingCursor {
 public:
  SqliteReadingCursor(Database& database, const ReadingSpan& span) : span_(span) {
    Statement count = database.Prepare(CountQuery(span_));
    BindSpan(count, span_);
    count_ = count.Step() ? static_cast<int32_t>(count.ColumnInt(0)) : 0;
    const std::string order =
        span_.latestOnly ? " ORDER BY s.id" : " ORDER BY s.id, r.DT_RDT_DATE, r.id";
    query_.emplace(database.Prepare(kSelect + Source(span_) + order));
  }

  int32_t Count() override { return count_; }

  bool Start() override {
    query_->Reset();
    BindSpan(*query_, span_);
    return query_->Step();
  }

  bool Next() override { return query_->Step(); }

  CursorValue Value(int column) const override {
    CursorValue value;
    switch (query_->ColumnType(column)) {
      case SQLITE_NULL:
        break;
      case SQLITE_INTEGER:
        value.kind = CursorValue::Kind::Whole;
        value.whole = query_->ColumnInt(column);
        break;
      case SQLITE_FLOAT:
        value.kind = CursorValue::Kind::Real;
        value.real = query_->ColumnDouble(column);
        break;
      default:
        value.kind = CursorValue::Kind::Text;
        value.text = query_->ColumnTextView(column);
        break;
    }
    return value;
  }

 private:
  ReadingSpan span_;
  int32_t count_ = 0;
  std::optional<Statement> query_;
};

}  // namespace

std::unique_ptr<ReadingCursor> MakeReadingCursor(Database& database, const ReadingSpan& span) {
  return std::make_unique<SqliteReadingCursor>(database, span);
}

}  // namespace qorhost
