// One billing line from one record of the readings dataset: the record's values list (16 column
// texts, numbered as the billing columns) and the 223-character line built from it.
#pragma once

#include <array>

#include "String.h"
#include "StringList.h"
#include "Unit_Billing_Columns.h"
#include "Unit_DataSet.h"
#include "Unit_DataSetFields.h"

namespace harbel {

// The dataset fields a billing line is made of, in the order they are bound.
inline constexpr int kBillingFieldCount = 11;
extern const std::array<const char16_t*, kBillingFieldCount> kBillingFieldNames;

// The billing fields of a readings dataset, bound by name, read record by record.
class TBillingRecord {
 public:
  // Looks the fields up in binding order; EDatabaseError for the first one missing.
  void Bind(TDataSet& dataSet);

  // Replaces columns 0, 1, 3-11 and 13 of values (16 strings) from the dataset's current record;
  // the other columns are left alone. The readings are converted before any column is written,
  // so a reading that is no number (EVariantTypeCastError), or one that is not finite or beyond
  // 64 bits (an error naming the site and the value), leaves values unchanged.
  void FillColumns(rtl::TStringList& values);

 private:
  std::array<TField*, kBillingFieldCount> fields_{};
  std::array<TFieldValue, kBillingFieldCount> current_;
  // Consecutive readings mostly share their date: the last one's text is remembered.
  double lastDate_ = 0;
  rtl::String lastDateText_;
};

// Builds billing lines from values lists (columns 0, 1, 3-11 and 13 are read; fixed texts stand
// in place of the others). A non-empty column 13 must be a date alone in the locale's short date
// form; anything else raises EConvertError naming the text. One builder serves one run: it
// remembers the last reading date's conversion, which the next record mostly shares.
class TBillingLineBuilder {
 public:
  // The 223-character line of values into line.
  void Build(const rtl::TStringList& values, rtl::String& line);

 private:
  rtl::String lastDateText_;
  char16_t lastDate_[6] = {};
};

// A single line, without a builder to remember anything.
void BuildBillingLine(const rtl::TStringList& values, rtl::String& line);

}  // namespace harbel
