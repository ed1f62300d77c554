/*
 * Looks up data-set fields by name, converts host variants into platform variants, and holds one
 * fetched field value with text and float readers. TFieldValue keeps the raw host variant and
 * converts only when the type needs it.
 */
#include "Unit_Export_DataSetFields.h"

#include "Exception.h"

namespace harbel {

TField& FieldByName(TDataSet& dataSet, const char16_t* name) {
  TField* field = dataSet.FindField(name);
  // A missing field throws EDatabaseError naming it, instead of returning null.
  if (field == nullptr) throw rtl::EDatabaseError(u"Field '" + rtl::String(name) + u"' not found");
  return *field;
}

rtl::Variant ToVariant(const QorVariant& value) {
  switch (value.vt) {
    case qvtEmpty:
      return rtl::Variant();
    case qvtNull:
      return rtl::Variant::Null();
    case qvtInteger:
      return rtl::Variant::FromInt(value.intVal);
    case qvtByte:
      return rtl::Variant::FromByte(value.byteVal);
    case qvtDouble:
      return rtl::Variant::FromDouble(value.dblVal);
    case qvtDate:
      // A date arrives as a double of days and becomes a date variant.
      return rtl::Variant::FromDate(value.dblVal);
    case qvtBoolean:
      return rtl::Variant::FromBool(value.boolVal != 0);
    case qvtString:
      return rtl::Variant::FromString(rtl::String(value.strVal, QorBStrLength(value.strVal)));
  }
  // A variant type not listed above throws EVariantError.
  throw rtl::EVariantError(u"Invalid variant type");
}

void TFieldValue::Fetch(TField& field) {
  // Clearing first releases what the previous fetch held, such as a string.
  QorVariantClear(&value_);
  field.GetValue(&value_);
}

void TFieldValue::TextInto(rtl::String& out) const {
  // Null gives empty text, and a string is copied directly; other types are converted through
  // ToVariant.
  if (IsNull()) {
    out.clear();
  } else if (value_.vt == qvtString) {
    out.assign(value_.strVal, QorBStrLength(value_.strVal));
  } else {
    out = ToVariant(value_).AsString();
  }
}

double TFieldValue::AsFloat() const {
  // A double is returned as is; other types are converted through a platform variant.
  if (value_.vt == qvtDouble) return value_.dblVal;
  return ToVariant(value_).AsDouble();
}

}  // namespace harbel
