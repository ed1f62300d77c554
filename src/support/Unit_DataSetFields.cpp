#include "Unit_DataSetFields.h"

#include <string>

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
    // Sized and copied rather than assigned: texts of a column mostly keep their length from
    // record to record, and assign's general path costs more than the copy.
    const size_t length = QorBStrLength(value_.strVal);
    out.resize(length);
    std::char_traits<char16_t>::copy(out.data(), value_.strVal, length);
  } else {
    out = ToVariant(value_).AsString();
  }
}

rtl::StringView TFieldValue::TextView(rtl::String& storage) const {
  if (value_.vt == qvtString) return rtl::StringView(value_.strVal, QorBStrLength(value_.strVal));
  TextInto(storage);
  return storage;
}

double TFieldValue::AsFloat() const {
  if (value_.vt == qvtDouble) return value_.dblVal;
  return ToVariant(value_).AsDouble();
}

}  // namespace harbel
