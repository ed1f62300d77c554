#include "Unit_DataSetFields.h"

#include "Exception.h"

namespace harbel {

TField& FieldByName(TDataSet& dataSet, const char16_t* name) {
  TField* field = dataSet.FindField(name);
  if (field == nullptr) throw rtl::EDatabaseError(u"Field '" + rtl::String(name) + u"' not found");
  return *field;
}

void TFieldValue::Fetch(TField& field) {
  QorVariantClear(&value_);
  field.GetValue(&value_);
}

void TFieldValue::TextInto(rtl::String& out) const {
  if (IsNull()) {
    out.clear();
  } else if (value_.vt == qvtString) {
    out.assign(value_.strVal, QorBStrLength(value_.strVal));
  } else {
    out = ToVariant(value_).AsString();
  }
}

double TFieldValue::AsFloat() const {
  if (value_.vt == qvtDouble) return value_.dblVal;
  return ToVariant(value_).AsDouble();
}

}  // namespace harbel
