// Reading the host's readings dataset as the platform's database layer does: fields looked up by
// name, and a field's current value as text, as a number or as null.
#pragma once

#include "String.h"
#include "Unit_DataSet.h"
#include "Unit_HostVariant.h"
#include "Variant.h"

namespace harbel {

// The field of that name; EDatabaseError "Field '<name>' not found" when the dataset has none.
TField& FieldByName(TDataSet& dataSet, const char16_t* name);

// One field's value for the current record, fetched once and then read in the dataset's forms.
class TFieldValue {
 public:
  TFieldValue() { QorVariantInit(&value_); }
  ~TFieldValue() { QorVariantClear(&value_); }
  TFieldValue(const TFieldValue&) = delete;
  TFieldValue& operator=(const TFieldValue&) = delete;

  void Fetch(TField& field);

  const QorVariant& Value() const { return value_; }
  // A field without a value (Null, or Empty from a host that answers that).
  bool IsNull() const { return value_.vt == qvtNull || value_.vt == qvtEmpty; }
  // The text the dataset shows: empty for null, numbers in the locale's form, dates in the
  // locale's short date form followed by the time of day when there is one.
  void TextInto(rtl::String& out) const;
  // The same text as a view: into the fetched value itself when it is a text, else into storage.
  // Valid until the next Fetch or the next change of storage.
  rtl::StringView TextView(rtl::String& storage) const;
  // The value as a floating-point number; text that is no number in the locale raises
  // EVariantTypeCastError.
  double AsFloat() const;

 private:
  QorVariant value_;
};

}  // namespace harbel
