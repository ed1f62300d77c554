// The readings dataset of an export set over qorhost's plain data file: every stored site joined
// with its readings in the set's span, one record per reading, in the order the sites were
// stored and, per site, by reading date.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Database.h"
#include "Unit_DataSet.h"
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

 private:
  class Field;
  struct Record {
    const SiteRow* site;
    const ReadingRow* reading;
  };

  void RequireOpen() const;
  void ValueOf(int column, QorVariant* result) const;

  Database& database_;
  ReadingSpan span_;
  std::vector<std::unique_ptr<Field>> fields_;
  std::optional<std::vector<Record>> records_;
  size_t position_ = 0;
};

}  // namespace qorhost
