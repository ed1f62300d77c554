// One billing line from one record of the readings dataset: the record's 16 column texts,
// numbered as the billing columns (as views, or copied into a values list), and the
// 223-character line built from them, as UTF-16 or straight as a single-byte code page's bytes.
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

// The texts of one record by billing column (the fixed columns 2, 12, 14 and 15 empty).
using TBillingColumnTexts = std::array<rtl::StringView, kValuesCount>;

// Room for the decimal text of any 64-bit number.
using TDecimalDigits = std::array<char16_t, 24>;

// The billing fields of a readings dataset, bound by name, read record by record.
class TBillingRecord {
 public:
  // Looks the fields up in binding order; EDatabaseError for the first one missing.
  void Bind(TDataSet& dataSet);

  // Reads the dataset's current record. A reading that is no number (EVariantTypeCastError), or
  // one that is not finite or beyond 64 bits (an error naming the site and the value), raises
  // and leaves the record without texts.
  void Fetch();
  // The texts of the record last fetched: views into its values and into this object's own
  // storage, valid until the next Fetch.
  const TBillingColumnTexts& Columns() const { return columns_; }

  // Fetch, then replaces columns 0, 1, 3-11 and 13 of values (16 strings) with the record's
  // texts; the other columns are left alone, and a record that fails leaves values unchanged.
  void FillColumns(rtl::TStringList& values);

 private:
  std::array<TField*, kBillingFieldCount> fields_{};
  std::array<TFieldValue, kBillingFieldCount> current_;
  // Texts that are no view of a fetched value: the billing site id, fields that the dataset
  // does not answer as text, and the four numbers.
  std::array<rtl::String, kValuesCount> storage_;
  std::array<TDecimalDigits, 4> digits_;
  TBillingColumnTexts columns_{};
  // Consecutive readings mostly share their date: the last one's text is remembered.
  double lastDate_ = 0;
  rtl::String lastDateText_;
};

// Builds billing lines from a record's texts (columns 0, 1, 3-11 and 13 are read; fixed texts
// stand in place of the others). A non-empty column 13 must be a date alone in the locale's
// short date form; anything else raises EConvertError naming the text. One builder serves one
// run: it remembers the last reading date's conversion, which the next record mostly shares.
class TBillingLineBuilder {
 public:
  TBillingLineBuilder();
  // The 223-character line into line.
  void Build(const TBillingColumnTexts& texts, rtl::String& line);
  void Build(const rtl::TStringList& values, rtl::String& line);

  // The same line written as the 223 bytes of a single-byte code page into out: ASCII as it is,
  // any other character as byteOf (65,536 entries, one per UTF-16 code unit) has it, where 0
  // means the code page has no byte of its own for it. False, with out partly written, when a
  // character has none: the line then needs the code page itself.
  bool BuildBytes(const TBillingColumnTexts& texts, const char* byteOf, char* out);

 private:
  // The reading date's DDMMYY, blank when there is none.
  rtl::StringView DateColumn(rtl::StringView dateText);

  std::array<int32_t, kValuesCount> widths_;  // the export width table
  rtl::String lastDateText_;
  char16_t lastDate_[6] = {};
};

// A single line, without a builder to remember anything.
void BuildBillingLine(const rtl::TStringList& values, rtl::String& line);

}  // namespace harbel
