// The rows of a readings dataset as a store walks them: every stored site joined with its
// readings in a span, one row per reading, in the order the sites were imported and, per site,
// by reading date. Each store backend makes its own cursor; ReadingsDataSet turns the rows into
// the records a plug-in reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace qorhost {

class Database;
struct ReadingSpan;

// One value of the row a cursor stands on. Text is UTF-8 where the store keeps it, valid until
// the cursor moves or answers another value.
struct CursorValue {
  enum class Kind { Null, Whole, Real, Text };
  Kind kind = Kind::Null;
  int64_t whole = 0;
  double real = 0;
  std::string_view text;
};

class ReadingCursor {
 public:
  // The columns, in order: SITE, SBH_SERIALNO, STREET, STREETNO1, STREETNO2, CSTNAME, SITELCT,
  // ADC_VALF, SBH_VALF (the site's), VALF and DT_RDT_DATE (the reading's).
  static constexpr int kValueColumn = 9;
  static constexpr int kDateColumn = 10;

  virtual ~ReadingCursor() = default;

  virtual int32_t Count() = 0;
  // Stands on the first row; false when there is none.
  virtual bool Start() = 0;
  // Moves to the next row; false past the last.
  virtual bool Next() = 0;
  // A column of the current row; only called while the cursor stands on one.
  virtual CursorValue Value(int column) const = 0;
};

// The rows that `span` selects in `database`, selected when the cursor is made.
std::unique_ptr<ReadingCursor> MakeReadingCursor(Database& database, const ReadingSpan& span);

}  // namespace qorhost
