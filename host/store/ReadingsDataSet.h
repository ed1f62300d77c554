// The readings dataset of an export set: the rows of the store's reading cursor as the records
// a plug-in reads, one record per reading. Rows are read from the store as the dataset moves.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Unit_DataSet.h"
#include "store/ReadingCursor.h"
#include "store/TimeRange.h"

namespace qorhost {

class ReadingsDataSet : public TDataSet {
 public:
  // The fields, in order: SITE, SERIALNO (the site's meter serial number), STREET, STREETNO1,
  // STREETNO2, CSTNAME, SITELCT, ADC_VALF, SBH_VALF (the previous reading, from the billing
  // file), VALF (the reading), DT_RDT_DATE (its date, a date value).
  static const std::vector<std::u16string>& FieldNames();

  ReadingsDataSet(Database& database, ReadingSpan span);
  ~ReadingsDataSet();
  ReadingsDataSet(const ReadingsDataSet&) = delete;
  ReadingsDataSet& operator=(const ReadingsDataSet&) = delete;

  // Selects the records and stands on the first; does nothing when open.
  void Open() override;
  // Looks names up ignoring ASCII case; nullptr for a name that is not one of FieldNames().
  TField* FindField(const char16_t* name) override;
  void First() override;
  void Next() override;
  bool GetEof() override;
  int32_t GetRecNo() override;
  int32_t GetRecordCount() override;

  // The current record's text in `column` (an index of FieldNames()), as the field's string
  // value holds it, without making that value; valid until the dataset moves. False when the
  // value is not a text.
  bool TextOf(size_t column, std::u16string_view& out) const;

 private:
  class Field;

  void RequireOpen() const;
  void Restart();
  void ValueOf(int column, QorVariant* result) const;

  Database& database_;
  ReadingSpan span_;
  std::vector<std::unique_ptr<Field>> fields_;
  std::unique_ptr<ReadingCursor> cursor_;
  bool eof_ = true;
  int32_t recNo_ = 0;
  int32_t recordCount_ = 0;
  // The texts of the current record converted so far, each with the move it was converted on,
  // so that a text read again (by the plug-in and by a check) is converted once.
  struct ConvertedText {
    uint64_t move = 0;
    std::u16string text;
  };
  const std::u16string& Converted(size_t column, std::string_view utf8) const;
  uint64_t move_ = 1;
  mutable std::vector<ConvertedText> converted_;
  mutable std::string lastDate_;  // the last date text converted, and its day number
  mutable std::optional<double> lastDayNumber_;
};

}  // namespace qorhost
